// One leg of a move: a step to a neighbouring hole, a jump over one piece halfway, or illegal.
#include "rules/rules.h"

#include <cstdlib>

namespace rules {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int check_move(const int board[kCells], int from_x, int from_y, int to_x, int to_y)
{
    // Cells outside the grid are never offered by the game; answer without reading anything.
    if (!in_grid(from_x, from_y) || !in_grid(to_x, to_y))
        return kIllegal;
    const int dx = to_x - from_x;
    const int dy = to_y - from_y;
    if (dx == 0)
        return kIllegal;  // no hex direction keeps the column
    int n;
    if (dy == 0)
        n = std::abs(dx);
    else if (std::abs(dx) != std::abs(dy))
        return kIllegal;  // not on one of the six lines
    else
        n = std::abs(dy);

    const int sx = sign(dx);
    const int sy = sign(dy);
    int pieces = 0;
    int piece_x = 0;
    int piece_y = 0;
    for (int k = 1; k <= n; ++k) {
        const int x = from_x + k * sx;
        const int y = from_y + k * sy;
        if (board[cell_index(x, y)] > 0) {
            ++pieces;
            piece_x = x;
            piece_y = y;
        }
    }
    if (pieces == 0) {
        const int step_length = dy == 0 ? 2 : 1;
        return n == step_length ? kStep : kIllegal;
    }
    if (pieces == 1 && piece_x * 2 == from_x + to_x && piece_y * 2 == from_y + to_y)
        return kJump;
    return kIllegal;  // a piece off the midpoint, or more than one
}

}  // namespace rules
