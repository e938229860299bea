// The tests' greedy player (greedy_player.h) never leaves another seat's piece boxed in inside
// its target: two positions in which it had walled the bot's last piece in for good (a game
// against the bot that never ended), and its test of a boxed-in piece held against the rules'
// own list of moves on random boards.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "testkit/board_fixtures.h"

namespace {

using rules::Cell;

// Seat 1's pieces on the cells given, one piece of seat 4 on `foreign`, nothing else.
void endgame(int board[rules::kCells], const std::vector<Cell> &ours, const Cell &foreign)
{
    rules::initialize(board, 2);
    for (int i = 0; i < rules::kCells; ++i)
        if (board[i] > 0)
            board[i] = rules::kEmpty;
    for (const Cell &c : ours)
        board[rules::cell_index(c.x, c.y)] = 1;
    board[rules::cell_index(foreign.x, foreign.y)] = 4;
}

TEST(GreedyPlayer, OpensAWallRoundAForeignPieceInItsTargetAndKeepsItOpen)
{
    struct Row {
        const char *name;
        std::vector<Cell> ours;
        Cell foreign;
    } rows[] = {
        {"boxed in beside the tip", {{16, 12}, {9, 13}, {11, 13}, {13, 13}, {15, 13}, {10, 14},
                                     {12, 14}, {14, 14}, {11, 15}, {12, 16}},
         {13, 15}},
        {"boxed in on the tip", {{14, 12}, {9, 13}, {11, 13}, {13, 13}, {15, 13}, {10, 14},
                                 {12, 14}, {14, 14}, {11, 15}, {13, 15}},
         {12, 16}},
    };
    for (const Row &row : rows) {
        int board[rules::kCells];
        endgame(board, row.ours, row.foreign);
        ASSERT_TRUE(rules::legal_moves_of_piece(board, row.foreign).empty()) << row.name;
        // Our moves, a few in a row (the other seat not moving): the wall opens at once and
        // stays open.
        for (int move = 0; move < 4; ++move) {
            rules::Path path;
            ASSERT_TRUE(bot::choose_move(board, 1, path)) << row.name;
            rules::apply_path(board, 1, path);
            EXPECT_FALSE(rules::legal_moves_of_piece(board, row.foreign).empty())
                << row.name << ", move " << move << "\n"
                << rules::board_text(board);
        }
    }
}

TEST(GreedyPlayer, ABoxedInPieceIsOneWithNoLegalMove)
{
    std::mt19937 rng(5);
    int boxed = 0, free = 0;
    for (int round = 0; round < 300; ++round) {
        int board[rules::kCells];
        // From sparse to nearly full, so that both kinds come often.
        const std::vector<Cell> pieces = testkit::random_board(board, rng, 20 + round % 100);
        for (const Cell &c : pieces) {
            const bool none = rules::legal_moves_of_piece(board, c).empty();
            ASSERT_EQ(bot::boxed_in(board, c.x, c.y), none)
                << rules::cell_text(c) << "\n" << rules::board_text(board);
            (none ? boxed : free) += 1;
        }
    }
    EXPECT_GT(boxed, 500);
    EXPECT_GT(free, 500);
}

}  // namespace
