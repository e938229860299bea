// The keyboard's cursor on the board (see board_cursor.h).
#include "play/board_cursor.h"

#include <cstdlib>

namespace play {

namespace {

bool hole(int column, int row) { return rules::in_grid(column, row) && rules::is_hole(column, row); }

// The hole of row nearest to goal, ties to the one nearer to column, then to the left; false
// when the row has none.
bool nearest_in_row(int row, int goal, int column, rules::Cell &out)
{
    bool found = false;
    for (int c = 0; c < rules::kColumns; ++c) {
        if (!hole(c, row))
            continue;
        const int d = std::abs(c - goal), best = std::abs(out.x - goal);
        if (!found || d < best || (d == best && std::abs(c - column) < std::abs(out.x - column))) {
            out = {c, row};
            found = true;
        }
    }
    return found;
}

}  // namespace

void move_cursor(BoardCursor &cursor, Direction direction)
{
    static const int kSteps[][2] = {{-2, 0}, {2, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    rules::Cell &at = cursor.cell;
    if (direction == Direction::kUp || direction == Direction::kDown) {
        if (cursor.goal_column < 0)
            cursor.goal_column = at.x;
        const int row = at.y + (direction == Direction::kUp ? -1 : 1);
        rules::Cell to = at;
        if (row >= 0 && row < rules::kRows && nearest_in_row(row, cursor.goal_column, at.x, to))
            at = to;
        return;
    }
    cursor.goal_column = -1;
    const int *step = kSteps[static_cast<int>(direction)];
    if (hole(at.x + step[0], at.y + step[1]))
        at = {at.x + step[0], at.y + step[1]};
}

void place_cursor(BoardCursor &cursor, const rules::Cell &cell)
{
    if (!hole(cell.x, cell.y))
        return;
    cursor.cell = cell;
    cursor.goal_column = -1;
}

rules::Cell next_piece(const int board[rules::kCells], int seat, const rules::Cell &from,
                       bool forward)
{
    // Reading order as one index: row by row, then column.
    const int cells = rules::kCells;
    const int start = rules::in_grid(from.x, from.y) ? from.y * rules::kColumns + from.x : 0;
    for (int i = 1; i <= cells; ++i) {
        const int at = ((start + (forward ? i : -i)) % cells + cells) % cells;
        const int column = at % rules::kColumns, row = at / rules::kColumns;
        if (seat > 0 && board[rules::cell_index(column, row)] == seat)
            return {column, row};
    }
    return from;
}

}  // namespace play
