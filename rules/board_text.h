// The board as text: 17 lines of 25 characters, one per grid cell: ' ' off-board, '.' an
// empty hole, '1'..'6' a piece of that seat ('?' for any other code). Tests state positions
// in it and print it in failure messages; the terminal client draws its picture from it.
#pragma once

#include <string>
#include <vector>

#include "rules/rules.h"

namespace rules {

// The 17 rows, each ended by a newline.
std::string board_text(const int board[kCells]);

// Fills board from rows in the same form (shorter rows and missing rows count as off-board;
// any character but '.' and '1'..'6' is off-board).
void board_from_text(int board[kCells], const std::vector<std::string> &rows);

// An empty star: every hole 0, every other cell -1.
void empty_board(int board[kCells]);

}  // namespace rules
