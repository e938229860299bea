// Cell origins and hit testing, without a display.
#include "client/geometry.h"
#include "rules/rules.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace client {
namespace {

struct Origin {
    int column, row, x, y;
};

TEST(Geometry, CellOriginsDropTheHalfPixel)
{
    const Origin cases[] = {
        {12, 0, 342, 35},   // top point
        {0, 4, 72, 193},    // left end of the upper wide row
        {24, 12, 612, 509}, // right end of the lower wide row
        {12, 16, 342, 667}, // bottom point
        {1, 5, 94, 232},
        {23, 5, 589, 232},  // 589.5 and 232.5
        {11, 1, 319, 74},
        {-4, 17, -18, 706}, // outside the grid: computed all the same
    };
    for (const Origin &c : cases) {
        EXPECT_EQ(x_to_xaxis(c.column), c.x) << "column " << c.column;
        EXPECT_EQ(y_to_yaxis(c.row), c.y) << "row " << c.row;
    }
}

struct Press {
    int x, y, column, row;
};

// The whole-pixel hit bands of an even and an odd row, at both ends of each band.
TEST(Geometry, HitBandsOfRowsFourAndFive)
{
    struct Band {
        int row, first, last, column;
    };
    const Band bands[] = {
        {4, 48, 114, 0},   {4, 115, 159, 2},  {4, 340, 384, 12}, {4, 610, 654, 24},
        {4, 655, 699, 26}, {5, 25, 69, -1},   {5, 70, 136, 1},   {5, 587, 631, 23},
        {5, 632, 676, 25},
    };
    for (const Band &b : bands) {
        const int y = y_to_yaxis(b.row) + 20;
        for (int x : {b.first, b.last}) {
            EXPECT_EQ(xaxis_to_x(x, y), b.column) << "row " << b.row << " x " << x;
            EXPECT_EQ(yaxis_to_y(y), b.row) << "row " << b.row << " x " << x;
        }
    }
}

TEST(Geometry, RowBoundaries)
{
    const int first_y[] = {0,   75,  114, 154, 193, 233, 272, 312, 351,
                           391, 430, 470, 509, 549, 588, 628, 667, 707};
    for (int row = 0; row < 18; ++row) {
        EXPECT_EQ(yaxis_to_y(first_y[row]), row) << "first y of row " << row;
        if (row > 0) {
            EXPECT_EQ(yaxis_to_y(first_y[row] - 1), row - 1) << "last y before row " << row;
        }
    }
    EXPECT_EQ(yaxis_to_y(745), 17);
}

TEST(Geometry, EdgePresses)
{
    const Press cases[] = {
        {342, 35, 12, 0}, {381, 35, 12, 0}, {342, 74, 12, 0}, {381, 74, 12, 0},
        {362, 55, 12, 0}, {0, 0, -4, 0},    {60, 190, -1, 3}, {70, 190, 1, 3},
        {723, 745, 29, 17}, {80, 230, 0, 4}, {80, 240, 1, 5},  {0, 745, -3, 17},
        {723, 0, 28, 0},
    };
    for (const Press &p : cases) {
        EXPECT_EQ(xaxis_to_x(p.x, p.y), p.column) << "press (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(yaxis_to_y(p.y), p.row) << "press (" << p.x << ", " << p.y << ")";
    }
}

// A second formulation: every pixel of a hole's square but the top row of an odd row's square
// (which is half a pixel above the row's band) hits that hole.
TEST(Geometry, EverySquareHitsItsOwnHole)
{
    int holes = 0;
    for (int column = 0; column < rules::kColumns; ++column) {
        for (int row = 0; row < rules::kRows; ++row) {
            if (!rules::is_hole(column, row))
                continue;
            ++holes;
            const int x0 = x_to_xaxis(column), y0 = y_to_yaxis(row);
            const int top = row % 2 != 0 ? 1 : 0;
            for (int dy = top; dy < kCellSize; ++dy) {
                for (int dx = 0; dx < kCellSize; ++dx) {
                    const int x = x0 + dx, y = y0 + dy;
                    if (xaxis_to_x(x, y) != column || yaxis_to_y(y) != row) {
                        ADD_FAILURE() << "press (" << x << ", " << y << ") misses hole (" << column
                                      << ", " << row << ")";
                        return;
                    }
                }
            }
        }
    }
    EXPECT_EQ(holes, 121);
}

// Over the whole board window: columns -4 to 29, rows 0 to 17, always a hole's parity.
TEST(Geometry, WholeWindowRangeAndParity)
{
    int min_column = 1000, max_column = -1000, min_row = 1000, max_row = -1000;
    for (int y = 0; y < 746; ++y) {
        for (int x = 0; x < 724; ++x) {
            const int column = xaxis_to_x(x, y), row = yaxis_to_y(y);
            ASSERT_EQ((column + row) % 2, 0) << "press (" << x << ", " << y << ")";
            min_column = std::min(min_column, column);
            max_column = std::max(max_column, column);
            min_row = std::min(min_row, row);
            max_row = std::max(max_row, row);
        }
    }
    EXPECT_EQ(min_column, -4);
    EXPECT_EQ(max_column, 29);
    EXPECT_EQ(min_row, 0);
    EXPECT_EQ(max_row, 17);
}

}  // namespace

}  // namespace client
