// Board fixtures (see board_fixtures.h).
#include "testkit/board_fixtures.h"

#include <algorithm>

#include "rules/board_text.h"
#include "rules/rules.h"

namespace testkit {

// Makes boards for tests in two forms, as text and as an array of cells, and a long path of jumps
// across them. The text functions share one layout, a line per row with a newline after it, so
// board_text_with() can turn a cell into an offset in what two_player_start_text() returns.
// snake() and random_board() instead ask rules::is_hole() which cells exist, and so follow the
// board's shape without a table of their own.
std::string two_player_start_text()
{
    return "            1            \n"
           "           1 1           \n"
           "          1 1 1          \n"
           "         1 1 1 1         \n"
           ". . . . . . . . . . . . .\n"
           " . . . . . . . . . . . . \n"
           "  . . . . . . . . . . .  \n"
           "   . . . . . . . . . .   \n"
           "    . . . . . . . . .    \n"
           "   . . . . . . . . . .   \n"
           "  . . . . . . . . . . .  \n"
           " . . . . . . . . . . . . \n"
           ". . . . . . . . . . . . .\n"
           "         4 4 4 4         \n"
           "          4 4 4          \n"
           "           4 4           \n"
           "            4            \n";
}

std::string board_text_with(std::string text, const std::vector<std::pair<rules::Cell, char>> &holes)
{
    // With rows 25 characters wide, as in the start text, a line takes 26, and cell (11, 1) is
    // character 1 * 26 + 11 = 37, the left piece of the second row.
    constexpr int kLine = rules::kColumns + 1;  // the characters of a row and its newline
    // at() throws when the offset lies outside the text, but an x too large for its row lands in
    // the next one unnoticed. When a cell is given twice, the later mark stays.
    for (const auto &[cell, mark] : holes)
        text.at(static_cast<size_t>(cell.y * kLine + cell.x)) = mark;
    return text;
}

rules::Path snake()
{
    rules::Path cells;
    // Row 4 gives columns 0, 4, ... 24 and row 6 gives 2, 6, ... 22. The difference may be
    // negative, as at (0, 4), where -4 % 4 is still 0.
    for (int row = 4; row <= 12; row += 2) {
        rules::Path line;
        for (int column = 0; column < rules::kColumns; ++column)
            if (rules::is_hole(column, row) && (column - row) % 4 == 0)
                line.push_back({column, row});
        // Rows 6 and 10 run backwards, so that the turn between rows is a jump too: row 4 ends at
        // (24, 4) and row 6 begins at (22, 6), with (23, 5) between them.
        if ((row / 2) % 2 != 0)
            std::reverse(line.begin(), line.end());
        cells.insert(cells.end(), line.begin(), line.end());
    }
    return cells;
}

std::vector<rules::Cell> random_board(int board[rules::kCells], std::mt19937 &rng, int pieces,
                                      const std::vector<int> &seats)
{
    rules::empty_board(board);
    std::vector<rules::Cell> holes;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                holes.push_back({x, y});
    // The holes were gathered in a fixed order, so the shuffle depends on the rng state alone.
    std::shuffle(holes.begin(), holes.end(), rng);
    // A negative count gives an empty board, and one above the number of holes fills them all.
    holes.resize(static_cast<std::size_t>(std::clamp(pieces, 0, static_cast<int>(holes.size()))));
    // Five pieces for seats {1, 4} are dealt 1, 4, 1, 4, 1; with no seats given the numbers run
    // from 1 to kSeats and start again.
    for (std::size_t i = 0; i < holes.size(); ++i)
        board[rules::cell_index(holes[i].x, holes[i].y)] =
            seats.empty() ? 1 + static_cast<int>(i % rules::kSeats) : seats[i % seats.size()];
    return holes;
}

}  // namespace testkit
