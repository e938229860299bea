// The move entry without a display: tables of presses and the exact drawing operations they
// give, New Game, whole moves from elsewhere, and a shadow of the board window that random
// play must keep equal to what the game holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "play/move_entry.h"
#include "testkit/board_fixtures.h"

namespace {

using rules::Cell;
using play::Result;

// Cells are joined by single spaces, so the start alone reads "9,3", a step "9,3 8,4" and an empty
// path "". The tables below compare held and made paths in this form.
std::string path_text(const rules::Path &path)
{
    std::string out;
    for (const Cell &c : path)
        out += (out.empty() ? "" : " ") + rules::cell_text(c);
    return out;
}

// The enum value is the index, so the names must stand in the order in which Result declares its
// values, and a new value needs its name at the same place.
const char *result_name(Result r)
{
    static const char *const names[] = {"ignored", "selected", "cancelled", "cut back",
                                        "added",   "shown",    "refused",   "moved",
                                        "new game", "no game", "restored"};
    return names[static_cast<int>(r)];
}

// A two-player game with pieces placed on top of the starting layout.
play::Game two_players(const std::vector<std::pair<Cell, int>> &placed = {})
{
    // The layout comes first, so that a placed piece replaces whatever the layout has on that
    // cell. The drawing operations of both calls are dropped: a test sees only the operations of
    // the calls it makes itself.
    play::Game game;
    play::new_game(game, 2);
    for (const auto &p : placed)
        play::set_cell(game, p.first, p.second);
    return game;
}

// Seat 1 from (11,3) can jump to (13,5), (15,7) and (17,9) over three seat-4 pieces.
const std::vector<std::pair<Cell, int>> kJumpLane = {{{12, 4}, 4}, {{14, 6}, 4}, {{16, 8}, 4}};

// One press after others, in a prepared two-player game, and what it must give. With the
// marks of where a piece can go, the presses before it are entered without them and the marks
// turned on after (with them on, a marked hole would make the move at once).
struct PressRow {
    const char *name;
    std::vector<std::pair<Cell, int>> placed;  // on a two-player layout
    std::vector<Cell> before;                  // presses that lead up to the one judged
    Cell press;
    Result result;
    // One operation a line, in the order in which they must be drawn. An empty string means that
    // nothing may be drawn, as for a refused press.
    std::string ops;
    // An empty string means that no piece is selected any more, which is so after a cancelled
    // press and after a move made.
    const char *path;  // held afterwards
};

// Each row gets a game of its own, so a row depends on nothing but its own pieces and presses. The
// result, the operations and the path are checked apart from each other, and a failure in one row
// does not stop the others.
void expect_presses(const std::vector<PressRow> &rows, bool destinations)
{
    for (const PressRow &row : rows) {
        play::Game game = two_players(row.placed);
        for (const Cell &c : row.before)
            play::press(game, c.x, c.y);
        // This has to come after the leading presses. In the jump lane, with the marks on already,
        // pressing (13,5) after (11,3) would make that jump at once, and there would be no entered
        // path left to judge.
        play::set_show_destinations(game, destinations);
        const play::Outcome out = play::press(game, row.press.x, row.press.y);
        // The names are compared instead of the values, so a failure prints words such as "cut
        // back" and not a bare number.
        EXPECT_STREQ(result_name(out.result), result_name(row.result)) << row.name;
        EXPECT_EQ(play::ops_text(out.ops), row.ops) << row.name;
        EXPECT_EQ(path_text(game.path), row.path) << row.name;
        // A made move takes the piece off its start, so marks kept from before it would belong to
        // a piece that is no longer there.
        if (out.result == Result::kMoved) {
            EXPECT_TRUE(game.destinations.empty()) << row.name;
        }
    }
}

}  // namespace

// ---- one press, its operations and what it leaves ----

TEST(MoveEntry, PressesAndTheirOperations)
{
    // Neighbours on a diagonal differ by one in x and y, and neighbours in a row by two in x. So
    // (9,3) to (8,4) is a step, and (11,3) to (13,5) jumps the piece on (12,4). The operations
    // take the old marks off before drawing new ones. The number after an erased cell is the piece
    // to show there again: "erase 9,3 1" brings back seat 1's piece, "erase 8,4 0" leaves an empty
    // hole.
    const std::vector<PressRow> rows = {
        {"select a piece", {}, {}, {9, 3}, Result::kSelected,
         "frame 9,3\nnumber 1 9,3\n", "9,3"},
        {"the selected piece again", {}, {{9, 3}}, {9, 3}, Result::kSelected,
         "erase 9,3 1\nframe 9,3\nnumber 1 9,3\n", "9,3"},
        {"another piece of the seat", {}, {{9, 3}}, {11, 3}, Result::kSelected,
         "erase 9,3 1\nframe 11,3\nnumber 1 11,3\n", "11,3"},
        {"an empty hole with nothing selected", {}, {}, {8, 4}, Result::kIgnored, "", ""},
        {"a step", {}, {{9, 3}}, {8, 4}, Result::kAdded,
         "erase 9,3 1\nnumber 1 9,3\nnumber 2 8,4\nframe 8,4\n", "9,3 8,4"},
        {"the step made on a second press", {}, {{9, 3}, {8, 4}}, {8, 4}, Result::kMoved,
         "erase 9,3 1\nerase 8,4 0\nmove 1 9,3 8,4\nturn 4\n", ""},
        {"a second step cancels", {}, {{9, 3}, {8, 4}}, {7, 5}, Result::kCancelled,
         "erase 9,3 1\nerase 8,4 0\n", ""},
        {"a jump after a step cancels", {{{10, 4}, 4}}, {{9, 3}, {8, 4}}, {12, 4},
         Result::kCancelled, "erase 9,3 1\nerase 8,4 0\n", ""},
        {"a jump", kJumpLane, {{11, 3}}, {13, 5}, Result::kAdded,
         "erase 11,3 1\nnumber 1 11,3\nnumber 2 13,5\nframe 13,5\n", "11,3 13,5"},
        {"a third jump", kJumpLane, {{11, 3}, {13, 5}, {15, 7}}, {17, 9}, Result::kAdded,
         "erase 11,3 1\nerase 13,5 0\nerase 15,7 0\nnumber 1 11,3\nnumber 2 13,5\n"
         "number 3 15,7\nnumber 4 17,9\nframe 17,9\n",
         "11,3 13,5 15,7 17,9"},
        {"cut back to an earlier cell", kJumpLane, {{11, 3}, {13, 5}, {15, 7}, {17, 9}}, {13, 5},
         Result::kCutBack,
         "erase 11,3 1\nerase 13,5 0\nerase 15,7 0\nerase 17,9 0\nnumber 1 11,3\n"
         "number 2 13,5\nframe 13,5\n",
         "11,3 13,5"},
        {"three jumps made leg by leg", kJumpLane, {{11, 3}, {13, 5}, {15, 7}, {17, 9}}, {17, 9},
         Result::kMoved,
         "erase 11,3 1\nerase 13,5 0\nerase 15,7 0\nerase 17,9 0\nmove 1 11,3 13,5\n"
         "move 1 13,5 15,7\nmove 1 15,7 17,9\nturn 4\n",
         ""},
        {"a step after a jump cancels", kJumpLane, {{11, 3}, {13, 5}}, {15, 5},
         Result::kCancelled, "erase 11,3 1\nerase 13,5 0\n", ""},
        {"the start of a jump path selects afresh", kJumpLane, {{11, 3}, {13, 5}, {15, 7}},
         {11, 3}, Result::kSelected,
         "erase 11,3 1\nerase 13,5 0\nerase 15,7 0\nframe 11,3\nnumber 1 11,3\n", "11,3"},
        {"an illegal hole keeps path and marks", kJumpLane, {{11, 3}, {13, 5}, {15, 7}}, {12, 8},
         Result::kRefused, "", "11,3 13,5 15,7"},
        {"an illegal first leg keeps the piece", kJumpLane, {{11, 3}}, {12, 8}, Result::kRefused,
         "", "11,3"},
        {"another seat's piece cancels", kJumpLane, {{11, 3}, {13, 5}}, {12, 4},
         Result::kCancelled, "erase 11,3 1\nerase 13,5 0\n", ""},
        {"an off-board cell cancels", kJumpLane, {{11, 3}, {13, 5}}, {0, 0}, Result::kCancelled,
         "erase 11,3 1\nerase 13,5 0\n", ""},
        {"a press left of the grid cancels", kJumpLane, {{11, 3}, {13, 5}}, {-4, 0},
         Result::kCancelled, "erase 11,3 1\nerase 13,5 0\n", ""},
        // (11,17) would alias (12,0) if the cell were looked up.
        {"a press in row 17 cancels", kJumpLane, {{11, 3}}, {11, 17}, Result::kCancelled,
         "erase 11,3 1\n", ""},
        {"beyond the grid with nothing selected", {}, {}, {29, 17}, Result::kCancelled, "", ""},
        {"after a move the other seat's piece is no selection", {}, {{9, 3}, {8, 4}, {8, 4}},
         {12, 0}, Result::kCancelled, "", ""},
        {"after a move the next seat selects", {}, {{9, 3}, {8, 4}, {8, 4}}, {12, 16},
         Result::kSelected, "frame 12,16\nnumber 1 12,16\n", "12,16"},
        // (10,6) starts; its own cell is halfway from (14,6) to (6,6): no piece to jump.
        {"the moving piece is no piece to jump", {{{10, 6}, 1}, {{11, 7}, 4}, {{13, 7}, 4}},
         {{10, 6}, {12, 8}, {14, 6}}, {6, 6}, Result::kRefused, "", "10,6 12,8 14,6"},
        // From (14,6) over (8,6) to (2,6), the line passes the starting cell (10,6).
        {"the moving piece is not in the way",
         {{{10, 6}, 1}, {{11, 7}, 4}, {{13, 7}, 4}, {{8, 6}, 4}}, {{10, 6}, {12, 8}, {14, 6}},
         {2, 6}, Result::kAdded,
         "erase 10,6 1\nerase 12,8 0\nerase 14,6 0\nnumber 1 10,6\nnumber 2 12,8\n"
         "number 3 14,6\nnumber 4 2,6\nframe 2,6\n",
         "10,6 12,8 14,6 2,6"},
    };
    // The marks stay off here, so a move is made only by pressing the last cell of the path a
    // second time.
    expect_presses(rows, false);
}

TEST(MoveEntry, AMoveMovesThePieceAndHandsTheTurnOn)
{
    play::Game game = two_players(kJumpLane);
    // The expected board is the one before the move with two cells changed. The three seat-4
    // pieces that are jumped over stay where they are, so a jump that took a piece off would show
    // as a difference.
    int after[rules::kCells];
    std::copy(game.board, game.board + rules::kCells, after);
    after[rules::cell_index(11, 3)] = rules::kEmpty;
    after[rules::cell_index(17, 9)] = 1;
    // The first press selects the piece and the next three add one jump each. The board changes
    // only with the fifth press, on (17,9) again.
    for (const Cell &c : {Cell{11, 3}, Cell{13, 5}, Cell{15, 7}, Cell{17, 9}})
        play::press(game, c.x, c.y);
    const play::Outcome out = play::press(game, 17, 9);
    ASSERT_EQ(out.result, Result::kMoved);
    EXPECT_EQ(path_text(out.moved), "11,3 13,5 15,7 17,9");
    // The mover is told apart from the next seat because the game itself has already gone on to
    // seat 4 when the outcome is returned.
    EXPECT_EQ(out.mover, 1);
    EXPECT_FALSE(out.finished);
    EXPECT_EQ(out.next, 4);
    EXPECT_EQ(rules::board_text(game.board), rules::board_text(after));
    EXPECT_EQ(game.current_player_no, 4);
    // Both numbers go on together. A press counts only while they name the same playing seat, as
    // the rows of the next test show, so seat 4 could not enter a move here if the local one
    // stayed behind.
    EXPECT_EQ(game.local_player_no, 4);
    EXPECT_TRUE(game.path.empty());
}

TEST(MoveEntry, TheTurnGuardRefusesEveryPressWithoutAGameOrAfterIt)
{
    struct Row {
        const char *name;
        int current, local;
    };
    // Equal numbers are not enough: "game over" has 0 in both and "no seat" has 7 in both, and
    // both must be turned away. "Another screen's turn" has a real seat on turn, but not the local
    // one.
    const Row rows[] = {
        {"no game", -1, 0}, {"game over", 0, 0}, {"another screen's turn", 4, 1},
        {"no seat", 7, 7},
    };
    for (const Row &row : rows) {
        play::Game game = two_players();
        game.current_player_no = row.current;
        game.local_player_no = row.local;
        const std::string board = rules::board_text(game.board);
        // One cell of each kind: a piece of seat 1, a piece of seat 4, an empty hole, a cell off
        // the board and one outside the grid. The last two would cancel during a game, so getting
        // "ignored" for them shows that the turn is looked at before the cell.
        for (const Cell &c : {Cell{12, 0}, Cell{12, 16}, Cell{12, 8}, Cell{0, 0}, Cell{-4, 17}}) {
            const play::Outcome out = play::press(game, c.x, c.y);
            EXPECT_EQ(out.result, Result::kIgnored) << row.name;
            EXPECT_TRUE(out.ops.empty()) << row.name;
        }
        EXPECT_EQ(rules::board_text(game.board), board) << row.name;
        EXPECT_TRUE(game.path.empty()) << row.name;
    }
    // At start-up seat 1 is to move on a board of zeros: every press meets an empty hole.
    play::Game start;
    // Even (0,0), which is no hole, is ignored here and not cancelled: before the first New Game
    // it holds 0 like an empty hole, since nothing has yet marked the cells off the board.
    for (const Cell &c : {Cell{12, 0}, Cell{12, 8}, Cell{0, 0}})
        EXPECT_EQ(play::press(start, c.x, c.y).result, Result::kIgnored);
}

// The path has an upper bound of 29 cells. The lane offers 31, so the press after the last allowed
// one is still on the lane and is refused for the length.
TEST(MoveEntry, ThePathHoldsTwentyNineCellsAndNumbersThemAll)
{
    play::Game game;
    play::new_game(game, 6);
    // The snake's holes empty, every other hole a seat-2 piece.
    const rules::Path lane = testkit::snake();
    ASSERT_EQ(lane.size(), 31u);
    // Everything is filled first, then the lane is emptied and its first hole given to seat 1. The
    // order matters, because the lane's own holes are among those filled here.
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                play::set_cell(game, {x, y}, 2);
    for (const Cell &c : lane)
        play::set_cell(game, c, rules::kEmpty);
    play::set_cell(game, lane[0], 1);
    play::Outcome out;
    // The first press selects the piece on the lane's start and the other 28 each add a leg. Only
    // the outcome of the last one is kept, for the check of its final two operations.
    for (size_t i = 0; i < 29; ++i)
        out = play::press(game, lane[i].x, lane[i].y);
    ASSERT_EQ(game.path.size(), 29u);
    // The model numbers every cell; the view has pictures only up to 24.
    ASSERT_GE(out.ops.size(), 2u);
    // The number of the newest cell and then its frame come last, after the numbers of the cells
    // before it. Comparing these two alone keeps the expected text short.
    EXPECT_EQ(play::ops_text({out.ops[out.ops.size() - 2], out.ops.back()}),
              "number 29 " + rules::cell_text(lane[28]) + "\nframe " + rules::cell_text(lane[28]) +
                  "\n");
    out = play::press(game, lane[29].x, lane[29].y);
    EXPECT_EQ(out.result, Result::kRefused) << "a 30th cell";
    EXPECT_TRUE(out.ops.empty());
    EXPECT_EQ(game.path.size(), 29u);
    // The refused press must not have hurt the path: the last cell held is still lane[28], and
    // pressing it makes the move.
    out = play::press(game, lane[28].x, lane[28].y);
    ASSERT_EQ(out.result, Result::kMoved);
    int moves = 0;
    for (const play::Op &o : out.ops)
        moves += o.kind == play::Op::kMove;
    // A path of 29 cells has 28 legs, and each leg is drawn as a move of its own, so that the
    // piece is seen going along the path.
    EXPECT_EQ(moves, 28);
    // The piece must stand on the 29th cell and on no other cell of the path. A leg that left a
    // copy behind would show here with its index.
    for (size_t i = 0; i < 29; ++i)
        EXPECT_EQ(game.board[rules::cell_index(lane[i].x, lane[i].y)], i == 28 ? 1 : 0) << i;
    // With six players seat 2 follows seat 1, while the two-player games above go from seat 1 to
    // seat 4.
    EXPECT_EQ(game.current_player_no, 2);
}

// The board is built so that each seat is one step away from finishing, which lets a few presses
// reach both finishes and the turn between them.
TEST(MoveEntry, AFinishedSeatIsPassedOverAndTheLastFinishEndsTheGame)
{
    play::Game game = two_players();
    // The starting pieces have to go first. Left standing, they would keep the homes from being
    // filled by the opposite seat and would add to the pieces placed below.
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (game.board[rules::cell_index(x, y)] > 0)
                play::set_cell(game, {x, y}, rules::kEmpty);
    // Seat 1 fills seat 4's home but for (9,13); seat 4 fills seat 1's but for (11,3).
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            if (rules::home_seat(x, y) == 4 && !(x == 9 && y == 13))
                play::set_cell(game, {x, y}, 1);
            if (rules::home_seat(x, y) == 1 && !(x == 11 && y == 3))
                play::set_cell(game, {x, y}, 4);
        }
    // The last piece of each seat stands next to the one hole left open for it: (8,12) is a step
    // from (9,13), and (10,4) a step from (11,3).
    play::set_cell(game, {8, 12}, 1);
    play::set_cell(game, {10, 4}, 4);

    play::press(game, 8, 12);
    play::press(game, 9, 13);
    play::Outcome out = play::press(game, 9, 13);
    EXPECT_TRUE(out.finished);
    // This is a flag and not a place in the ranking: seat 4 finishes second below and gets 1 as
    // well.
    EXPECT_EQ(game.win[1], 1);
    EXPECT_EQ(out.next, 4);
    EXPECT_EQ(play::ops_text(out.ops), "erase 8,12 1\nerase 9,13 0\nmove 1 8,12 9,13\nturn 4\n");

    // Seat 4 steps away from its open hole on purpose. It does not finish, so the turn has to be
    // handed on, and with seat 1 passed over it comes back to seat 4.
    play::press(game, 10, 4);
    play::press(game, 9, 5);
    out = play::press(game, 9, 5);
    EXPECT_FALSE(out.finished);
    EXPECT_EQ(out.next, 4) << "seat 1 has finished and is passed over";
    EXPECT_EQ(play::ops_text(out.ops), "erase 10,4 4\nerase 9,5 0\nmove 4 10,4 9,5\nturn 4\n");

    // The first three presses select (9,5), step back to (10,4) and make that move. The turn comes
    // to seat 4 again, so the fourth selects (10,4) and the fifth adds (11,3); the press after the
    // loop makes the finishing move.
    for (const Cell &c : {Cell{9, 5}, Cell{10, 4}, Cell{10, 4}, Cell{10, 4}, Cell{11, 3}})
        play::press(game, c.x, c.y);
    out = play::press(game, 11, 3);
    ASSERT_EQ(out.result, Result::kMoved);
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(out.next, 0);
    EXPECT_EQ(play::ops_text(out.ops), "erase 10,4 4\nerase 11,3 0\nmove 4 10,4 11,3\n")
        << "no turn picture once every seat has finished";
    EXPECT_EQ(game.win[4], 1);
    // Zero stands for a finished game, unlike the -1 that an invalid player count leaves, and it
    // is a state in which presses are ignored.
    EXPECT_EQ(game.current_player_no, 0);
    EXPECT_EQ(game.local_player_no, 0);
    // (11,3) holds a piece of the seat that moved last, and even that can no longer be selected.
    for (const Cell &c : {Cell{11, 3}, Cell{12, 16}, Cell{12, 8}})
        EXPECT_EQ(play::press(game, c.x, c.y).result, Result::kIgnored);
}

// ---- New Game ----

TEST(NewGame, AValidCountLaysOutClearsAndShowsSeatOne)
{
    // The old game has six players whatever the new count is, so there are pieces to take away on
    // every arm of the board, including those of seats that the new game does not use.
    for (int count : {2, 3, 4, 6}) {
        play::Game game;
        play::new_game(game, 6);
        // A finish from the old game is planted, so that a New Game which forgot to reset the
        // flags would be caught by the loop over them below.
        game.win[3] = 1;
        play::press(game, 11, 3);  // a path in progress, its marks on an empty hole too
        play::press(game, 12, 4);
        ASSERT_EQ(game.path.size(), 2u);

        const play::Outcome out = play::new_game(game, count);
        EXPECT_EQ(out.result, Result::kNewGame);
        int layout[rules::kCells];
        // The expected board comes from the rules directly, so this test checks that New Game uses
        // the layout, and not what the layout is.
        rules::initialize(layout, count);
        EXPECT_EQ(rules::board_text(game.board), rules::board_text(layout)) << count;
        EXPECT_EQ(game.current_player_no, 1);
        EXPECT_EQ(game.local_player_no, 1);
        EXPECT_EQ(game.total_no_of_player, count);
        EXPECT_TRUE(game.path.empty());
        for (int s = 0; s <= rules::kSeats; ++s)
            EXPECT_EQ(game.win[s], 0) << count;

        // The marks go first, then every piece of the old game, then every piece of the new
        // one, cell by cell column by column, and seat 1's turn picture last.
        play::Ops want = {{play::Op::kErase, {11, 3}, {}, 1}, {play::Op::kErase, {12, 4}, {}, 0}};
        int six[rules::kCells];
        // The path to (12,4) was entered but not made, so the board still held the untouched
        // six-player layout when New Game was called. That layout therefore says which pieces must
        // be removed.
        rules::initialize(six, 6);
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (six[rules::cell_index(x, y)] > 0)
                    want.push_back({play::Op::kRemove, {x, y}, {}, 0});
        // Pieces are put back even where the old game had the same piece on the same cell: the
        // whole old board is cleared first and nothing is spared by comparing the two.
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (layout[rules::cell_index(x, y)] > 0)
                    want.push_back({play::Op::kPut, {x, y}, {}, layout[rules::cell_index(x, y)]});
        want.push_back({play::Op::kTurn, {}, {}, 1});
        EXPECT_EQ(play::ops_text(out.ops), play::ops_text(want)) << count;
    }
}

TEST(NewGame, AnyOtherCountLeavesNoGameAndNoPiece)
{
    // One and five lie next to valid counts or between them, and the others lie outside the range
    // on both sides. None may fall back to a game with another number of players.
    for (int count : {0, 1, 5, 7, -2, 99999}) {
        play::Game game;
        play::new_game(game, 4);
        play::press(game, 11, 3);
        const play::Outcome out = play::new_game(game, count);
        EXPECT_EQ(out.result, Result::kNoGame) << count;
        // Only taking away is allowed: a piece put down or a turn picture would show a game that
        // does not exist.
        for (const play::Op &o : out.ops)
            EXPECT_TRUE(o.kind == play::Op::kErase || o.kind == play::Op::kRemove)
                << count << ": " << play::ops_text({o});
        ASSERT_FALSE(out.ops.empty());
        // The selection's marks go before the pieces, with seat 1's piece shown again for the
        // moment, since the piece itself is removed by a later operation.
        EXPECT_EQ(play::ops_text({out.ops.front()}), "erase 11,3 1\n") << count;
        int holes_only[rules::kCells];
        rules::empty_board(holes_only);  // the off-board cells of the earlier game stay
        EXPECT_EQ(rules::board_text(game.board), rules::board_text(holes_only)) << count;
        EXPECT_EQ(game.current_player_no, -1);
        EXPECT_EQ(game.local_player_no, 0);
        // The count that was refused is kept as it was given. A valid total is therefore no sign
        // of a running game by itself; the seat on turn, -1 here, is.
        EXPECT_EQ(game.total_no_of_player, count);
        EXPECT_TRUE(game.path.empty());
        EXPECT_EQ(play::press(game, 12, 8).result, Result::kIgnored);
        // A valid count afterwards starts normally.
        EXPECT_EQ(play::new_game(game, 2).result, Result::kNewGame);
    }
    // Before any game the board holds zeros, and an invalid count leaves them so.
    play::Game start;
    // With no pieces and no marks there is nothing to take away. The zeros matter too: the cells
    // off the board do not become -1, although an invalid count after a real game leaves them so.
    EXPECT_TRUE(play::new_game(start, 5).ops.empty());
    for (int v : start.board)
        ASSERT_EQ(v, 0);
}

// ---- whole moves from elsewhere ----

TEST(WholeMoves, AMoveFromElsewhereDrawsAsAnEnteredOneWithoutMarks)
{
    // Both games start as copies of one position. One gets the move press by press and the other
    // as a whole, and they must end with the same board and the same seat on turn.
    play::Game entered = two_players(kJumpLane), given = entered;
    for (const Cell &c : {Cell{11, 3}, Cell{13, 5}, Cell{15, 7}, Cell{15, 7}})
        play::press(entered, c.x, c.y);
    // The outcome has the same move and turn operations as an entered move. The erasing lines are
    // absent because this game never had a path drawn on it.
    const play::Outcome out = play::make_move(given, {{11, 3}, {13, 5}, {15, 7}});
    EXPECT_EQ(out.result, Result::kMoved);
    EXPECT_EQ(play::ops_text(out.ops), "move 1 11,3 13,5\nmove 1 13,5 15,7\nturn 4\n");
    EXPECT_EQ(rules::board_text(given.board), rules::board_text(entered.board));
    EXPECT_EQ(given.current_player_no, entered.current_player_no);

    // A path being entered is abandoned: its marks go first.
    play::Game busy = two_players();
    // The piece selected by hand is another one than the piece that is moved. Its marks have to be
    // erased before the move is drawn, or they would stay on the screen with no path behind them.
    play::press(busy, 9, 3);
    EXPECT_EQ(play::ops_text(play::make_move(busy, {{11, 3}, {12, 4}}).ops),
              "erase 9,3 1\nmove 1 11,3 12,4\nturn 4\n");
    EXPECT_TRUE(busy.path.empty());
}

TEST(WholeMoves, AnIllegalMoveOrNoGameChangesNothing)
{
    struct Row {
        const char *name;
        rules::Path path;
        int current;
    };
    // Each row breaks one condition: whose piece it is, the form of the path, the grid, an empty
    // path, or the state of the game. The last two rows use a step that seat 1 could legally make,
    // so only the seat on turn can be the reason.
    const Row rows[] = {
        {"a piece of the seat not on turn", {{12, 16}, {12, 15}}, 1},
        {"two steps", {{9, 3}, {8, 4}, {7, 5}}, 1},
        {"off the grid", {{9, 3}, {-1, 4}}, 1},
        {"empty", {}, 1},
        {"no game", {{9, 3}, {8, 4}}, -1},
        {"game over", {{9, 3}, {8, 4}}, 0},
    };
    for (const Row &row : rows) {
        play::Game game = two_players();
        game.current_player_no = row.current;
        play::press(game, 9, 3);  // holds a path only while seat 1 is on turn
        // The copy is taken after the press, so the comparison also covers the selection on (9,3):
        // a refused move must not cancel what the person has begun.
        const play::Game before = game;
        // Both calls run on the same game, in this order, before the loop looks at either outcome.
        // The checks after the loop therefore cover what the two leave behind together.
        for (const play::Outcome &out : {play::make_move(game, row.path),
                                          play::show_path(game, row.path)}) {
            EXPECT_EQ(out.result, Result::kRefused) << row.name;
            EXPECT_TRUE(out.ops.empty()) << row.name;
        }
        EXPECT_EQ(rules::board_text(game.board), rules::board_text(before.board)) << row.name;
        EXPECT_EQ(path_text(game.path), path_text(before.path)) << row.name;
        EXPECT_EQ(game.current_player_no, before.current_player_no) << row.name;
    }
}

TEST(WholeMoves, AShownPathIsMarkedAndThenMadeLikeAnEnteredOne)
{
    play::Game game = two_players(kJumpLane);
    play::press(game, 9, 3);
    // Showing replaces the held path instead of adding to it. The old selection is erased, the new
    // cells are numbered from 1 and the frame goes on the last one, while the piece itself stays
    // on (11,3).
    play::Outcome out = play::show_path(game, {{11, 3}, {13, 5}, {15, 7}});
    EXPECT_EQ(out.result, Result::kShown);
    EXPECT_EQ(play::ops_text(out.ops),
              "erase 9,3 1\nnumber 1 11,3\nnumber 2 13,5\nnumber 3 15,7\nframe 15,7\n");
    EXPECT_EQ(path_text(game.path), "11,3 13,5 15,7");
    // The shown path is held just like an entered one, so one press on its last cell makes the
    // whole move, with no need to press the legs again.
    out = play::press(game, 15, 7);  // as a person would make it
    EXPECT_EQ(out.result, Result::kMoved);
    EXPECT_EQ(play::ops_text(out.ops),
              "erase 11,3 1\nerase 13,5 0\nerase 15,7 0\nmove 1 11,3 13,5\nmove 1 13,5 15,7\n"
              "turn 4\n");
}

TEST(WholeMoves, SetCellRemovesWhatStoodThereAndDrawsTheNewPiece)
{
    play::Game game = two_players();
    // Three cases follow from what the cell held and what it gets: a piece over a piece gives both
    // operations, a piece on an empty hole only the put, and 0 over a piece only the remove.
    EXPECT_EQ(play::ops_text(play::set_cell(game, {12, 0}, 4)), "remove 12,0\nput 4 12,0\n");
    EXPECT_EQ(play::ops_text(play::set_cell(game, {12, 8}, 2)), "put 2 12,8\n");
    EXPECT_EQ(play::ops_text(play::set_cell(game, {12, 8}, 0)), "remove 12,8\n");
    // The value -1 is what a cell off the board holds. It is stored, as the next line checks, but
    // it is no piece and so draws nothing.
    EXPECT_EQ(play::ops_text(play::set_cell(game, {11, 8}, -1)), "");
    EXPECT_EQ(game.board[rules::cell_index(11, 8)], -1);
    EXPECT_EQ(game.board[rules::cell_index(12, 0)], 4);
    EXPECT_TRUE(play::set_cell(game, {25, 0}, 1).empty());
}

// ---- random play against a shadow of the board window ----

namespace {

// What the board window shows on each cell: the layers drawn since the square was last
// restored, bottom first (a piece, a step number, the frame), and the turn picture.
constexpr int kFrameLayer = 100;   // a piece is its seat, a number n is kNumberLayer + n
// The kinds share one int without meeting: pieces are the seat numbers, the frame is 100 and
// numbers begin at 201. A path has at most 29 cells, so the highest number is 229, still below the
// mark's 300.
constexpr int kNumberLayer = 200;
constexpr int kMarkLayer = 300;

struct Layers {
    int at[8] = {};
    // Clearing resets only this count, so entries beyond it in the array may be left from earlier
    // layers and mean nothing.
    int count = 0;  // more than 8 counts on, to fail the comparison, but is not stored

    void clear() { count = 0; }
    void push(int layer)
    {
        if (count < 8)
            at[count] = layer;
        ++count;
    }
    bool operator==(const Layers &o) const
    {
        // The counts are compared first and then only the stored part. A cell drawn on too often
        // therefore differs from an expected cell of a few layers, even when its lowest layers
        // agree.
        return count == o.count && std::equal(at, at + std::min(count, 8), o.at);
    }
};

std::string layers_text(const Layers &layers)
{
    std::string out;
    for (int i = 0; i < std::min(layers.count, 8); ++i) {
        const int l = layers.at[i];
        // The mark must be tested before the numbers, because its 300 is also above kNumberLayer
        // and would otherwise print as number 100.
        out += l == kFrameLayer  ? " [frame]"
               : l == kMarkLayer ? " [mark]"
               : l > kNumberLayer ? " [number " + std::to_string(l - kNumberLayer) + "]"
                                  : " [piece " + std::to_string(l) + "]";
    }
    return out;
}

// A model of the window that knows nothing of the rules: it changes only through the operations. A
// missing, doubled or misplaced operation therefore leaves it different from the game.
struct Shadow {
    Layers cells[rules::kCells];
    int turn = 0;

    void carry_out(const play::Ops &ops)
    {
        for (const play::Op &o : ops) {
            Layers &at = cells[rules::cell_index(o.cell.x, o.cell.y)];
            switch (o.kind) {
            case play::Op::kErase:
                at.clear();
                // The value says what stood beneath the marks. Zero means an empty hole, so
                // nothing is pushed and the cell ends up bare.
                if (o.value >= 1 && o.value <= rules::kSeats)
                    at.push(o.value);
                break;
            case play::Op::kFrame: at.push(kFrameLayer); break;
            case play::Op::kNumber: at.push(kNumberLayer + o.value); break;
            case play::Op::kPut: at.push(o.value); break;
            case play::Op::kRemove: at.clear(); break;
            case play::Op::kMove:
                at.clear();
                // The target is not cleared first. If a mark or a piece was left on it, the moved
                // piece lands on top, and the extra layer shows up in the comparison.
                cells[rules::cell_index(o.to.x, o.to.y)].push(o.value);
                break;
            case play::Op::kTurn: turn = o.value; break;
            case play::Op::kMark: at.push(kMarkLayer); break;
            case play::Op::kLastMove:
            case play::Op::kCursor:
            case play::Op::kRing:
            case play::Op::kCursorMark: break;  // the overlay's (test_overlay.cpp)
            }
        }
    }
};

// Empty when the shadow shows exactly the game: its pieces, the path's numbers and the frame
// on the last path cell, each once, with any piece beneath the marks; and with the marks of
// where a piece can go on, a mark on every hole a legal move of the selected piece reaches
// that is not on the path.
std::string shadow_difference(const Shadow &shadow, const play::Game &game)
{
    // The expected layers are built from the game alone, bottom first: the piece, the mark of a
    // destination, the step number and the frame. The drawing operations must not be used here, or
    // an error in them would be on both sides.
    Layers want[rules::kCells];
    // The test for a seat number leaves out empty holes as well as the -1 of cells off the board,
    // so both expect no layers.
    for (int i = 0; i < rules::kCells; ++i)
        if (game.board[i] >= 1 && game.board[i] <= rules::kSeats)
            want[i].push(game.board[i]);
    // The destinations are worked out again from the rules and not read from game.destinations, so
    // a stale list in the game cannot excuse wrong marks on the screen. Moves are taken from the
    // path's first cell, since the piece stays there until the move is made.
    if (game.show_destinations && !game.path.empty())
        for (const rules::Path &move : rules::legal_moves_of_piece(game.board, game.path[0]))
            if (std::find(game.path.begin(), game.path.end(), move.back()) == game.path.end())
                want[rules::cell_index(move.back().x, move.back().y)].push(kMarkLayer);
    for (size_t i = 0; i < game.path.size(); ++i) {
        Layers &at = want[rules::cell_index(game.path[i].x, game.path[i].y)];
        // Only the start has a piece under its number. With the path 9,3 8,4 the cell (9,3)
        // expects piece 1 and number 1, and (8,4) expects number 2 and the frame on a bare hole.
        at.push(kNumberLayer + static_cast<int>(i) + 1);
        if (i + 1 == game.path.size())
            at.push(kFrameLayer);
    }
    for (int i = 0; i < rules::kCells; ++i) {
        // This is a copy, since the swap below must not alter the shadow. Selecting draws the
        // frame before the number and adding a leg does the reverse: the stack 1, 100, 201 on a
        // selected piece is turned into the expected 1, 201, 100.
        Layers got = shadow.cells[i];
        // A frame and a number do not overlap: their order does not matter.
        if (got.count == want[i].count && got.count >= 2 && got.count <= 8 &&
            got.at[got.count - 1] != want[i].at[got.count - 1])
            std::swap(got.at[got.count - 1], got.at[got.count - 2]);
        // Only the first cell that differs is reported. Its index is turned back into a column and
        // a row by the division, as the cells are stored column by column; the text shows the
        // layers as drawn, before any swap.
        if (!(got == want[i]))
            return "cell " + rules::cell_text({i / rules::kRows, i % rules::kRows}) + " shows" +
                   layers_text(shadow.cells[i]) + ", should show" + layers_text(want[i]);
    }
    return "";
}

}  // namespace

// These tallies show that the random play really reached the cases it is meant for. Without them a
// run of ignored presses would pass every comparison.
struct PlayCounts {
    long presses = 0, moves = 0, refused = 0, cut = 0, whole = 0;
};

// Random presses in random games; the shadow of the window must show the game after each.
// With the marks of where a piece can go (turned on and off now and then), a press on a marked
// hole makes a whole move at once, which must be a legal one.
void random_play(bool destinations, PlayCounts &counted)
{
    // The fixed seed repeats the same presses on each run, so a failure can be met again from the
    // game and press numbers it prints. A failed ASSERT leaves only this function; the caller
    // still goes on to check its tallies.
    std::mt19937 rng(7);
    long &presses = counted.presses, &moves = counted.moves, &refused = counted.refused,
         &cut = counted.cut;
    for (int game_no = 0; game_no < 40; ++game_no) {
        // Taken in turn, the four counts get ten games each out of the forty.
        const int counts[] = {2, 3, 4, 6};
        play::Game game;
        game.show_destinations = destinations;
        Shadow shadow;
        // The shadow starts bare, so the operations of New Game alone must be enough to show the
        // first position.
        shadow.carry_out(play::new_game(game, counts[game_no % 4]).ops);
        // A game ends early when the last seat finishes, as the seat on turn is then 0. The limit
        // keeps a game that random moves do not finish from running on.
        for (int i = 0; i < 1500 && game.current_player_no > 0; ++i) {
            // The random number is drawn only when the marks are in use, because the first
            // condition stops the test otherwise. The presses of the two kinds of run therefore
            // differ from the start, even with the same seed.
            if (destinations && rng() % 16 == 0) {
                // Now and then the marks go and come, so that paths entered hole by hole meet
                // the marks too.
                shadow.carry_out(play::set_show_destinations(game, !game.show_destinations));
                ASSERT_EQ(shadow_difference(shadow, game), "") << "marks turned on or off";
                // Turning the marks on or off takes the place of a press and uses up one of the
                // 1500 rounds.
                continue;
            }
            // Mostly presses that mean something: pieces of the seat, holes a legal move
            // reaches from the selected piece, cells of the path; now and then any cell.
            Cell cell{static_cast<int>(rng() % 31) - 4, static_cast<int>(rng() % 18)};
            // With a path held, five picks in ten go for a legal move, two for a cell of the path,
            // two for a piece and one keeps the random cell. With nothing held, nine in ten go for
            // a piece, so that selections are frequent.
            const int pick = static_cast<int>(rng() % 10);
            if (!game.path.empty() && pick < 5) {
                const std::vector<rules::Path> moves_now =
                    rules::legal_moves_of_piece(game.board, game.path.front());
                // A selected piece may have no legal move. The random cell chosen above is then
                // kept.
                if (!moves_now.empty()) {
                    const rules::Path &m = moves_now[rng() % moves_now.size()];
                    // This takes the cell at the path's next place in the chosen move: with one
                    // cell held it is the first leg, m[1]. If the move is shorter than that, its
                    // last cell is taken. The move need not begin with the legs already held, so
                    // this also gives refusals and cancelled paths.
                    cell = m[std::min(game.path.size(), m.size() - 1)];
                }
            } else if (!game.path.empty() && pick < 7) {
                // Depending on the cell this selects afresh, cuts back or makes the move: the
                // start, an earlier cell and the last cell each have their own meaning.
                cell = game.path[rng() % game.path.size()];
            } else if (pick < 9) {
                std::vector<Cell> pieces;
                for (int x = 0; x < rules::kColumns; ++x)
                    for (int y = 0; y < rules::kRows; ++y)
                        if (game.board[rules::cell_index(x, y)] == game.current_player_no)
                            pieces.push_back({x, y});
                if (!pieces.empty())
                    cell = pieces[rng() % pieces.size()];
            }
            // The press changes the board and empties the path when it makes a move, and both are
            // needed as they were: the board to judge the move, the path to see where it ended.
            const play::Game before = game;
            const play::Outcome out = play::press(game, cell.x, cell.y);
            shadow.carry_out(out.ops);
            if (out.result == Result::kMoved) {
                std::string error;
                ASSERT_TRUE(rules::check_path(before.board, out.mover, out.moved, error))
                    << path_text(out.moved) << ": " << error;
                // Whether made from the last cell or from a marked hole, the move must end on the
                // cell that was pressed.
                ASSERT_EQ(out.moved.back(), cell);
                // This counts the moves made by pressing a hole other than the end of the path. A
                // second press on the last cell adds nothing, because the comparison is then
                // false.
                counted.whole += before.path.back() != cell;
            }
            ++presses;
            moves += out.result == Result::kMoved;
            refused += out.result == Result::kRefused;
            cut += out.result == Result::kCutBack;
            if (out.result == Result::kMoved) {
                EXPECT_EQ(shadow.turn, game.current_player_no);
            }
            // The shadow is compared after each press and not only after moves, so the first press
            // whose drawing goes wrong is the one reported, along with the board.
            const std::string diff = shadow_difference(shadow, game);
            ASSERT_EQ(diff, "") << "game " << game_no << " press " << i << " at "
                                << rules::cell_text(cell) << "\n"
                                << rules::board_text(game.board);
            if (!game.path.empty()) {
                // The held path is a legal move, or the piece alone.
                std::string error;
                // A path of one cell is only a selection and no move yet, so the rules are asked
                // from two cells on.
                ASSERT_TRUE(game.path.size() == 1 ||
                            rules::check_path(game.board, game.local_player_no, game.path, error))
                    << error;
                // While a path is held the piece has not left its start. If it had, the path would
                // belong to an empty hole or to another seat.
                ASSERT_EQ(game.board[rules::cell_index(game.path[0].x, game.path[0].y)],
                          game.local_player_no);
            }
        }
    }
}

TEST(MoveEntry, RandomPlayKeepsTheShownBoardEqualToTheGame)
{
    PlayCounts counted;
    random_play(false, counted);
    // The bounds lie well under what forty games can give. They are there to notice a change that
    // makes the random presses miss moves, refusals or cuts, not to fix exact numbers.
    EXPECT_GT(counted.moves, 2000);
    EXPECT_GT(counted.refused, 100);
    EXPECT_GT(counted.cut, 100);
    EXPECT_EQ(counted.whole, 0) << "without the marks a move is made only from its last cell";
}

TEST(Destinations, RandomPlayShowsExactlyTheLegalDestinations)
{
    PlayCounts counted;
    random_play(true, counted);
    EXPECT_GT(counted.moves, 2000);
    EXPECT_GT(counted.cut, 100);
    // This is the counterpart of the zero in the test above: with the marks on, moves made
    // straight from a marked hole must be common, or the run has hardly tried them.
    EXPECT_GT(counted.whole, 500) << "marked holes pressed to move at once";
}

// ---- where a piece can go ----

TEST(Destinations, MarksAndThePressesOnThem)
{
    // In the jump lane (11,3) can step to (10,4) and jump to (13,5), (15,7) and (17,9).
    const char *const lane_marks = "mark 10,4\nmark 13,5\nmark 15,7\nmark 17,9\n";
    const char *const erase_lane_marks = "erase 10,4 0\nerase 13,5 0\nerase 15,7 0\nerase 17,9 0\n";
    // When a selection goes, the path's cells are erased first and the remaining marks after them.
    // A cell that is on the path is not marked as well: with 11,3 13,5 held the marks are 10,4,
    // 15,7 and 17,9. That is why (13,5) is erased once, in its place on the path.
    const std::vector<PressRow> rows = {
        {"selecting marks the two steps of the start", {}, {}, {9, 3}, Result::kSelected,
         "frame 9,3\nnumber 1 9,3\nmark 10,4\nmark 8,4\n", "9,3"},
        {"selecting another piece moves the marks", {}, {{9, 3}}, {15, 3}, Result::kSelected,
         "erase 9,3 1\nerase 10,4 0\nerase 8,4 0\nframe 15,3\nnumber 1 15,3\nmark 16,4\n"
         "mark 14,4\n",
         "15,3"},
        {"the steps and the ends of every chain", kJumpLane, {}, {11, 3}, Result::kSelected,
         std::string("frame 11,3\nnumber 1 11,3\n") + lane_marks, "11,3"},
        {"a marked hole far away makes the whole move", kJumpLane, {{11, 3}}, {17, 9},
         Result::kMoved,
         std::string("erase 11,3 1\n") + erase_lane_marks +
          "move 1 11,3 13,5\nmove 1 13,5 15,7\nmove 1 15,7 17,9\nturn 4\n",
         ""},
        {"a marked hole one step away makes the move at once", kJumpLane, {{11, 3}}, {10, 4},
         Result::kMoved,
         std::string("erase 11,3 1\n") + erase_lane_marks + "move 1 11,3 10,4\nturn 4\n", ""},
        {"a marked hole one jump away makes the move at once", kJumpLane, {{11, 3}}, {13, 5},
         Result::kMoved,
         std::string("erase 11,3 1\n") + erase_lane_marks + "move 1 11,3 13,5\nturn 4\n", ""},
        {"a marked hole carrying an entered path on makes it", kJumpLane, {{11, 3}, {13, 5}},
         {15, 7}, Result::kMoved,
         "erase 11,3 1\nerase 13,5 0\nerase 10,4 0\nerase 15,7 0\nerase 17,9 0\n"
         "move 1 11,3 13,5\nmove 1 13,5 15,7\nturn 4\n",
         ""},
        {"the start's step after a jump makes that move instead of cancelling", kJumpLane,
         {{11, 3}, {13, 5}}, {10, 4}, Result::kMoved,
         "erase 11,3 1\nerase 13,5 0\nerase 10,4 0\nerase 15,7 0\nerase 17,9 0\n"
         "move 1 11,3 10,4\nturn 4\n",
         ""},
        {"cutting back marks the holes the path left", kJumpLane, {{11, 3}, {13, 5}, {15, 7}},
         {13, 5}, Result::kCutBack,
         "erase 11,3 1\nerase 13,5 0\nerase 15,7 0\nerase 10,4 0\nerase 17,9 0\n"
         "number 1 11,3\nnumber 2 13,5\nframe 13,5\nmark 10,4\nmark 15,7\nmark 17,9\n",
         "11,3 13,5"},
        {"the last cell again still makes the entered move", kJumpLane, {{11, 3}, {13, 5}},
         {13, 5}, Result::kMoved,
         "erase 11,3 1\nerase 13,5 0\nerase 10,4 0\nerase 15,7 0\nerase 17,9 0\n"
         "move 1 11,3 13,5\nturn 4\n",
         ""},
        {"an unmarked hole is refused as always", kJumpLane, {{11, 3}}, {12, 8},
         Result::kRefused, "", "11,3"},
        {"another seat's piece cancels, marks and all", kJumpLane, {{11, 3}}, {12, 4},
         Result::kCancelled, std::string("erase 11,3 1\n") + erase_lane_marks, ""},
        {"a piece with no move has no marks", {}, {}, {12, 0}, Result::kSelected,
         "frame 12,0\nnumber 1 12,0\n", "12,0"},
    };
    // The marks are turned on just before the judged press, so a row with several leading presses
    // can still hold a path of many legs.
    expect_presses(rows, true);

    // (12,8) reaches (16,8) with one long jump over (14,8), and by way of (14,10) with two.
    const std::vector<std::pair<Cell, int>> two_ways = {
        {{12, 8}, 1}, {{14, 8}, 4}, {{13, 9}, 4}, {{15, 9}, 4}};
    play::Game game = two_players(two_ways);
    game.show_destinations = true;
    play::press(game, 12, 8);
    // Both ways to (16,8) are legal and nothing but the piece is held, so the choice is free: one
    // leg over (14,8) is taken instead of two by (14,10).
    play::Outcome out = play::press(game, 16, 8);
    ASSERT_EQ(out.result, Result::kMoved);
    EXPECT_EQ(path_text(out.moved), "12,8 16,8") << "a piece alone: the shortest way";
    // The game is built anew with the marks off, because with them on the press on (14,10) would
    // already make a move there. They come on only when the first leg is held.
    game = two_players(two_ways);
    play::press(game, 12, 8);
    play::press(game, 14, 10);
    play::set_show_destinations(game, true);
    out = play::press(game, 16, 8);
    ASSERT_EQ(out.result, Result::kMoved);
    // The direct jump would be shorter, but the person has already chosen the leg to (14,10). The
    // marked hole carries that path on, and the turn at (14,10) must be part of the move.
    EXPECT_EQ(path_text(out.moved), "12,8 14,10 16,8") << "a path entered: its legs are kept";
}

TEST(Destinations, TurningTheMarksOnAndOffAndChangingTheBoardUnderThem)
{
    play::Game game = two_players();
    play::press(game, 9, 3);
    // Only the marks are drawn: the frame and the number of the selected piece are on the screen
    // already, and drawing them again would lay them there twice.
    EXPECT_EQ(play::ops_text(play::set_show_destinations(game, true)),
              "mark 10,4\nmark 8,4\n");
    // A piece put beside the selected one: (10,4) is taken now, (11,5) is a jump over it.
    EXPECT_EQ(play::ops_text(play::set_cell(game, {10, 4}, 4)),
              "erase 10,4 0\nerase 8,4 0\nput 4 10,4\nmark 8,4\nmark 11,5\n");
    // Turning the marks off leaves the selection alone, as the two checks after this one show: the
    // list of destinations is empty but the path still holds (9,3).
    EXPECT_EQ(play::ops_text(play::set_show_destinations(game, false)),
              "erase 8,4 0\nerase 11,5 0\n");
    EXPECT_TRUE(game.destinations.empty());
    EXPECT_EQ(path_text(game.path), "9,3");
    // Off again, and nothing selected: nothing to draw.
    play::press(game, 10, 4);
    // The press on (10,4), a piece of seat 4, has cancelled the selection. The option is turned on
    // all the same, but without a selected piece there is nothing to mark.
    EXPECT_EQ(play::ops_text(play::set_show_destinations(game, true)), "");
    EXPECT_EQ(play::ops_text(play::new_game(game, 2).ops).find("mark"), std::string::npos);
    EXPECT_TRUE(game.show_destinations) << "New Game keeps the option";
}

// Random positions: every piece of the seat on turn, selected, marks exactly the ends of its
// legal moves, and pressing any marked hole, one leg away or more, makes a legal move that ends
// there.
TEST(Destinations, OnRandomPositionsTheMarksAreTheLegalDestinations)
{
    std::mt19937 rng(11);
    long marks = 0, whole = 0;
    // The games serve only as holders for a board. Each one is filled with random pieces, far from
    // positions that normal play would reach soon.
    for (int position = 0; position < 150; ++position) {
        play::Game game;
        play::new_game(game, 6);
        game.show_destinations = true;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (rules::is_hole(x, y)) {
                    const int r = static_cast<int>(rng() % 100);
                    // Of a hundred equal chances, 55 leave the hole empty, 15 put a piece of seat
                    // 1 and 30 a piece of another seat. The last term gives the seats 2 to 6
                    // evenly: r = 70 gives 2 and r = 74 gives 6.
                    play::set_cell(game, {x, y}, r < 55 ? 0 : r < 70 ? 1 : 2 + r % 5);
                }
        game.current_player_no = game.local_player_no = 1;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y) {
                if (game.board[rules::cell_index(x, y)] != 1)
                    continue;
                // A copy is selected, so the next piece starts from the same position with nothing
                // held and no marks to erase.
                play::Game selected = game;
                const play::Outcome out = play::press(selected, x, y);
                ASSERT_EQ(out.result, Result::kSelected);
                std::vector<std::string> shown, legal;
                // The marks are read from the operations and not from the game's list, so the test
                // judges what would be drawn.
                for (const play::Op &o : out.ops)
                    if (o.kind == play::Op::kMark)
                        shown.push_back(rules::cell_text(o.cell));
                const std::vector<rules::Path> moves = rules::legal_moves_of_piece(game.board, {x, y});
                for (const rules::Path &m : moves)
                    legal.push_back(rules::cell_text(m.back()));
                // The order of the marks is left open here, so both lists are sorted first. They
                // are compared in full, and a hole marked twice or left out makes them differ.
                std::sort(shown.begin(), shown.end());
                std::sort(legal.begin(), legal.end());
                ASSERT_EQ(shown, legal) << "piece " << rules::cell_text({x, y}) << "\n"
                                        << rules::board_text(game.board);
                marks += static_cast<long>(shown.size());
                for (const rules::Path &m : moves) {
                    // Every marked hole is pressed in a fresh copy of the selected state, because
                    // a press makes the move and ends the selection.
                    play::Game pressed = selected;
                    const play::Outcome made = play::press(pressed, m.back().x, m.back().y);
                    ASSERT_EQ(made.result, Result::kMoved) << path_text(m);
                    // Not only the end but the whole way must be the one that the rules list for
                    // this hole, so the legs drawn agree with the move found.
                    EXPECT_EQ(path_text(made.moved), path_text(m));
                    EXPECT_EQ(pressed.board[rules::cell_index(m.back().x, m.back().y)], 1);
                    ++whole;
                }
            }
    }
    // An empty list equals an empty list, so positions without moves would pass unnoticed. The
    // bounds make sure that many marks were compared and many moves made.
    EXPECT_GT(marks, 3000);
    EXPECT_GT(whole, 1000);
}

// ---- going to another position of the same game ----

TEST(Positions, SetPositionRedrawsWhatDiffersAndShowsTheTurnGiven)
{
    play::Game start = two_players(), game = start;
    game.show_destinations = true;
    // With the marks on, the press on (8,4) makes the move at once. The second press there meets a
    // seat-1 piece while seat 4 is on turn and selects nothing. The same happens at (8,12), so two
    // moves are made and seat 1 is on turn again.
    for (const Cell &c : {Cell{9, 3}, Cell{8, 4}, Cell{8, 4}, Cell{9, 13}, Cell{8, 12}, Cell{8, 12}})
        play::press(game, c.x, c.y);
    // After the first move (9,3) is empty, so this piece has three steps: there and to (12,4) and
    // (10,4). All three marks have to be erased below.
    play::press(game, 11, 3);  // a selection with its marks, which must go
    ASSERT_FALSE(game.destinations.empty());
    const play::Outcome out = play::set_position(game, start, 1);
    EXPECT_EQ(out.result, Result::kRestored);
    // The marks go first, then the pieces that are not in the target position, then those missing
    // from it. Only the four cells changed by the two moves are touched, and the turn picture
    // given as the last argument ends the list.
    EXPECT_EQ(play::ops_text(out.ops),
              "erase 11,3 1\nerase 9,3 0\nerase 12,4 0\nerase 10,4 0\n"
              "remove 8,4\nremove 8,12\nput 1 9,3\nput 4 9,13\nturn 1\n");
    EXPECT_EQ(rules::board_text(game.board), rules::board_text(start.board));
    EXPECT_EQ(game.current_player_no, 1);
    EXPECT_TRUE(game.path.empty());
    EXPECT_TRUE(game.destinations.empty());
    EXPECT_TRUE(game.show_destinations) << "the option is the screen's, not the position's";
    // Zero as the last argument asks for no turn picture. A second call to the same position
    // therefore draws nothing, since no cell differs and no marks are left.
    EXPECT_EQ(play::ops_text(play::set_position(game, start, 0).ops), "")
        << "the same position and no turn picture: nothing to draw";
}
