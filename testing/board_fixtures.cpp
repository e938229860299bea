// Board fixtures (see board_fixtures.h).
#include "testing/board_fixtures.h"

#include <algorithm>

#include "rules/rules.h"

namespace testing {

// Gathers the chosen holes row by row into one path, flipping alternate rows.
rules::Path snake()
{
    rules::Path cells;
    for (int row = 4; row <= 12; row += 2) {
        rules::Path line;
        for (int column = 0; column < rules::kColumns; ++column)
            if (rules::is_hole(column, row) && (column - row) % 4 == 0)
                line.push_back({column, row});
        // 6 / 2 = 3 is odd, so row 6 runs right to left, starting on the side where row 4 ended.
        if ((row / 2) % 2 != 0)
            std::reverse(line.begin(), line.end());
        cells.insert(cells.end(), line.begin(), line.end());
    }
    return cells;
}

}  // namespace testing
