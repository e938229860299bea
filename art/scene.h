// What the board shows, picture by picture: kept as the board window draws, so that the board
// can be drawn again at another scale exactly as it stands.
//
// A cell's pictures (a piece, the selection frame, a step number, a mark, the last move's ring,
// the keyboard's cursor) are drawn over its
// square one after the other and go when the square is restored to the bare board; the turn
// picture is one for the whole board. No picture drawn over a cell reaches into the square of a
// cell of another row (layout.h), and the squares of one row do not meet, so drawing the bare
// board, then each cell's pictures in the order they came, then the turn picture, gives the
// board as it was drawn step by step. Pure data, no X.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "rules/path.h"

namespace art {

// One picture drawn over a cell.
struct Layer {
    enum Kind {
        kPiece,   // the piece of seat `value`
        kFrame,   // the selection frame
        kNumber,  // step number `value`
        kSpot,    // the mark of a hole the selected piece can reach
        kRing,    // the ring of the last move
        kCursor,  // the keyboard's cursor
    };
    Kind kind;
    int value = 0;
    bool operator==(const Layer &other) const
    {
        return kind == other.kind && value == other.value;
    }
};

class Scene {
public:
    using Cells = std::map<std::pair<int, int>, std::vector<Layer>>;  // (column, row)

    // The bare board: nothing over any cell, no turn picture.
    void clear();
    // The cell's square shows the bare board again.
    void restore(const rules::Cell &cell);
    // A picture drawn over the cell, above what is there.
    void add(const rules::Cell &cell, Layer layer);
    // The turn picture of seat shows (0: none shown yet).
    void set_turn(int seat) { turn_ = seat; }

    int turn() const { return turn_; }
    // Each cell with something over it, and its pictures from the bottom up.
    const Cells &cells() const { return cells_; }
    const std::vector<Layer> &layers(const rules::Cell &cell) const;

private:
    Cells cells_;
    int turn_ = 0;
};

}  // namespace art
