// Move generation against a second formulation built on rules::check_move alone, on random
// positions: the same destinations per piece, none twice, every path accepted by the rules.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "rules/board_text.h"

namespace {

using Destinations = std::map<std::pair<int, int>, std::set<std::pair<int, int>>>;

// Breadth-first over every hole of the grid as the next landing, judged by check_move on a
// board without the moving piece; steps only as the first and only leg.
Destinations oracle(const int board[rules::kCells], int seat)
{
    Destinations all;
    for (int x = 0; x < rules::kColumns; ++x) {
        for (int y = 0; y < rules::kRows; ++y) {
            if (board[rules::cell_index(x, y)] != seat)
                continue;
            int judged[rules::kCells];
            std::copy(board, board + rules::kCells, judged);
            judged[rules::cell_index(x, y)] = rules::kEmpty;
            std::set<std::pair<int, int>> &reach = all[{x, y}];
            std::map<std::pair<int, int>, int> legs{{{x, y}, 0}};
            std::vector<std::pair<int, int>> frontier{{x, y}};
            for (std::size_t i = 0; i < frontier.size(); ++i) {
                const auto [fx, fy] = frontier[i];
                for (int tx = 0; tx < rules::kColumns; ++tx) {
                    for (int ty = 0; ty < rules::kRows; ++ty) {
                        if (!rules::is_hole(tx, ty) || board[rules::cell_index(tx, ty)] != rules::kEmpty)
                            continue;
                        const int leg = rules::check_move(judged, fx, fy, tx, ty);
                        if (leg == rules::kStep && i == 0)
                            reach.insert({tx, ty});
                        if (leg != rules::kJump || legs.count({tx, ty}) ||
                            legs[{fx, fy}] == rules::kMaxPathCells - 1)
                            continue;
                        legs[{tx, ty}] = legs[{fx, fy}] + 1;
                        reach.insert({tx, ty});
                        frontier.push_back({tx, ty});
                    }
                }
            }
        }
    }
    return all;
}

void random_board(int board[rules::kCells], std::mt19937 &rng, int pieces)
{
    rules::empty_board(board);
    std::vector<int> holes;
    for (int i = 0; i < rules::kCells; ++i)
        if (board[i] == rules::kEmpty)
            holes.push_back(i);
    std::shuffle(holes.begin(), holes.end(), rng);
    for (int i = 0; i < pieces; ++i)
        board[holes[static_cast<std::size_t>(i)]] = 1 + static_cast<int>(rng() % 6);
}

void expect_same_moves(const int board[rules::kCells], int seat)
{
    const Destinations expected = oracle(board, seat);
    Destinations got;
    for (const auto &[from, to] : expected)
        got[from];
    for (const rules::Path &path : engine::legal_moves(board, seat)) {
        std::string error;
        ASSERT_TRUE(rules::check_path(board, seat, path, error))
            << error << "\n" << rules::board_text(board);
        const auto from = std::make_pair(path.front().x, path.front().y);
        const auto to = std::make_pair(path.back().x, path.back().y);
        EXPECT_TRUE(got[from].insert(to).second)
            << "destination " << rules::cell_text(path.back()) << " twice for "
            << rules::cell_text(path.front()) << "\n" << rules::board_text(board);
    }
    EXPECT_EQ(got, expected) << "seat " << seat << "\n" << rules::board_text(board);
}

TEST(MoveGeneration, MatchesCheckMoveOnRandomPositions)
{
    std::mt19937 rng(20240611);
    // Sparse boards make long hops, crowded ones long chains and dead ends.
    for (int pieces : {6, 12, 20, 30, 40, 50, 60, 75, 90}) {
        for (int round = 0; round < 3; ++round) {
            int board[rules::kCells];
            random_board(board, rng, pieces);
            for (int seat = 1; seat <= rules::kSeats; ++seat)
                expect_same_moves(board, seat);
        }
    }
}

TEST(MoveGeneration, StartingLayoutsAndAChainThroughTheStartingHole)
{
    for (int count : {2, 3, 4, 6}) {
        int board[rules::kCells];
        rules::initialize(board, count);
        int seats[rules::kSeats];
        const int n = rules::seats_in_play(count, seats);
        for (int i = 0; i < n; ++i)
            expect_same_moves(board, seats[i]);
    }
    // (12,4) jumps to (14,6) and (16,4), from where the long hop over (10,4) passes the
    // starting hole to land on (4,4): the piece that left does not block its own way.
    int board[rules::kCells];
    rules::empty_board(board);
    for (auto [x, y, seat] : {std::tuple{12, 4, 1}, {13, 5, 4}, {15, 5, 4}, {10, 4, 4}})
        board[rules::cell_index(x, y)] = seat;
    bool found = false;
    for (const rules::Path &path : engine::legal_moves(board, 1))
        found = found || (path.back() == rules::Cell{4, 4});
    EXPECT_TRUE(found) << rules::board_text(board);
    expect_same_moves(board, 1);
}

}  // namespace
