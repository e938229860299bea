// Legal moves against a second formulation: the holes check_path accepts when every known
// path is extended by every hole of the board, on prepared and on random positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "testkit/board_fixtures.h"

namespace {

std::vector<rules::Cell> all_holes()
{
    std::vector<rules::Cell> holes;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                holes.push_back({x, y});
    return holes;
}

// Every hole the piece reaches, found by offering check_path each known jump chain with every
// hole of the board appended, breadth first. Knows nothing of lines or distances.
std::map<int, rules::Path> oracle(const int board[rules::kCells], const rules::Cell &piece)
{
    static const std::vector<rules::Cell> holes = all_holes();
    const int seat = board[rules::cell_index(piece.x, piece.y)];
    std::map<int, rules::Path> reached;
    bool chained[rules::kCells] = {};  // landings a chain has been extended from
    std::vector<rules::Path> frontier{{piece}};
    std::string error;
    while (!frontier.empty()) {
        std::vector<rules::Path> next;
        for (const rules::Path &known : frontier)
            for (const rules::Cell &hole : holes) {
                rules::Path longer = known;
                longer.push_back(hole);
                if (!rules::check_path(board, seat, longer, error))
                    continue;
                const int index = rules::cell_index(hole.x, hole.y);
                reached.emplace(index, longer);
                const bool step = longer.size() == 2 &&
                                  rules::check_move(board, piece.x, piece.y, hole.x, hole.y) ==
                                      rules::kStep;
                if (!step && !chained[index]) {  // a step ends its move
                    chained[index] = true;
                    next.push_back(longer);
                }
            }
        frontier.swap(next);
    }
    return reached;
}

std::string cells_text(const std::vector<int> &indices)
{
    std::string out;
    for (int i : indices)
        out += " " + rules::cell_text({i / rules::kRows, i % rules::kRows});
    return out;
}

// The moves agree with the oracle: the same holes, each once, every path legal for the seat.
void expect_agrees(const int board[rules::kCells], const rules::Cell &piece,
                   const std::vector<rules::Path> &moves, const std::string &what)
{
    const int seat = board[rules::cell_index(piece.x, piece.y)];
    std::map<int, int> count;
    for (const rules::Path &path : moves) {
        std::string error;
        EXPECT_TRUE(rules::check_path(board, seat, path, error))
            << what << ": path to " << rules::cell_text(path.back()) << ": " << error;
        EXPECT_TRUE(path.front() == piece) << what;
        ++count[rules::cell_index(path.back().x, path.back().y)];
    }
    std::vector<int> got, want, twice;
    for (const auto &entry : count) {
        got.push_back(entry.first);
        if (entry.second > 1)
            twice.push_back(entry.first);
    }
    for (const auto &entry : oracle(board, piece))
        want.push_back(entry.first);
    EXPECT_EQ(cells_text(got), cells_text(want)) << what << "\n" << rules::board_text(board);
    EXPECT_EQ(cells_text(twice), "") << what << ": destinations listed more than once";
}

void prepare(int board[rules::kCells], const std::vector<std::pair<rules::Cell, int>> &pieces)
{
    rules::empty_board(board);
    for (const auto &p : pieces)
        board[rules::cell_index(p.first.x, p.first.y)] = p.second;
}

std::vector<rules::Cell> ends(const std::vector<rules::Path> &moves)
{
    std::vector<rules::Cell> out;
    for (const rules::Path &p : moves)
        out.push_back(p.back());
    return out;
}

bool contains(const std::vector<rules::Cell> &cells, const rules::Cell &cell)
{
    for (const rules::Cell &c : cells)
        if (c == cell)
            return true;
    return false;
}

}  // namespace

TEST(LegalMoves, PreparedPositions)
{
    struct Row {
        const char *name;
        std::vector<std::pair<rules::Cell, int>> pieces;
        rules::Cell piece;
        std::vector<rules::Cell> reached;      // among the destinations
        std::vector<rules::Cell> not_reached;  // not among them
        int count;                             // how many destinations; -1: not counted
    };
    const Row rows[] = {
        {"a lone piece steps to its six neighbours", {{{12, 8}, 1}}, {12, 8},
         {{14, 8}, {10, 8}, {13, 9}, {11, 9}, {13, 7}, {11, 7}}, {{16, 8}}, 6},
        {"a long jump over a piece three holes away", {{{4, 8}, 1}, {{10, 8}, 2}}, {4, 8},
         {{16, 8}}, {{12, 8}, {14, 8}}, 6},
        // (12,8) jumps over (13,9) to (14,10), over (15,9) to (16,8), and from there along
        // the row past its own starting cell over (10,8) to (4,8).
        {"the starting cell does not block a later leg",
         {{{12, 8}, 1}, {{13, 9}, 2}, {{15, 9}, 2}, {{10, 8}, 2}}, {12, 8},
         {{14, 10}, {16, 8}, {4, 8}}, {}, -1},
        // Without (10,8), (16,8) would have only the starting cell halfway to (8,8).
        {"the starting cell is no piece to jump",
         {{{12, 8}, 1}, {{13, 9}, 2}, {{15, 9}, 2}}, {12, 8},
         {{14, 10}, {16, 8}}, {{8, 8}, {12, 8}}, 7},
        {"a piece with no room moves nowhere",
         {{{12, 0}, 1}, {{11, 1}, 1}, {{13, 1}, 1}, {{10, 2}, 1}, {{14, 2}, 1}}, {12, 0},
         {}, {{12, 2}}, 0},
        // (12,8) reaches (16,8) over (14,8), and over (13,9) to (14,10) and on over (15,9).
        {"a hole many chains reach is listed once",
         {{{12, 8}, 1}, {{14, 8}, 2}, {{13, 9}, 3}, {{15, 9}, 4}}, {12, 8},
         {{16, 8}, {14, 10}}, {}, -1},
    };
    for (const Row &row : rows) {
        int board[rules::kCells];
        prepare(board, row.pieces);
        const std::vector<rules::Path> moves = rules::legal_moves_of_piece(board, row.piece);
        expect_agrees(board, row.piece, moves, row.name);
        const std::vector<rules::Cell> got = ends(moves);
        for (const rules::Cell &c : row.reached)
            EXPECT_TRUE(contains(got, c)) << row.name << ": " << rules::cell_text(c);
        for (const rules::Cell &c : row.not_reached)
            EXPECT_FALSE(contains(got, c)) << row.name << ": " << rules::cell_text(c);
        if (row.count >= 0) {
            EXPECT_EQ(static_cast<int>(got.size()), row.count) << row.name;
        }
    }
    // A one-jump path is the one given for (16,8): breadth first, shortest chain.
    int board[rules::kCells];
    prepare(board, rows[5].pieces);
    for (const rules::Path &p : rules::legal_moves_of_piece(board, {12, 8}))
        if (p.back() == rules::Cell{16, 8}) {
            EXPECT_EQ(p.size(), 2u);
        }
}

TEST(LegalMoves, NoPieceNoMoves)
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    for (const rules::Cell &cell : {rules::Cell{12, 8}, rules::Cell{0, 0}, rules::Cell{-1, 4},
                                    rules::Cell{25, 0}, rules::Cell{12, 17}, rules::Cell{3, -1000}})
        EXPECT_TRUE(rules::legal_moves_of_piece(board, cell).empty()) << rules::cell_text(cell);
}

TEST(LegalMoves, AgreeWithCheckPathOnRandomPositions)
{
    std::mt19937 rng(2024);
    size_t pieces = 0, destinations = 0, longest = 0;
    for (int round = 0; round < 240; ++round) {
        int board[rules::kCells];
        // 10% to 79% of the holes hold a piece.
        const std::vector<rules::Cell> occupied =
            testkit::random_board(board, rng, 121 * (10 + round % 70) / 100);
        // The oracle is slow: a few pieces of each position.
        for (int k = 0; k < 3 && !occupied.empty(); ++k) {
            const rules::Cell h = occupied[rng() % occupied.size()];
            const std::vector<rules::Path> moves = rules::legal_moves_of_piece(board, h);
            expect_agrees(board, h, moves, "round " + std::to_string(round) + " piece " +
                                               rules::cell_text(h));
            if (HasFailure())
                return;
            ++pieces;
            destinations += moves.size();
            for (const rules::Path &p : moves)
                longest = std::max(longest, p.size());
        }
    }
    EXPECT_EQ(pieces, 720u);
    EXPECT_GT(longest, 8u) << "the positions must exercise long chains";
    std::printf("%zu pieces, %zu destinations, longest path %zu cells\n", pieces, destinations,
                longest);
}

TEST(LegalMoves, OfASeatAreThoseOfItsPiecesInCellOrder)
{
    int board[rules::kCells];
    rules::initialize(board, 6);
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        std::vector<rules::Path> want;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (board[rules::cell_index(x, y)] == seat) {
                    const std::vector<rules::Path> piece = rules::legal_moves_of_piece(board, {x, y});
                    want.insert(want.end(), piece.begin(), piece.end());
                }
        const std::vector<rules::Path> got = rules::legal_moves_of_seat(board, seat);
        ASSERT_EQ(got.size(), want.size()) << "seat " << seat;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == want[i]) << "seat " << seat << " move " << i;
        // At the start only the front row can step out, and pieces jump over their fellows.
        EXPECT_FALSE(got.empty()) << "seat " << seat;
    }
    for (int nobody : {0, -1, 7})
        EXPECT_TRUE(rules::legal_moves_of_seat(board, nobody).empty()) << nobody;
}
