// A started round's board as its players carry its moves out, so that the moves kept for
// rejoins and watchers are the ones every player's board took: a relayed line that is no
// legal move for the seat to move is passed on as always, but kept and shown to nobody.
#pragma once

#include <cstdint>

namespace starhopd {

// One byte per hole of the star, in cell order: 0 empty, 1 to 6 a piece of that seat.
struct KeptBoard {
    static constexpr int kHoles = 121;
    std::int8_t holes[kHoles] = {};
};

// Lays out a new game of count players (2, 3, 4 or 6).
void lay_out(KeptBoard &board, int count);

// True when the text (length bytes, no newline) is a move seat may make on board, as the
// players' clients judge it: a seat that has finished on the board makes none. A true move is
// carried out on board; anything else leaves it as it was.
bool take_move(KeptBoard &board, int seat, const char *text, int length);

}  // namespace starhopd
