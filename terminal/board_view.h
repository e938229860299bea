// The board as the terminal client shows it: the rows of rules::board_text with row and
// column labels, so a player reads a cell off as "column,row" for the move command.
//
// Two heading lines carry the column numbers (tens above units); every row begins with its
// number. Trailing blanks are cut.
#pragma once

#include <string>

#include "rules/rules.h"

namespace terminal {

// The whole picture, 19 lines each ended by a newline.
std::string board_picture(const int board[rules::kCells]);

}  // namespace terminal
