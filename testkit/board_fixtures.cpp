// Board fixtures (see board_fixtures.h).
#include "testkit/board_fixtures.h"

#include <algorithm>

#include "rules/rules.h"

namespace testkit {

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
    constexpr int kLine = rules::kColumns + 1;  // the characters of a row and its newline
    for (const auto &[cell, mark] : holes)
        text.at(static_cast<size_t>(cell.y * kLine + cell.x)) = mark;
    return text;
}

rules::Path snake()
{
    rules::Path cells;
    for (int row = 4; row <= 12; row += 2) {
        rules::Path line;
        for (int column = 0; column < rules::kColumns; ++column)
            if (rules::is_hole(column, row) && (column - row) % 4 == 0)
                line.push_back({column, row});
        if ((row / 2) % 2 != 0)
            std::reverse(line.begin(), line.end());
        cells.insert(cells.end(), line.begin(), line.end());
    }
    return cells;
}

}  // namespace testkit
