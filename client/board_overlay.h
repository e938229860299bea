// The marks laid over the board (play/overlay.h) in the program: the one Overlay that every
// drawing on the board passes through (draw.h's carry_out), which keeps the last move's ring
// and the keyboard's cursor on top of what is drawn.
#pragma once

#include "play/overlay.h"

namespace client {

play::Overlay &board_overlay();
// Whether the last move is marked (the lastMoveMark resource); before anything is drawn.
void set_last_move_mark(bool on);

}  // namespace client
