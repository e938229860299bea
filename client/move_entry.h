// Move entry: a press on the board selects a piece, adds a landing hole, cuts the path back,
// cancels, or makes the move and hands the turn on. drawing_area_callback (shell.h) is the
// board's input callback and the only way in.
#pragma once

#include <X11/Intrinsic.h>

#include "client/turn.h"

// One press on cell (column, row); any column and row may come, also outside the grid.
void press_button_routine(Widget w, int column, int row);
// Hops seat's piece along path entries 1 to count (laid out like move_step).
void moving_sequence_of_ball(Widget w, int seat, const int path[kPathEntries][2], int count);
// One hop: the piece leaves the from cell and stands on the to cell.
void moving_ball_one_step(Widget w, int seat, int from_column, int from_row, int to_column,
                          int to_row);
