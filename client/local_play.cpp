// Local play: from a button press on the board to the pure move entry and back to the screen
// (see local_play.h). The state machine itself is rules::press(); start reading there.
#include "client/local_play.h"

#include <Xm/Xm.h>

#include <utility>

#include "client/computer_play.h"
#include "client/draw.h"
#include "client/geometry.h"
#include "client/move_presenter.h"
#include "client/network_play.h"
#include "client/shell.h"

namespace starhop {

rules::Game game;

void press_button_routine(Widget w, int column, int row)
{
    (void)w;  // the board is drawing_a, where the presenter draws
    finish_presenting();
    if (computer_on_turn())
        return;  /* the computer's seat: the mouse waits for its move */
    if (network_press(column, row))
        return;  // a round on the server owns the board
    drop_hint();
    rules::Outcome outcome = rules::press(game, column, row);
    Presentation shown;
    shown.move = std::move(outcome.ops);
    if (outcome.result == rules::Result::kMoved)
        shown.done = hand_on_turn;
    present(std::move(shown));
}

void drawing_area_callback(Widget w, XtPointer, XtPointer call_data)
{
    const auto *cbs = static_cast<const XmDrawingAreaCallbackStruct *>(call_data);
    if (cbs == nullptr || cbs->reason != XmCR_INPUT || cbs->event == nullptr)
        return;
    const XEvent *event = cbs->event;
    if (event->type == ButtonPress) {
        const int x = event->xbutton.x, y = event->xbutton.y;
        press_button_routine(w, xaxis_to_x(x, y), yaxis_to_y(y));
    } else if (event->type == ButtonRelease) {
        XFlush(XtDisplay(w));  // everything drawn for the press reaches the screen
    }
}

}  // namespace starhop
