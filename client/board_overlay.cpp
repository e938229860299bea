// The marks laid over the board in the program (see board_overlay.h).
#include "client/board_overlay.h"

namespace client {

play::Overlay &board_overlay()
{
    static play::Overlay overlay;
    return overlay;
}

void set_last_move_mark(bool on) { board_overlay() = play::Overlay(on); }

}  // namespace client
