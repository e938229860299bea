// The board as the terminal client shows it: the star with the column numbers above and below
// it (tens and units) and the row numbers on both sides, so that a cell is read off as
// "column,row" for the move command without counting.
//
// A piece shows as its seat's digit, an empty hole as '.', anything else is blank. The last
// move is marked: the holes its piece left and landed on on its way show as '*', and, in
// colour, the piece where it stopped in reverse video. The users sit beside their points of the
// star (seats 1 to 4 on the right, 5 and 6 on the left). In colour every seat has the colour
// its pieces have in the desktop game. Start reading at board_picture().
#pragma once

#include <string>

#include "rules/path.h"
#include "rules/rules.h"

namespace terminal {

struct BoardView {
    const int *board = nullptr;  // rules::kCells cells
    int last_mover = 0;          // the seat of the last move, 0 for none
    rules::Path last_path;
    std::string names[rules::kSeats + 1];  // shown beside each seat as given; "" for none
    bool colour = false;                   // ANSI colours and reverse video
};

// Lines of every picture, each ended by a newline.
constexpr int kPictureLines = rules::kRows + 4;

std::string board_picture(const BoardView &view);

}  // namespace terminal
