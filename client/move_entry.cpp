// Move entry: from a press on the board to a finished move (see move_entry.h).
//
// press_button_routine is the state machine: the turn guard, then the code of the pressed
// cell decides between selecting, cancelling and the empty-hole cases; start reading there.
#include "client/move_entry.h"

#include <Xm/Xm.h>

#include "client/draw.h"
#include "client/geometry.h"
#include "rules/rules.h"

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

void moving_ball_one_step(Widget w, int seat, int from_column, int from_row, int to_column,
                          int to_row)
{
    remove_ball(w, from_column, from_row);
    put_ball(w, seat, to_column, to_row);
}

void moving_sequence_of_ball(Widget w, int seat, const int path[kPathEntries][2], int count)
{
    if (count > kMaxPathCells)
        count = kMaxPathCells;
    for (int i = 1; i < count; ++i)
        moving_ball_one_step(w, seat, path[i][0], path[i][1], path[i + 1][0], path[i + 1][1]);
}

// ---- the path ----

namespace {

bool is_path_entry(int i, int column, int row)
{
    return move_step[i][0] == column && move_step[i][1] == row;
}

void cancel_path(Widget w)
{
    erase_marks(w);
    current_step = 0;
}

void select_piece(Widget w, int column, int row)
{
    erase_marks(w);
    current_step = 1;
    move_step[1][0] = column;
    move_step[1][1] = row;
    put_square(w, column, row);
    put_no(w, 1, column, row);
}

void draw_numbers(Widget w, int count)
{
    for (int i = 1; i <= count; ++i)
        put_no(w, i, move_step[i][0], move_step[i][1]);
}

void cut_back(Widget w, int k)
{
    erase_marks(w);
    current_step = k;
    draw_numbers(w, k);
    put_square(w, move_step[k][0], move_step[k][1]);
}

void add_hole(Widget w, int column, int row)
{
    erase_marks(w);
    draw_numbers(w, current_step);
    ++current_step;
    move_step[current_step][0] = column;
    move_step[current_step][1] = row;
    put_no(w, current_step, column, row);
    put_square(w, column, row);
}

// The leg from the last path cell to (column, row), with the starting cell counted as empty:
// the piece has left it once the move is under way.
int judge_leg(int column, int row)
{
    int &start = table[rules::cell_index(move_step[1][0], move_step[1][1])];
    const int saved = start;
    start = rules::kEmpty;
    const int leg = rules::check_move(table, move_step[current_step][0], move_step[current_step][1],
                               column, row);
    start = saved;
    return leg;
}

void make_move(Widget w)
{
    erase_marks(w);
    moving_sequence_of_ball(w, local_player_no, move_step, current_step);
    current_step = 0;
    if (rules::check_win(table, current_player_no))
        win[current_player_no] = 1;
    const int next = rules::next_player_no(total_no_of_player, current_player_no, win);
    current_player_no = next;
    local_player_no = next;
    show_turn_picture(w, next);  // draws nothing once every seat has finished
}

void press_empty_hole(Widget w, int column, int row)
{
    if (current_step == 0)
        return;  /* nothing selected */
    if (current_step >= 2 && is_path_entry(current_step, column, row)) {
        make_move(w);
        return;
    }
    for (int k = 2; k < current_step; ++k) {
        if (is_path_entry(k, column, row)) {
            cut_back(w, k);
            return;
        }
    }
    const int leg = judge_leg(column, row);
    if (leg == rules::kIllegal)
        return;  /* refused: the path and its marks stay as they are */
    if (leg == rules::kStep && current_step >= 2) {
        cancel_path(w);  // a step is only ever the first and only leg
        return;
    }
    if (leg == rules::kJump && current_step == 2 &&
        rules::check_move(table, move_step[1][0], move_step[1][1], move_step[2][0], move_step[2][1]) ==
            rules::kStep) {
        cancel_path(w);  // no leg may follow a step
        return;
    }
    if (current_step >= kMaxPathCells)
        return;  /* the path is full */
    add_hole(w, column, row);
}

}  // namespace

// ---- one press ----

void press_button_routine(Widget w, int column, int row)
{
    if (current_player_no < 1 || current_player_no > rules::kSeats ||
        local_player_no != current_player_no)
        return;  /* no game, game over, or not this screen's turn */
    if (!rules::in_grid(column, row)) {
        cancel_path(w);  // the background beyond the grid counts as an off-board cell
        return;
    }
    const int code = table[rules::cell_index(column, row)];
    if (code == local_player_no)
        select_piece(w, column, row);
    else if (code != rules::kEmpty)
        cancel_path(w);  // another seat's piece, or an off-board cell
    else
        press_empty_hole(w, column, row);
}
