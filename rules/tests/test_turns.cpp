// Finish test and turn order.
#include <gtest/gtest.h>

#include <memory>

#include "rules/board_text.h"
#include "rules/rules.h"

namespace {

TEST(CheckWin, TargetTriangleDecides)
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    EXPECT_EQ(rules::check_win(board, 1), 0) << "all pieces still at home";

    // Swap the two armies: each seat now fills its target.
    for (int i = 0; i < rules::kCells; ++i)
        if (board[i] == 1 || board[i] == 4)
            board[i] = 5 - board[i];
    // Taking each value from 5 turns 1 into 4 and 4 into 1, so seat 1 now holds all ten holes of
    // triangle 4. Seat 2 has no pieces here, and its target, triangle 5, is empty.
    EXPECT_EQ(rules::check_win(board, 1), 1) << rules::board_text(board);
    EXPECT_EQ(rules::check_win(board, 4), 1);
    EXPECT_EQ(rules::check_win(board, 2), 0);

    board[rules::cell_index(12, 8)] = 1;  // an extra piece elsewhere changes nothing
    EXPECT_EQ(rules::check_win(board, 1), 1);
    // (12,16) is the tip of triangle 4. Emptying it leaves nine pieces of seat 1 in the target,
    // and check_win asks for exactly ten of the seat's own.
    board[rules::cell_index(12, 16)] = 0;
    EXPECT_EQ(rules::check_win(board, 1), 0) << "one empty hole in the target";
    board[rules::cell_index(12, 16)] = 4;
    EXPECT_EQ(rules::check_win(board, 1), 0) << "a partner's piece in the target";

    // Numbers that are no seat have no partner, and check_win stops there. Going on with target 0
    // would count cells outside the home triangles.
    for (int seat : {0, 7, -1, 100})
        EXPECT_EQ(rules::check_win(board, seat), 0) << seat;
}

TEST(CheckWin, EverySeatsTarget)
{
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        int board[rules::kCells];
        rules::empty_board(board);
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (rules::is_hole(x, y) && rules::home_seat(x, y) == rules::partner_seat(seat))
                    board[rules::cell_index(x, y)] = seat;
        EXPECT_EQ(rules::check_win(board, seat), 1) << seat << "\n" << rules::board_text(board);
    }
}

struct Turn {
    int count, current;
    std::initializer_list<int> finished;
    int expected;
};

// Seats are tried in turn order until one is unfinished. With six players, 3 passes over 4 and 5
// to reach 6. With two, (1 + 3) % 6 is 4; if 4 has finished, (4 + 3) % 6 leads back to 1, which
// plays again. When all have finished the answer is 0.
const Turn kTurns[] = {
    {2, 1, {}, 4}, {2, 4, {}, 1}, {2, 1, {4}, 1}, {2, 1, {1, 4}, 0},
    {3, 5, {}, 1}, {3, 1, {3}, 5}, {3, 3, {5, 1}, 3}, {3, 1, {}, 3}, {3, 3, {}, 5},
    {4, 2, {}, 4}, {4, 5, {}, 1}, {4, 5, {1}, 2}, {4, 4, {5, 1, 2}, 4}, {4, 1, {}, 2},
    {4, 4, {}, 5},
    {6, 6, {}, 1}, {6, 3, {4, 5}, 6}, {6, 1, {1, 2, 3, 4, 5, 6}, 0}, {6, 2, {}, 3},
    {5, 1, {}, 0}, {1, 1, {}, 0}, {0, 1, {}, 0}, {7, 1, {}, 0}, {-2, 1, {}, 0},
    {2, 3, {}, 0},  // a seat not in play: the successor of 3 is 0, whose flag is 0
};

TEST(NextPlayerNo, OrderAndSkips)
{
    for (const Turn &t : kTurns) {
        // Indexed by seat, with slot 0 left at 0 by every row. The row that starts from a seat not
        // in play depends on this.
        int win[rules::kSeats + 1] = {};
        for (int s : t.finished)
            win[s] = 1;
        EXPECT_EQ(rules::next_player_no(t.count, t.current, win), t.expected)
            << "count " << t.count << " from " << t.current;
    }
}

TEST(NextPlayerNo, CurrentSeatOutOfRangeReadsNoFlagOutside)
{
    // Flags on the heap with exactly 7 elements: AddressSanitizer catches a read past them.
    auto win = std::make_unique<int[]>(rules::kSeats + 1);
    // The flags are all zero, so no seat counts as finished. Without the range check, seat 7 with
    // two players would give (7 + 3) % 6 = 4 with no stray read, and only the expected 0 catches
    // that; seat -7 would index win[-4].
    for (int seat : {-1, -7, 7, 8, 12, 1000, -1000000})
        for (int count : {2, 3, 4, 6})
            EXPECT_EQ(rules::next_player_no(count, seat, win.get()), 0) << seat;
}

}  // namespace
