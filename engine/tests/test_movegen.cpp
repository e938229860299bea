// The engine's move generation against the rules' own legal moves of a seat, on random
// positions and the starting layouts: the same destinations per piece, none twice, every path
// accepted by check_path.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "testkit/board_fixtures.h"

namespace {

using Square = std::pair<int, int>;
using Destinations = std::map<Square, std::set<Square>>;

Square square(const rules::Cell &cell) { return {cell.x, cell.y}; }

void expect_same_moves(const int board[rules::kCells], int seat)
{
    Destinations expected;
    for (const rules::Path &path : rules::legal_moves_of_seat(board, seat))
        expected[square(path.front())].insert(square(path.back()));
    Destinations got;
    for (const rules::Path &path : engine::legal_moves(board, seat)) {
        std::string error;
        ASSERT_TRUE(rules::check_path(board, seat, path, error))
            << error << "\n" << rules::board_text(board);
        EXPECT_TRUE(got[square(path.front())].insert(square(path.back())).second)
            << "destination " << rules::cell_text(path.back()) << " twice for "
            << rules::cell_text(path.front()) << "\n" << rules::board_text(board);
    }
    EXPECT_EQ(got, expected) << "seat " << seat << "\n" << rules::board_text(board);
}

TEST(MoveGeneration, MatchesTheRulesOnRandomPositions)
{
    std::mt19937 rng(20240611);
    // Sparse boards make long hops, crowded ones long chains and dead ends.
    for (int pieces : {6, 12, 20, 30, 40, 50, 60, 75, 90, 110}) {
        for (int round = 0; round < 8; ++round) {
            int board[rules::kCells];
            testkit::random_board(board, rng, pieces);
            for (int seat = 1; seat <= rules::kSeats; ++seat)
                expect_same_moves(board, seat);
        }
    }
}

TEST(MoveGeneration, MatchesTheRulesOnStartingLayouts)
{
    for (int count : {2, 3, 4, 6}) {
        int board[rules::kCells];
        rules::initialize(board, count);
        int seats[rules::kSeats];
        const int n = rules::seats_in_play(count, seats);
        for (int i = 0; i < n; ++i)
            expect_same_moves(board, seats[i]);
    }
}

}  // namespace
