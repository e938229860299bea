// The keyboard's cursor on the board, with no X: which hole it stands on, where each direction
// key takes it across the star's lattice, and Tab's walk over the pieces of the seat to move.
//
// The holes of a row are two columns apart and the rows are offset by one, so six directions
// lead to neighbours: left and right in the row, and the four diagonals. Up and down have no
// neighbour straight above; they take the hole of the next row nearest to the column the cursor
// went up or down from, so that going up and down zigzags about one line instead of drifting.
// Where a direction leads off the star the cursor stays, but up and down reach the next row
// that has a hole, nearest to that column (from the tip of a side point to the row above it).
// Start reading at move_cursor().
#pragma once

#include "rules/path.h"

namespace play {

enum class Direction {
    kLeft,
    kRight,
    kUpLeft,
    kUpRight,
    kDownLeft,
    kDownRight,
    kUp,
    kDown,
};

struct BoardCursor {
    rules::Cell cell{12, 8};  // always a hole: the middle of the board at first
    int goal_column = -1;     // while going up or down: the column it started from
};

// The cursor moved one way; a direction off the star leaves it where it is.
void move_cursor(BoardCursor &cursor, Direction direction);

// Puts the cursor on a cell (a press, a hint's last hole); nothing for a cell that is no hole.
void place_cursor(BoardCursor &cursor, const rules::Cell &cell);

// The next piece of seat after from in reading order (rows top to bottom, each left to right),
// or the one before it when forward is false, going round the board; from itself when it is the
// seat's only piece, and from when seat has none.
rules::Cell next_piece(const int board[rules::kCells], int seat, const rules::Cell &from,
                       bool forward);

}  // namespace play
