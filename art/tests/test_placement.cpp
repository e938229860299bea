// The pictures at a scale fit the board at that scale: each has the size of the place the
// layout gives it, the pieces and marks sit on the holes of the scaled board as they do at the
// classic size, and thin lines and frames survive small scales.
#include "art/ink.h"
#include "art/layout.h"
#include "art/pictures.h"
#include "rules/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using art::Canvas;
using art::Layout;

// The middle of the box round some pixels: what the eye takes for where a round thing is.
struct Extent {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    int pixels = 0;
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++pixels;
    }
    double x() const { return (left + right + 1) / 2.0; }
    double y() const { return (top + bottom + 1) / 2.0; }
};

// A hole's grey disc on the board: the 4-connected grey pixels round where the layout says the
// hole is.
Extent hole_disc(const Canvas &board, const Layout &layout, int column, int row)
{
    const int grey = board.entry("#808080");
    Extent e;
    std::vector<std::pair<int, int>> todo = {{static_cast<int>(layout.hole_x(column)),
                                              static_cast<int>(layout.hole_y(row))}};
    std::vector<bool> seen(static_cast<size_t>(board.width()) * board.height());
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (board.get(x, y) != grey || seen[static_cast<size_t>(y) * board.width() + x])
            continue;
        seen[static_cast<size_t>(y) * board.width() + x] = true;
        e.add(x, y);
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    return e;
}

// The pixels of a picture in the given colours, placed at (x0, y0).
Extent extent(const Canvas &picture, const std::vector<std::string> &colours, int x0, int y0)
{
    Extent e;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (const std::string &colour : colours)
                if (picture.is(x, y, colour))
                    e.add(x0 + x, y0 + y);
    return e;
}

// A picture drawn over a cell, what of it to measure, and where the layout puts it.
struct Placed {
    std::string name;
    Canvas (*draw)(double scale);
    std::vector<std::string> colours;
    art::Rect (*place)(const Layout &, int column, int row);
};

Canvas red_piece(double scale) { return art::make_piece(1, scale); }
Canvas number_18(double scale) { return art::make_number(18, scale); }

const std::vector<Placed> &placed_pictures()
{
    static const std::vector<Placed> pictures = {
        {"piece", red_piece, {"#ff0000", "#800000", "#ffffff"},
         [](const Layout &l, int c, int r) { return l.cell(c, r); }},
        {"frame", art::make_square, {"#efefef"},
         [](const Layout &l, int c, int r) { return l.mark(art::kFrameMark, c, r); }},
        {"spot", art::make_spot, {"#ffffff", "#000000"},
         [](const Layout &l, int c, int r) { return l.mark(art::kSpotMark, c, r); }},
        {"number 18", number_18, {"#ffffff"},
         [](const Layout &l, int c, int r) { return l.mark(art::kNumberMark, c, r); }},
        {"ring", art::make_ring, {"#ffffff", "#000000"},
         [](const Layout &l, int c, int r) { return l.mark(art::kRingMark, c, r); }},
        {"cursor", art::make_cursor, {"#ffff00", "#000000"},
         [](const Layout &l, int c, int r) { return l.mark(art::kCursorMark, c, r); }},
    };
    return pictures;
}

TEST(Placement, EachPictureHasTheSizeOfItsPlace)
{
    for (double scale : {1.0, 2.0, 1.37, 0.6, 4.0}) {
        const Layout layout(scale);
        for (const Placed &p : placed_pictures()) {
            const Canvas picture = p.draw(scale);
            const art::Rect at = p.place(layout, 12, 8);
            EXPECT_EQ(picture.width(), at.width) << p.name << " at " << scale;
            EXPECT_EQ(picture.height(), at.height) << p.name << " at " << scale;
        }
        const art::Rect turn = layout.turn_picture();
        const Canvas sym = art::make_turn_picture(3, scale);
        EXPECT_EQ(sym.width(), turn.width) << scale;
        EXPECT_EQ(sym.height(), turn.height) << scale;
        EXPECT_LE(turn.x + turn.width, layout.board_width()) << scale;
        const Canvas board = art::make_background(scale);
        EXPECT_EQ(board.width(), layout.board_width()) << scale;
        EXPECT_EQ(board.height(), layout.board_height()) << scale;
    }
}

// Where a piece, the frame, a spot and a number sit against the hole's disc is the classic
// place times the scale, to within a pixel, on every hole of the board.
TEST(Placement, PiecesAndMarksSitOnTheHolesOfTheScaledBoard)
{
    const Layout classic(1.0);
    const Canvas classic_board = art::make_background(1.0);
    for (double scale : {2.0, 1.37}) {
        const Layout layout(scale);
        const Canvas board = art::make_background(scale);
        for (const Placed &p : placed_pictures()) {
            const Canvas small = p.draw(1.0), large = p.draw(scale);
            for (int column = 0; column < rules::kColumns; ++column)
                for (int row = 0; row < rules::kRows; ++row) {
                    if (!rules::is_hole(column, row))
                        continue;
                    const Extent hole1 = hole_disc(classic_board, classic, column, row);
                    const Extent hole = hole_disc(board, layout, column, row);
                    ASSERT_GT(hole.pixels, 0) << "no hole (" << column << ", " << row << ") at " << scale;
                    const art::Rect at1 = p.place(classic, column, row), at = p.place(layout, column, row);
                    const Extent mark1 = extent(small, p.colours, at1.x, at1.y);
                    const Extent mark = extent(large, p.colours, at.x, at.y);
                    ASSERT_GT(mark.pixels, 0) << p.name;
                    EXPECT_NEAR(mark.x() - hole.x(), (mark1.x() - hole1.x()) * scale, 0.75)
                        << p.name << " at " << scale << " on (" << column << ", " << row << ")";
                    EXPECT_NEAR(mark.y() - hole.y(), (mark1.y() - hole1.y()) * scale, 0.75)
                        << p.name << " at " << scale << " on (" << column << ", " << row << ")";
                }
        }
    }
}

// A piece covers its hole's grey disc and the black ring round it at every scale: no grey
// peeks out under the piece.
TEST(Placement, APieceHidesItsHole)
{
    for (double scale : {1.0, 2.0, 1.37, 0.6, 3.0}) {
        const Layout layout(scale);
        const Canvas board = art::make_background(scale);
        const Canvas piece = art::make_piece(4, scale);
        const art::Rect cell = layout.cell(12, 8);
        const int grey = board.entry("#808080"), black = board.entry("#000000");
        const int clear = piece.entry(art::kNone);
        for (int dy = 0; dy < cell.height; ++dy)
            for (int dx = 0; dx < cell.width; ++dx) {
                const int x = cell.x + dx, y = cell.y + dy;
                const bool ring = std::hypot((x + 0.5 - layout.hole_x(12)) / (13 * scale),
                                             (y + 0.5 - layout.hole_y(8)) / (12.5 * scale)) <= 1;
                const int under = board.get(x, y);
                if (ring && (under == grey || under == black)) {
                    ASSERT_NE(piece.get(dx, dy), clear)
                        << "scale " << scale << " (" << dx << ", " << dy << ")";
                }
            }
    }
}

// Erasing a cell restores its whole square, which may share a pixel row with the squares of
// the rows above and below: no picture drawn over a cell may reach into those, or erasing a
// neighbour would bite into it.
TEST(Placement, NoPictureReachesANeighbouringRowsSquare)
{
    for (double scale : {1.0, 2.0, 1.37, 0.6, 3.0}) {
        const Layout layout(scale);
        for (const Placed &p : placed_pictures()) {
            const Canvas picture = p.draw(scale);
            for (int row = 1; row + 1 < rules::kRows; ++row) {
                const int column = row % 2 == 0 ? 12 : 11;
                const art::Rect at = p.place(layout, column, row);
                const int above_ends = layout.row_y(row - 1) + layout.cell_size();
                const int below_starts = layout.row_y(row + 1);
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        if (!picture.is(x, y, art::kNone)) {
                            ASSERT_GE(at.y + y, above_ends) << p.name << " at " << scale << " row " << row;
                            ASSERT_LT(at.y + y, below_starts) << p.name << " at " << scale << " row " << row;
                        }
            }
        }
    }
}

// The pixels reached from (x, y) through 4-neighbours that pass, and whether any of them is
// at the picture's edge or has a 4-neighbour that touches.
struct Reach {
    bool edge = false, touched = false;
};
Reach flood(const Canvas &cv, int x0, int y0, const std::function<bool(int, int)> &pass,
            const std::function<bool(int, int)> &touches)
{
    Reach out;
    std::vector<bool> seen(static_cast<size_t>(cv.width()) * cv.height());
    std::vector<std::pair<int, int>> todo = {{x0, y0}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= cv.width() || y >= cv.height()) {
            out.edge = true;
            continue;
        }
        if (seen[static_cast<size_t>(y) * cv.width() + x] || !pass(x, y))
            continue;
        seen[static_cast<size_t>(y) * cv.width() + x] = true;
        for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            out.touched |= touches(x + dx, y + dy);
            todo.push_back({x + dx, y + dy});
        }
    }
    return out;
}

// The last move's ring is a closed light loop round the piece at every scale, with black on
// both sides of it, and the cursor has all four corners: neither falls apart when small.
TEST(Placement, TheRingAndTheCursorStayWhole)
{
    for (double scale : {0.5, 0.6, 1.0, 1.37, 2.0, 4.0}) {
        const Canvas ring = art::make_ring(scale);
        auto white = [&](int x, int y) { return ring.is(x, y, "#ffffff"); };
        auto clear = [&](int x, int y) { return ring.is(x, y, art::kNone); };
        const int cx = static_cast<int>((art::kPieceCentre.x - art::kRingMark.x) * scale);
        const int cy = static_cast<int>((art::kPieceCentre.y - art::kRingMark.y) * scale);
        ASSERT_TRUE(clear(cx, cy)) << "scale " << scale;
        EXPECT_FALSE(flood(ring, cx, cy, [&](int x, int y) { return !white(x, y); }, white).edge)
            << "the light ring has a gap at scale " << scale;
        EXPECT_FALSE(flood(ring, cx, cy, clear, white).touched)
            << "the inner black edge has a gap at scale " << scale;
        EXPECT_FALSE(flood(ring, 0, 0, clear, white).touched)
            << "the outer black edge has a gap at scale " << scale;
        const Canvas cursor = art::make_cursor(scale);
        const int w = cursor.width(), h = cursor.height();
        for (const auto &[qx, qy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            int yellow = 0;
            for (int y = qy * h / 2; y < (qy + 1) * h / 2; ++y)
                for (int x = qx * w / 2; x < (qx + 1) * w / 2; ++x)
                    yellow += cursor.is(x, y, "#ffff00");
            EXPECT_GT(yellow, 0) << "scale " << scale << " corner " << qx << "," << qy;
        }
        // Nothing in the middle, where the piece, the frame and the number show.
        for (int y = h / 4; y < 3 * h / 4; ++y)
            for (int x = w / 4; x < 3 * w / 4; ++x)
                ASSERT_TRUE(cursor.is(x, y, art::kNone)) << "scale " << scale;
    }
}

// The turn picture keeps its black frame whole at any scale, however its edges round.
TEST(Placement, TurnPicturesKeepTheirFrame)
{
    for (double scale : {0.6, 1.37, 2.0, 0.5}) {
        for (int seat = 1; seat <= art::kSeats; ++seat) {
            const Canvas sym = art::make_turn_picture(seat, scale);
            const int w = sym.width(), h = sym.height();
            for (int x = 0; x < w; ++x)
                ASSERT_TRUE(sym.is(x, 0, "#000000") && sym.is(x, h - 1, "#000000"))
                    << "seat " << seat << " at " << scale << " column " << x;
            for (int y = 0; y < h; ++y)
                ASSERT_TRUE(sym.is(0, y, "#000000") && sym.is(w - 1, y, "#000000"))
                    << "seat " << seat << " at " << scale << " row " << y;
        }
    }
}

}  // namespace
