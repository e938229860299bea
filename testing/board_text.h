// A board as 17 strings of 25 characters, for stating positions in tests and for failure
// messages: ' ' off-board, '.' empty hole, '1'..'6' a piece of that seat.
#pragma once

#include <string>
#include <vector>

#include "rules/rules.h"

inline std::string board_text(const int board[rules::kCells])
{
    std::string out;
    for (int y = 0; y < rules::kRows; ++y) {
        for (int x = 0; x < rules::kColumns; ++x) {
            const int v = board[rules::cell_index(x, y)];
            out += v < 0 ? ' ' : v == 0 ? '.' : v <= 9 ? static_cast<char>('0' + v) : '?';
        }
        out += '\n';
    }
    return out;
}

// Fills board from rows (shorter rows and missing rows count as off-board).
inline void board_from_text(int board[rules::kCells], const std::vector<std::string> &rows)
{
    for (int y = 0; y < rules::kRows; ++y) {
        for (int x = 0; x < rules::kColumns; ++x) {
            const char c = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size())
                               ? rows[y][x] : ' ';
            board[rules::cell_index(x, y)] = c == '.' ? 0 : (c >= '1' && c <= '6') ? c - '0' : -1;
        }
    }
}

// An empty star: every hole 0, every other cell -1.
inline void empty_board(int board[rules::kCells])
{
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            board[rules::cell_index(x, y)] = rules::is_hole(x, y) ? 0 : -1;
}
