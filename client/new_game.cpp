// New Game: shows the dialog, reads the number of players, clears the board and lays out and
// draws the starting position; seat 1 moves first. Any count but 2, 3, 4 or 6 leaves no game.
#include "client/new_game.h"

#include <Xm/Xm.h>
#include <Xm/Text.h>

#include <climits>
#include <cstdlib>

#include "client/draw.h"
#include "client/shell.h"
#include "client/turn.h"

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
    total_no_of_player = player_count_from_text(text);
    XtFree(text);

    // Nobody may act until the new layout stands.
    local_player_no = 0;
    current_player_no = -1;
    erase_marks(drawing_a);
    current_step = 0;

    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (table[rules::cell_index(x, y)] > 0)
                remove_ball(drawing_a, x, y);

    rules::initialize(table, total_no_of_player);
    if (rules::valid_player_count(total_no_of_player)) {
        local_player_no = 1;
        current_player_no = 1;
    }
    for (int &flag : win)
        flag = 0;

    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (table[rules::cell_index(x, y)] != rules::kEmpty)
                put_ball(drawing_a, table[rules::cell_index(x, y)], x, y);

    XmTextSetString(input_field, const_cast<char *>(""));
    if (current_player_no == 1)
        show_turn_picture(drawing_a, 1);
}

void new_game_cancel_callback(Widget, XtPointer, XtPointer)
{
    XmTextSetString(input_field, const_cast<char *>(""));
}
