// The board as text: the 17 rows of the star, one character per hole, with labels.
//
// Two heading lines carry the column numbers (tens above units); every row begins with its
// number. A piece shows as its seat digit, an empty hole as '.', anything else as a blank;
// trailing blanks are cut. Players read cells off it as "column,row" for the move command.
#pragma once

#include <string>

#include "rules/rules.h"

// The whole picture, 19 lines each ended by a newline.
std::string board_text(const int board[rules::kCells]);

// The 17 rows without the labels ("  1", " 1 1", ...), for tests that state a board.
std::string board_rows(const int board[rules::kCells]);
