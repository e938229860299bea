// One leg of a move: worked cases, and a second formulation over holes as an oracle.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "rules/board_text.h"
#include "rules/rules.h"
#include "testkit/board_fixtures.h"

namespace {

// One leg and the board it is tried on. The pieces listed are the only ones placed; the moving
// piece is left out, because check_move judges a leg without looking at its starting cell.
struct Leg {
    int fx, fy, tx, ty;
    std::vector<std::pair<int, int>> pieces;
    int expected;
};

// A jump needs its one piece exactly halfway. From (12,4) to (20,4) the middle is (16,4), so a
// piece there allows the leg, while a second one at (14,4) blocks it. The rows cover both
// directions along a row and all four diagonals, and then the near misses.
const Leg kLegs[] = {
    {12, 4, 14, 4, {}, rules::kStep},
    {12, 4, 10, 4, {}, rules::kStep},
    {12, 4, 13, 5, {}, rules::kStep},
    {12, 4, 11, 3, {}, rules::kStep},
    {12, 4, 16, 4, {{14, 4}}, rules::kJump},
    {12, 4, 20, 4, {{16, 4}}, rules::kJump},           // long jump over the middle of the line
    {12, 4, 20, 4, {{14, 4}, {16, 4}}, rules::kIllegal},
    {12, 4, 20, 4, {{16, 4}, {20, 4}}, rules::kIllegal},  // landing hole taken
    {12, 4, 18, 4, {{14, 4}}, rules::kIllegal},        // midpoint (15,4) is no hole
    {12, 4, 8, 4, {{10, 4}}, rules::kJump},
    {12, 4, 4, 4, {{8, 4}}, rules::kJump},
    {12, 4, 14, 6, {{13, 5}}, rules::kJump},
    {12, 4, 16, 8, {{14, 6}}, rules::kJump},
    {12, 4, 14, 2, {{13, 3}}, rules::kJump},
    {12, 4, 10, 2, {{11, 3}}, rules::kJump},
    {12, 4, 14, 6, {{13, 5}, {14, 6}}, rules::kIllegal},
    {12, 4, 12, 0, {{12, 2}}, rules::kIllegal},        // a column is no line
    {12, 4, 14, 2, {}, rules::kIllegal},               // two rows need a piece in the middle
    {20, 4, 12, 4, {{16, 4}}, rules::kJump},
    {20, 12, 12, 4, {{16, 8}}, rules::kJump},
    {12, 4, 16, 4, {}, rules::kIllegal},
    {16, 4, 12, 4, {}, rules::kIllegal},
    {12, 4, 14, 8, {}, rules::kIllegal},
    {12, 4, 16, 6, {}, rules::kIllegal},
    {12, 4, 12, 4, {}, rules::kIllegal},
    {12, 4, 12, 4, {{12, 4}}, rules::kIllegal},
    {14, 4, 16, 2, {{15, 3}}, rules::kJump},           // lands off-board: the caller never asks
    {12, 4, 14, 4, {{14, 4}}, rules::kIllegal},        // a target with a piece
};

TEST(CheckMove, WorkedLegs)
{
    for (const Leg &leg : kLegs) {
        int board[rules::kCells];
        rules::empty_board(board);
        for (auto [x, y] : leg.pieces)
            board[rules::cell_index(x, y)] = 3;
        EXPECT_EQ(rules::check_move(board, leg.fx, leg.fy, leg.tx, leg.ty), leg.expected)
            << "(" << leg.fx << "," << leg.fy << ") to (" << leg.tx << "," << leg.ty << ")\n"
            << rules::board_text(board);
    }
}

TEST(CheckMove, FromCellIsNeverRead)
{
    for (const Leg &leg : kLegs) {
        // When both ends are the same cell, writing a code there would also change the target,
        // which check_move does have to read.
        if (leg.fx == leg.tx && leg.fy == leg.ty)
            continue;
        // Off-board, empty and three different seats must all give the same answer. In a chain,
        // later legs start from holes that the unchanged board still shows as empty, so the result
        // must not hang on a piece being there.
        for (int from_code : {-1, 0, 1, 4, 6}) {
            int board[rules::kCells];
            rules::empty_board(board);
            for (auto [x, y] : leg.pieces)
                board[rules::cell_index(x, y)] = 2;
            // Written after the pieces, so the starting cell holds from_code whatever the row
            // lists.
            board[rules::cell_index(leg.fx, leg.fy)] = from_code;
            EXPECT_EQ(rules::check_move(board, leg.fx, leg.fy, leg.tx, leg.ty), leg.expected)
                << "from code " << from_code;
        }
    }
}

TEST(CheckMove, CellsOutsideTheGridReadNothing)
{
    // A heap board of exactly 425 cells: AddressSanitizer stops any read outside it.
    auto board = std::make_unique<int[]>(rules::kCells);
    rules::empty_board(board.get());
    // The first four lie one cell beyond each edge of the grid; the others are outside on both
    // axes or very far off.
    const int far[][2] = {{-1, 0}, {25, 0}, {0, -1}, {0, 17}, {-4, 4}, {29, 17}, {-100, -100},
                          {1000000, 3}, {12, 100000}};
    for (auto &c : far) {
        // The outside cell is tried as target, as start, and as the start of a leg two columns to
        // the right. For (-1,0) that last leg ends inside the grid at (1,0), so checking the
        // target alone would not be enough.
        EXPECT_EQ(rules::check_move(board.get(), 12, 8, c[0], c[1]), rules::kIllegal);
        EXPECT_EQ(rules::check_move(board.get(), c[0], c[1], 12, 8), rules::kIllegal);
        EXPECT_EQ(rules::check_move(board.get(), c[0], c[1], c[0] + 2, c[1]), rules::kIllegal);
    }
}

// The same rule said in terms of holes: a step to one of the six neighbours, or a jump along
// one direction over the only piece on the line, standing exactly halfway.
int oracle(const int board[rules::kCells], int fx, int fy, int tx, int ty)
{
    const int dirs[6][2] = {{2, 0}, {-2, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // Reads without a range check, so the callers below pass only cells that are holes or lie
    // between two holes.
    auto at = [&](int x, int y) { return board[rules::cell_index(x, y)]; };
    // Done first, so a taken target is refused for steps and jumps alike.
    if (at(tx, ty) != 0)
        return rules::kIllegal;
    for (auto &d : dirs) {
        if (fx + d[0] == tx && fy + d[1] == ty)
            return rules::kStep;
        // k is the distance to the middle in single steps, and the landing is twice as far.
        // Targets an odd number of steps away are thus met only by the step test above. From
        // (12,4) to (20,4) the direction is {2,0}, k is 2 and the middle is (16,4).
        for (int k = 1;; ++k) {
            const int mx = fx + k * d[0], my = fy + k * d[1];
            const int lx = fx + 2 * k * d[0], ly = fy + 2 * k * d[1];
            // Lines of holes have no gaps, so once a landing falls off the star no farther one can
            // be a hole. The test must come before at() reads the middle: from (24,4) along {2,0}
            // the first landing is (28,4), outside the grid.
            if (!rules::is_hole(lx, ly))
                break;
            if (lx != tx || ly != ty)
                continue;
            if (at(mx, my) <= 0)
                return rules::kIllegal;
            // Looks at the cells strictly between the ends except the middle. For k = 2 these are
            // j = 1 and j = 3; the target itself is already known to be empty.
            for (int j = 1; j < 2 * k; ++j)
                if (j != k && at(fx + j * d[0], fy + j * d[1]) > 0)
                    return rules::kIllegal;
            return rules::kJump;
        }
    }
    return rules::kIllegal;
}

TEST(CheckMove, AgreesWithHoleFormulationOnRandomBoards)
{
    std::vector<std::pair<int, int>> holes;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                holes.push_back({x, y});
    // Guards the loops below: with a hole missing, the comparison would still pass but cover fewer
    // legs.
    ASSERT_EQ(holes.size(), 121u);

    // The fixed seed repeats the same sequence of boards, so a failure can be reproduced.
    std::mt19937 rng(12345);
    int jumps = 0, steps = 0;
    for (int round = 0; round < 2000; ++round) {
        int board[rules::kCells];
        testkit::random_board(board, rng, 121 * (5 + round % 60) / 100);  // 5% to 64% of holes
        for (auto [fx, fy] : holes)
            for (auto [tx, ty] : holes) {
                const int got = rules::check_move(board, fx, fy, tx, ty);
                const int want = oracle(board, fx, fy, tx, ty);
                // FAIL leaves the test at the first mismatch. Each round compares 121 * 121 =
                // 14641 legs, and reporting every difference would bury the useful one.
                if (got != want) {
                    FAIL() << "(" << fx << "," << fy << ") to (" << tx << "," << ty
                           << "): check_move " << got << ", oracle " << want << "\n"
                           << rules::board_text(board);
                }
                jumps += got == rules::kJump;
                steps += got == rules::kStep;
            }
    }
    // Agreement means little if nearly every leg is illegal, so the boards have to produce plenty
    // of both legal kinds.
    EXPECT_GT(jumps, 10000) << "the boards must exercise jumps";
    EXPECT_GT(steps, 10000);
}

}  // namespace
