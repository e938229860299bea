// Boards and paths that several test folders set up alike (the move entry without X and the
// GUI's press tests), so that each is written once.
#pragma once

#include "rules/path.h"

namespace testing {

// The snake: every second hole of rows 4 to 12 (column - row a multiple of 4), row by row,
// alternately left to right and right to left; 31 cells. With the snake's holes empty, a piece
// on its first cell and every other hole filled, each cell is one jump from the one before,
// so a path of any length up to 30 cells can be pressed.
rules::Path snake();

}  // namespace testing
