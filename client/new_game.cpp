// New Game: shows the dialog, reads the number of players, clears the board and lays out and
// draws the starting position; seat 1 moves first. Any count but 2, 3, 4 or 6 leaves no game.
#include "client/new_game.h"

#include <Xm/Xm.h>
#include <Xm/Text.h>

#include <climits>
#include <cstdlib>

#include "client/computer_play.h"
#include "client/draw.h"
#include "client/local_play.h"
#include "client/move_presenter.h"
#include "client/shell.h"

namespace starhop {

int player_count_from_text(const char *text)
{
    if (text == nullptr)
        return 0;
    const long count = std::strtol(text, nullptr, 10);
    if (count > INT_MAX)
        return INT_MAX;
    if (count < INT_MIN)
        return INT_MIN;
    return static_cast<int>(count);
}

void New_GameCallback(Widget, XtPointer, XtPointer)
{
    XtManageChild(new_game_dialog);
}

void new_game_enter_callback(Widget, XtPointer, XtPointer)
{
    char *text = XmTextGetString(input_field);
    const int count = player_count_from_text(text);
    XtFree(text);
    finish_presenting();
    carry_out(drawing_a, rules::new_game(game, count).ops);
    XmTextSetString(input_field, const_cast<char *>(""));
    new_game_started();
    hand_on_turn();
}

void new_game_cancel_callback(Widget, XtPointer, XtPointer)
{
    XmTextSetString(input_field, const_cast<char *>(""));
}

}  // namespace starhop
