// The board's geometry at a scale: the classic cells and hit bands at scale 1, and at other
// scales presses that land on a hole's drawn disc hit that hole, with bands split halfway
// between neighbouring holes.
#include "art/layout.h"
#include "art/pictures.h"
#include "rules/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using art::Layout;

TEST(LayoutAtScaleOne, CellOriginsDropTheHalfPixel)
{
    struct Origin {
        int column, row, x, y;
    };
    const Origin cases[] = {
        {12, 0, 342, 35}, {0, 4, 72, 193}, {24, 12, 612, 509}, {12, 16, 342, 667},
        {1, 5, 94, 232},  {23, 5, 589, 232}, {11, 1, 319, 74}, {-4, 17, -18, 706},
        {-5, 1, -40, 74},  // -40.5 truncated toward zero
    };
    const Layout layout(1.0);
    for (const Origin &c : cases) {
        EXPECT_EQ(layout.column_x(c.column), c.x) << "column " << c.column;
        EXPECT_EQ(layout.row_y(c.row), c.y) << "row " << c.row;
    }
    EXPECT_EQ(layout.cell_size(), 40);
    EXPECT_EQ(layout.board_width(), 724);
    EXPECT_EQ(layout.board_height(), 746);
}

TEST(LayoutAtScaleOne, ClassicPressesAndBandEnds)
{
    struct Press {
        int x, y, column, row;
    };
    const Press cases[] = {
        {342, 35, 12, 0}, {381, 74, 12, 0}, {0, 0, -4, 0},     {60, 190, -1, 3},
        {70, 190, 1, 3},  {80, 230, 0, 4},  {80, 240, 1, 5},   {723, 745, 29, 17},
        {0, 745, -3, 17}, {723, 0, 28, 0},  {48, 213, 0, 4},   {114, 213, 0, 4},
        {115, 213, 2, 4}, {69, 252, -1, 5}, {70, 252, 1, 5},   {136, 252, 1, 5},
        {342, 74, 12, 0}, {342, 75, 11, 1}, {391, 391, 13, 9}, {390, 390, 14, 8},
    };
    const Layout layout(1.0);
    for (const Press &p : cases) {
        const rules::Cell c = layout.cell_at(p.x, p.y);
        EXPECT_EQ(c.x, p.column) << "press (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(c.y, p.row) << "press (" << p.x << ", " << p.y << ")";
    }
}

TEST(LayoutAtScaleOne, RowBoundaries)
{
    const int first_y[] = {0,   75,  114, 154, 193, 233, 272, 312, 351,
                           391, 430, 470, 509, 549, 588, 628, 667, 707};
    const Layout layout(1.0);
    for (int row = 0; row < 18; ++row) {
        EXPECT_EQ(layout.cell_at(0, first_y[row]).y, row) << "first y of row " << row;
        if (row > 0) {
            EXPECT_EQ(layout.cell_at(0, first_y[row] - 1).y, row - 1)
                << "last y before row " << row;
        }
    }
    EXPECT_EQ(layout.cell_at(0, 745).y, 17);
}

// Every pixel of a hole's square but the top row of an odd row's square (half a pixel above
// the row's band) hits that hole.
TEST(LayoutAtScaleOne, EverySquareHitsItsOwnHole)
{
    const Layout layout(1.0);
    int holes = 0;
    for (int column = 0; column < rules::kColumns; ++column) {
        for (int row = 0; row < rules::kRows; ++row) {
            if (!rules::is_hole(column, row))
                continue;
            ++holes;
            const int top = row % 2 != 0 ? 1 : 0;
            for (int dy = top; dy < art::kCellSize; ++dy) {
                for (int dx = 0; dx < art::kCellSize; ++dx) {
                    const int x = layout.column_x(column) + dx, y = layout.row_y(row) + dy;
                    const rules::Cell hit = layout.cell_at(x, y);
                    ASSERT_TRUE(hit.x == column && hit.y == row)
                        << "press (" << x << ", " << y << ") misses hole (" << column << ", "
                        << row << ")";
                }
            }
        }
    }
    EXPECT_EQ(holes, 121);
}

TEST(LayoutAtScale, ScalesOutOfRangeAreBroughtIn)
{
    EXPECT_EQ(Layout(100).scale(), art::kMaxScale);
    EXPECT_EQ(Layout(0).scale(), art::kMinScale);
    EXPECT_EQ(Layout(-3).scale(), art::kMinScale);
    EXPECT_EQ(Layout(std::nan("")).scale(), 1.0);
    // A product a hair above a whole number is that number of pixels, not one more.
    EXPECT_EQ(Layout(1.1).cell_size(), 44);
    EXPECT_EQ(art::scaled_length(724, 1.1), 797);
}

// Over every pixel of the window: the classic range of columns and rows, a hole's parity.
TEST(LayoutAtScale, EveryPressHasAHolesParityInTheClassicRange)
{
    for (double scale : {1.0, 2.0, 1.37, 0.6}) {
        const Layout layout(scale);
        int min_column = 1000, max_column = -1000, min_row = 1000, max_row = -1000;
        for (int y = 0; y < layout.board_height(); ++y)
            for (int x = 0; x < layout.board_width(); ++x) {
                const rules::Cell c = layout.cell_at(x, y);
                ASSERT_EQ((c.x + c.y) % 2, 0) << "scale " << scale << " press (" << x << ", " << y << ")";
                min_column = std::min(min_column, c.x);
                max_column = std::max(max_column, c.x);
                min_row = std::min(min_row, c.y);
                max_row = std::max(max_row, c.y);
            }
        EXPECT_EQ(min_column, -4) << scale;
        EXPECT_EQ(max_column, 29) << scale;
        EXPECT_EQ(min_row, 0) << scale;
        EXPECT_EQ(max_row, 17) << scale;
    }
}

// Along each row of holes the hit moves from one hole to the next halfway between their
// squares' middles; a row's band starts at the top of its squares, as at the classic size.
TEST(LayoutAtScale, HitBandsSplitHalfwayBetweenHoles)
{
    for (double scale : {2.0, 1.37, 3.0}) {
        const Layout layout(scale);
        for (int row = 0; row < rules::kRows; ++row) {
            const int y = static_cast<int>(layout.hole_y(row));
            int previous = -1;
            for (int column = 0; column < rules::kColumns; ++column) {
                if (!rules::is_hole(column, row))
                    continue;
                if (previous >= 0) {
                    // The square middles are 45 classic pixels apart; the band edge lies halfway.
                    const double edge = (layout.column_x(previous) + layout.column_x(column)) / 2.0 +
                                        art::kCellSize / 2 * scale;
                    const int before = static_cast<int>(std::floor(edge)) - 1, after = before + 3;
                    EXPECT_EQ(layout.cell_at(before, y).x, previous) << "scale " << scale << " row " << row;
                    EXPECT_EQ(layout.cell_at(after, y).x, column) << "scale " << scale << " row " << row;
                }
                previous = column;
            }
            const int top = layout.row_y(row);
            EXPECT_EQ(layout.cell_at(0, top + 1).y, row) << "scale " << scale << " row " << row;
            if (row > 0) {
                EXPECT_EQ(layout.cell_at(0, top - 1).y, row - 1) << "scale " << scale << " row " << row;
            }
        }
    }
}

// The second formulation: every grey pixel of every hole drawn on the board at the scale hits
// that hole, and so does every pixel a piece on it shows.
TEST(LayoutAtScale, PressesOnADrawnHoleOrPieceHitIt)
{
    for (double scale : {2.0, 1.37, 1.0, 0.6}) {
        const Layout layout(scale);
        const art::Canvas board = art::make_background(scale);
        const art::Canvas piece = art::make_piece(1, scale);
        const int grey = board.entry("#808080"), transparent = piece.entry(art::kNone);
        int holes = 0;
        for (int column = 0; column < rules::kColumns; ++column)
            for (int row = 0; row < rules::kRows; ++row) {
                if (!rules::is_hole(column, row))
                    continue;
                ++holes;
                const art::Rect cell = layout.cell(column, row);
                int grey_pixels = 0;
                for (int dy = 0; dy < cell.height; ++dy)
                    for (int dx = 0; dx < cell.width; ++dx) {
                        const int x = cell.x + dx, y = cell.y + dy;
                        const bool on_hole = board.get(x, y) == grey &&
                                             std::hypot(x + 0.5 - layout.hole_x(column),
                                                        y + 0.5 - layout.hole_y(row)) < 14 * scale;
                        const bool on_piece = piece.get(dx, dy) != transparent;
                        grey_pixels += on_hole;
                        if (!on_hole && !on_piece)
                            continue;
                        const rules::Cell hit = layout.cell_at(x, y);
                        ASSERT_TRUE(hit.x == column && hit.y == row)
                            << "scale " << scale << ": press (" << x << ", " << y << ") on hole ("
                            << column << ", " << row << ") hits (" << hit.x << ", " << hit.y << ")";
                    }
                // The disc is 23 x 22 classic pixels: it is there, whole, at the scale.
                EXPECT_NEAR(grey_pixels, 23 * 22 * 0.785 * scale * scale, 30 * scale)
                    << "scale " << scale << " hole (" << column << ", " << row << ")";
            }
        EXPECT_EQ(holes, 121);
    }
}

}  // namespace
