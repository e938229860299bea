// Boards and paths that several test folders set up alike (the move entry without X and the
// GUI's press tests, the board text and the saved-game file, the rules' and the engine's tests
// on random positions), so that each is written once.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rules/path.h"

namespace testkit {

// The two-player start as rules::board_text writes it, seat 1 on top and seat 4 below: written
// out by hand, the oracle of every test that states a two-player board as text.
std::string two_player_start_text();

// A board text in that form (hole x, y is character x of line y) with the given holes set to
// the given characters: '.' for emptied, a seat's digit for its piece.
std::string board_text_with(std::string text, const std::vector<std::pair<rules::Cell, char>> &holes);

// The snake: every second hole of rows 4 to 12 (column - row a multiple of 4), row by row,
// alternately left to right and right to left; 31 cells. With the snake's holes empty, a piece
// on its first cell and every other hole filled, each cell is one jump from the one before,
// so a path of any length up to 30 cells can be pressed.
rules::Path snake();

// A random position for tests that hold the rules or the engine against an oracle: an empty
// board with `pieces` pieces (at most the 121 holes) on holes drawn at random, dealt to `seats`
// in turn (all six when it is empty), so that no seat has more than one piece more than
// another. The occupied holes, in the order dealt. The same rng state gives the same board.
std::vector<rules::Cell> random_board(int board[rules::kCells], std::mt19937 &rng, int pieces,
                                      const std::vector<int> &seats = {});

}  // namespace testkit
