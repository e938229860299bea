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
#include <vector>

#include "engine/engine.h"
#include "engine/movegen.h"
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

// The jump landings on row 12 (x = 0, 2, ... 24) that seat 1's piece on 0,12 reaches with
// the given sight, seat 4's pieces on the row's holes listed in `others`.
std::set<int> row_landings(const std::vector<int> &others, engine::Sight sight)
{
    std::string row(25, ' ');
    for (int x = 0; x < 25; x += 2)
        row[static_cast<std::size_t>(x)] = '.';
    row[0] = '1';
    for (int x : others)
        row[static_cast<std::size_t>(x)] = '4';
    std::vector<std::string> rows;
    for (int y = 0; y < 17; ++y) {
        std::string line(25, ' ');
        const int width = y < 4 ? y + 1 : y < 9 ? 13 - (y - 4) : y < 13 ? 9 + (y - 8) : 17 - y;
        const int first = 12 - (width - 1);
        for (int i = 0; i < width; ++i)
            line[static_cast<std::size_t>(first + 2 * i)] = '.';
        rows.push_back(y == 12 ? row : line);
    }
    int board[rules::kCells];
    rules::board_from_text(board, rows);
    const engine::Position pos(board);
    std::vector<engine::Move> moves(engine::kMaxMoves);
    const int n = engine::generate_moves(pos, 1, moves.data(), sight);
    const engine::Star &s = engine::star();
    std::set<int> landings;
    for (int i = 0; i < n; ++i) {
        const int to = moves[static_cast<std::size_t>(i)].to;
        if (s.y[to] == 12 && s.x[to] > 2)  // past the step
            landings.insert(s.x[to]);
    }
    return landings;
}

// The easy level's sight: chains of at most max_legs jumps, over pieces at most max_reach holes
// away; no bound sees every move.
TEST(MoveGeneration, SightBoundsTheChainsAndTheHops)
{
    const std::vector<int> ladder = {2, 6, 10, 14, 18, 22};  // six jumps along the row
    EXPECT_EQ(row_landings(ladder, {}), (std::set<int>{4, 8, 12, 16, 20, 24}));
    EXPECT_EQ(row_landings(ladder, {3, 0}), (std::set<int>{4, 8, 12}));
    EXPECT_EQ(row_landings(ladder, {1, 0}), (std::set<int>{4}));
    const std::vector<int> far = {8};  // four holes away: the landing is 16,12
    EXPECT_EQ(row_landings(far, {}), (std::set<int>{16}));
    EXPECT_EQ(row_landings(far, {0, 4}), (std::set<int>{16}));
    EXPECT_EQ(row_landings(far, {0, 3}), (std::set<int>{}));
}

}  // namespace
