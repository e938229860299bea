// The board as text, both ways.
#include "rules/board_text.h"

namespace rules {

std::string board_text(const int board[kCells])
{
    std::string out;
    // Rows form the outer loop although cells are stored by column, because each text line is one
    // row.
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const int v = board[cell_index(x, y)];
            out += v < 0 ? ' ' : v == 0 ? '.' : v <= kSeats ? static_cast<char>('0' + v) : '?';
        }
        out += '\n';
    }
    return out;
}

void board_from_text(int board[kCells], const std::vector<std::string> &rows)
{
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            // Both sizes are tested before rows[y][x] is read, so short input is never overrun.
            const char c = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size())
                               ? rows[y][x] : ' ';
            // Codes that board_text shows as '?' do not survive a round trip: 7 comes back as
            // off-board.
            board[cell_index(x, y)] = c == '.' ? kEmpty : (c >= '1' && c <= '6') ? c - '0' : kOffBoard;
        }
    }
}

void empty_board(int board[kCells])
{
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            board[cell_index(x, y)] = is_hole(x, y) ? kEmpty : kOffBoard;
}

}  // namespace rules
