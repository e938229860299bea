// The keyboard's cursor on the star's lattice: every direction key, the edges of the star, the
// zigzag of up and down, and Tab's walk over a seat's pieces.
#include "play/board_cursor.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "play/move_entry.h"

namespace play {
namespace {

using D = Direction;
constexpr D kAll[] = {D::kLeft,     D::kRight,     D::kUpLeft, D::kUpRight,
                      D::kDownLeft, D::kDownRight, D::kUp,     D::kDown};

std::pair<int, int> at(const BoardCursor &c) { return {c.cell.x, c.cell.y}; }

TEST(BoardCursor, EachDirectionFromTheMiddleAndAtTheEdges)
{
    struct Row {
        rules::Cell from;
        D direction;
        std::pair<int, int> to;
    } rows[] = {
        {{12, 8}, D::kLeft, {10, 8}},      {{12, 8}, D::kRight, {14, 8}},
        {{12, 8}, D::kUpLeft, {11, 7}},    {{12, 8}, D::kUpRight, {13, 7}},
        {{12, 8}, D::kDownLeft, {11, 9}},  {{12, 8}, D::kDownRight, {13, 9}},
        {{12, 8}, D::kUp, {11, 7}},        {{12, 8}, D::kDown, {11, 9}},
        // The left point of row 4: nothing to the left or up-left; up finds row 3's nearest.
        {{0, 4}, D::kLeft, {0, 4}},        {{0, 4}, D::kUpLeft, {0, 4}},
        {{0, 4}, D::kUpRight, {0, 4}},     {{0, 4}, D::kUp, {9, 3}},
        {{0, 4}, D::kDownRight, {1, 5}},
        // The top and bottom tips.
        {{12, 0}, D::kUp, {12, 0}},        {{12, 0}, D::kLeft, {12, 0}},
        {{12, 0}, D::kDown, {11, 1}},      {{12, 16}, D::kDown, {12, 16}},
        {{12, 16}, D::kUpRight, {13, 15}}, {{24, 12}, D::kRight, {24, 12}},
        {{24, 12}, D::kDown, {15, 13}},
    };
    for (const Row &row : rows) {
        BoardCursor cursor;
        place_cursor(cursor, row.from);
        move_cursor(cursor, row.direction);
        EXPECT_EQ(at(cursor), row.to) << "from " << row.from.x << "," << row.from.y
                                      << " direction " << static_cast<int>(row.direction);
    }
}

// Going up and down keeps to the column it started from, zigzagging about it, and coming back
// down lands where it went up from.
TEST(BoardCursor, UpAndDownZigzagAboutOneColumn)
{
    BoardCursor cursor;
    place_cursor(cursor, {12, 8});
    const std::pair<int, int> up[] = {{11, 7}, {12, 6}, {11, 5}, {12, 4}, {11, 3}, {12, 2}};
    for (const auto &expected : up) {
        move_cursor(cursor, D::kUp);
        EXPECT_EQ(at(cursor), expected);
    }
    for (int i = 0; i < 6; ++i)
        move_cursor(cursor, D::kDown);
    EXPECT_EQ(at(cursor), std::make_pair(12, 8));

    for (int column = 0; column < rules::kColumns; ++column)
        for (int row = 1; row < rules::kRows; ++row) {
            if (!rules::is_hole(column, row))
                continue;
            place_cursor(cursor, {column, row});
            move_cursor(cursor, D::kUp);
            move_cursor(cursor, D::kDown);
            EXPECT_EQ(at(cursor), std::make_pair(column, row)) << column << "," << row;
        }
}

// From the middle every hole of the star can be reached, and no key ever takes the cursor off
// the holes.
TEST(BoardCursor, EveryHoleCanBeReachedAndNoneLeft)
{
    std::set<std::pair<int, int>> seen = {{12, 8}};
    std::vector<std::pair<int, int>> todo = {{12, 8}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (D direction : kAll) {
            BoardCursor cursor;
            place_cursor(cursor, {x, y});
            move_cursor(cursor, direction);
            ASSERT_TRUE(rules::is_hole(cursor.cell.x, cursor.cell.y)) << x << "," << y;
            if (seen.insert(at(cursor)).second)
                todo.push_back(at(cursor));
        }
    }
    EXPECT_EQ(seen.size(), 121u);

    BoardCursor cursor;
    place_cursor(cursor, {0, 0});  // no hole: the cursor stays
    place_cursor(cursor, {-3, 40});
    EXPECT_EQ(at(cursor), std::make_pair(12, 8));
}

TEST(BoardCursor, TabWalksOverTheSeatsPiecesInReadingOrder)
{
    Game game;
    new_game(game, 2);
    const std::pair<int, int> red[] = {{12, 0}, {11, 1}, {13, 1}, {10, 2}, {12, 2},
                                       {14, 2}, {9, 3},  {11, 3}, {13, 3}, {15, 3}};
    rules::Cell cell = {12, 8};  // no piece there: the walk starts at the next one
    for (int round = 0; round < 2; ++round)
        for (const auto &expected : red) {
            cell = next_piece(game.board, 1, cell, true);
            EXPECT_EQ(std::make_pair(cell.x, cell.y), expected);
        }
    EXPECT_EQ(std::make_pair(next_piece(game.board, 1, {12, 0}, false).x,
                             next_piece(game.board, 1, {12, 0}, false).y),
              std::make_pair(15, 3));
    const rules::Cell green = next_piece(game.board, 4, {12, 8}, true);
    EXPECT_EQ(std::make_pair(green.x, green.y), std::make_pair(9, 13));
    // A seat without pieces leaves the cursor where it is.
    const rules::Cell none = next_piece(game.board, 2, {12, 8}, true);
    EXPECT_EQ(std::make_pair(none.x, none.y), std::make_pair(12, 8));
}

}  // namespace
}  // namespace play
