// The star's holes and triangles, and the starting layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/board_text.h"
#include "rules/rules.h"
#include "testkit/board_fixtures.h"

namespace {

struct Triangle {
    int seat;
    std::vector<std::pair<int, int>> holes;  // as listed for that point of the star
};

// Neighbouring holes in a row are two columns apart, and a diagonal neighbour is one column and
// one row away, so (12,0) touches (11,1) and (13,1). The seats run clockwise from the top point.
// The lists hold ten distinct holes each, which the partition test relies on.
const Triangle kTriangles[] = {
    {1, {{12, 0}, {11, 1}, {13, 1}, {10, 2}, {12, 2}, {14, 2}, {9, 3}, {11, 3}, {13, 3}, {15, 3}}},
    {2, {{18, 4}, {20, 4}, {22, 4}, {24, 4}, {19, 5}, {21, 5}, {23, 5}, {20, 6}, {22, 6}, {21, 7}}},
    {3, {{21, 9}, {20, 10}, {22, 10}, {19, 11}, {21, 11}, {23, 11}, {18, 12}, {20, 12}, {22, 12}, {24, 12}}},
    {4, {{9, 13}, {11, 13}, {13, 13}, {15, 13}, {10, 14}, {12, 14}, {14, 14}, {11, 15}, {13, 15}, {12, 16}}},
    {5, {{3, 9}, {2, 10}, {4, 10}, {1, 11}, {3, 11}, {5, 11}, {0, 12}, {2, 12}, {4, 12}, {6, 12}}},
    {6, {{0, 4}, {2, 4}, {4, 4}, {6, 4}, {1, 5}, {3, 5}, {5, 5}, {2, 6}, {4, 6}, {3, 7}}},
};

TEST(Holes, RowCountsTotalAndParity)
{
    // Row 4 has holes at x = 0, 2, ..., 24, which makes 13, and row 5 at x = 1, 3, ..., 23, which
    // makes 12. The counts read the same from both ends because the star is symmetric, and they
    // add up to 121.
    const int per_row[rules::kRows] = {1, 2, 3, 4, 13, 12, 11, 10, 9, 10, 11, 12, 13, 4, 3, 2, 1};
    int total = 0;
    for (int y = 0; y < rules::kRows; ++y) {
        int n = 0;
        for (int x = 0; x < rules::kColumns; ++x) {
            if (rules::is_hole(x, y)) {
                ++n;
                // Holes sit only where x + y is even. Counting alone would miss a row shifted by
                // one column, so the parity is checked hole by hole.
                EXPECT_EQ((x + y) % 2, 0) << x << "," << y;
            }
        }
        EXPECT_EQ(n, per_row[y]) << "row " << y;
        total += n;
    }
    EXPECT_EQ(total, 121);
}

TEST(Holes, TrianglesAndMiddlePartitionTheStar)
{
    // Index 0 collects the holes that are nobody's home, and 1 to 6 those of each seat. As 61 + 6
    // * 10 = 121, no hole is left over.
    int count[rules::kSeats + 1] = {};
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                ++count[rules::home_seat(x, y)];
    EXPECT_EQ(count[0], 61) << "middle hexagon";
    for (const Triangle &t : kTriangles) {
        // The two checks work together. The total says the seat owns exactly ten holes, and the
        // loop below says the ten listed ones are among them, so the list is the whole triangle.
        EXPECT_EQ(count[t.seat], 10) << "seat " << t.seat;
        for (auto [x, y] : t.holes) {
            EXPECT_TRUE(rules::is_hole(x, y)) << x << "," << y;
            EXPECT_EQ(rules::home_seat(x, y), t.seat) << x << "," << y;
        }
    }
    EXPECT_EQ(rules::home_seat(12, 8), 0);
    EXPECT_EQ(rules::home_seat(1, 4), 0) << "off-board cells belong to nobody";
}

TEST(Holes, LinesOfHolesAreUnbroken)
{
    // Between two holes on one of the six lines every cell of hole parity is a hole too.
    const int dirs[3][2] = {{2, 0}, {1, 1}, {1, -1}};
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            if (!rules::is_hole(x, y))
                continue;
            // Three directions are enough for six: a line walked the other way is covered when the
            // outer loops start from its other end.
            for (auto &d : dirs) {
                // Turns true at the first cell past the edge of the star and stays true, so a hole
                // met later on the same line is a gap. From (14,4) along {1,-1} the walk meets the
                // hole (15,3), then (16,2), which is none, and must find no further hole before it
                // leaves the grid.
                bool left = false;
                for (int k = 1;; ++k) {
                    const int cx = x + k * d[0], cy = y + k * d[1];
                    if (!rules::in_grid(cx, cy))
                        break;
                    if (!rules::is_hole(cx, cy))
                        left = true;
                    else
                        EXPECT_FALSE(left) << "gap on the line from " << x << "," << y;
                }
            }
        }
}

TEST(Initialize, LayoutForEachCount)
{
    // Which home triangles are filled, per count (seat index 1..6).
    const struct {
        int count;
        // Indexed by home_seat, so entry 0 stands for the middle and is false in each case: the
        // hexagon has to start empty. Two players sit opposite each other, three take alternate
        // points, and four form the two opposite pairs 1-4 and 2-5.
        bool filled[rules::kSeats + 1];
    } cases[] = {
        {2, {false, true, false, false, true, false, false}},
        {3, {false, true, false, true, false, true, false}},
        {4, {false, true, true, false, true, true, false}},
        {6, {false, true, true, true, true, true, true}},
    };
    for (const auto &c : cases) {
        int board[rules::kCells];
        // The value 7 matches no expected cell, since those are -1, 0 or a seat from 1 to 6. A
        // cell that initialize skipped therefore fails the comparison below.
        std::fill(board, board + rules::kCells, 7);  // leftovers of anything must vanish
        rules::initialize(board, c.count);
        int pieces = 0, off = 0, empty = 0;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y) {
                const int v = board[rules::cell_index(x, y)];
                const int home = rules::home_seat(x, y);
                if (!rules::is_hole(x, y))
                    EXPECT_EQ(v, -1);
                else if (c.filled[home])
                    EXPECT_EQ(v, home) << x << "," << y;
                else
                    EXPECT_EQ(v, 0) << x << "," << y;
                // Each comparison adds 0 or 1, so every cell falls into exactly one of the three
                // counts. For two players they must come to 20 pieces, 101 empty holes and 304
                // cells off the star, together the 425 cells of the grid.
                pieces += v > 0;
                off += v < 0;
                empty += v == 0;
            }
        int seats = 0;
        for (int s = 1; s <= rules::kSeats; ++s)
            seats += c.filled[s];
        EXPECT_EQ(pieces, 10 * seats) << "count " << c.count << "\n" << rules::board_text(board);
        EXPECT_EQ(off, 304);
        EXPECT_EQ(empty, 121 - 10 * seats);
    }
}

TEST(Initialize, TwoPlayersPicture)
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    EXPECT_EQ(rules::board_text(board), testkit::two_player_start_text());
}

TEST(Initialize, InvalidCountLeavesBoardAsItWas)
{
    int board[rules::kCells];
    rules::initialize(board, 6);
    // These two edits make the board differ from any fresh layout. Without them, an initialize
    // that wrongly laid out six players again would leave the same cells and go unnoticed.
    board[rules::cell_index(12, 8)] = 3;  // a game in progress
    board[rules::cell_index(12, 0)] = 0;
    int before[rules::kCells];
    std::copy(board, board + rules::kCells, before);
    for (int count : {0, 1, 5, 7, -1, -6, 100}) {
        rules::initialize(board, count);
        EXPECT_TRUE(std::equal(board, board + rules::kCells, before)) << "count " << count;
    }
    // On a board of zeros even the off-board marks would show. The board above already holds them,
    // so it could not reveal a call that writes only the -1 cells before it refuses the count.
    int zeros[rules::kCells] = {};
    rules::initialize(zeros, 5);
    EXPECT_TRUE(std::all_of(zeros, zeros + rules::kCells, [](int v) { return v == 0; }));
}

TEST(Initialize, ValidCountReplacesAGameInProgress)
{
    int board[rules::kCells];
    rules::initialize(board, 6);
    // Puts a piece in the middle and empties a home hole of seat 3. Going from six players to two
    // must also clear the triangles of seats 2, 3, 5 and 6, not just undo these edits.
    board[rules::cell_index(12, 8)] = 3;
    board[rules::cell_index(21, 9)] = 0;
    rules::initialize(board, 2);
    int fresh[rules::kCells];
    rules::initialize(fresh, 2);
    EXPECT_EQ(rules::board_text(board), rules::board_text(fresh));
}

TEST(Seats, PlayersAndPartners)
{
    int seats[rules::kSeats];
    // A fatal check, because the next line reads four entries of an array that nothing else has
    // filled.
    ASSERT_EQ(rules::seats_in_play(4, seats), 4);
    EXPECT_EQ(std::vector<int>(seats, seats + 4), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(rules::seats_in_play(5, seats), 0);
    EXPECT_TRUE(rules::seat_in_play(4, 5));
    EXPECT_FALSE(rules::seat_in_play(4, 3));
    EXPECT_FALSE(rules::seat_in_play(5, 1));
    EXPECT_FALSE(rules::seat_in_play(2, 0));
    // Partners sit three seats apart, so the relation goes both ways: 1 with 4, 2 with 5, 3 with
    // 6. The entries for 0 and 7 lie just outside the seats and give 0, the value check_win takes
    // as having no target.
    const int partner[] = {0, 4, 5, 6, 1, 2, 3, 0};
    for (int s = 0; s <= 7; ++s)
        EXPECT_EQ(rules::partner_seat(s), partner[s]) << s;
    EXPECT_EQ(rules::partner_seat(-1), 0);
}

}  // namespace

TEST(Initialize, SixPlayersPicture)
{
    int board[rules::kCells];
    rules::initialize(board, 6);
    const std::string rows = rules::board_text(board);
    // Each character is one column and each line one row, 25 characters wide, so x can be read off
    // as the position in the line. The trailing blanks are part of the expected text, and an
    // editor that strips them breaks the comparison.
    const std::string expected =
        "            1            \n"
        "           1 1           \n"
        "          1 1 1          \n"
        "         1 1 1 1         \n"
        "6 6 6 6 . . . . . 2 2 2 2\n"
        " 6 6 6 . . . . . . 2 2 2 \n"
        "  6 6 . . . . . . . 2 2  \n"
        "   6 . . . . . . . . 2   \n"
        "    . . . . . . . . .    \n"
        "   5 . . . . . . . . 3   \n"
        "  5 5 . . . . . . . 3 3  \n"
        " 5 5 5 . . . . . . 3 3 3 \n"
        "5 5 5 5 . . . . . 3 3 3 3\n"
        "         4 4 4 4         \n"
        "          4 4 4          \n"
        "           4 4           \n"
        "            4            \n";
    EXPECT_EQ(rows, expected) << rows;
}
