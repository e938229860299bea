// A round's state after a lost connection: the board rebuilt from the moves is the one the
// others play on, and a state that does not replay, in any of its lines, is refused and the
// round left with nothing of it taken in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/move_text.h"
#include "room/room.h"
#include "room/tests/extension_fixtures.h"
#include "room/tests/greedy_player.h"
#include "room/tests/room_fixtures.h"
#include "rules/board_text.h"

using room::Kind;
using room::Lost;
using room::Output;
using room::Phase;
using room::Room;
using room_test::bob_back_for_the_state;
using room_test::feed;
using room_test::kinds;
using room_test::sends;
using room_test::two_seats;
using testkit::round_state;
using testkit::StateMove;

namespace {

// n moves of a two-player game by the greedy player, seat 1 first, and the board after them.
std::vector<StateMove> greedy_moves(int n, int board[rules::kCells])
{
    rules::initialize(board, 2);
    std::vector<StateMove> moves;
    int seat = 1;
    for (int k = 0; k < n; ++k) {
        rules::Path path;
        EXPECT_TRUE(bot::choose_move(board, seat, path));
        rules::apply_path(board, seat, path);
        moves.push_back({seat, protocol::encode_move(path)});
        seat = seat == 1 ? 4 : 1;
    }
    return moves;
}

}  // namespace

// The rebuilt board is the test's own board after the same moves, the turn and the last move
// are the round's, the names come from the state, and the room plays on: on its turn it moves.
TEST(StateReplay, TheRoundsMovesRebuildTheBoardAndTheRoomPlaysOn)
{
    for (const int played : {0, 1, 7, 30}) {
        SCOPED_TRACE(played);
        int board[rules::kCells];
        const std::vector<StateMove> moves = greedy_moves(played, board);
        const int turn = played % 2 == 0 ? 1 : 4;
        Room bob = bob_back_for_the_state(turn);
        const Output out = feed(bob, round_state(1, 2, 4, turn, two_seats(), moves));
        ASSERT_EQ(kinds(out), (std::vector<Kind>{Kind::kRejoined, Kind::kTurn}));
        EXPECT_EQ(out.notices[0].round, 1);
        EXPECT_EQ(out.notices[0].seat, 4);
        EXPECT_EQ(out.notices[0].limit, played);
        EXPECT_EQ(out.notices[1].seat, turn);
        EXPECT_TRUE(out.sends.empty());
        EXPECT_EQ(rules::board_text(bob.board()), rules::board_text(board));
        EXPECT_EQ(bob.phase(), Phase::kPlaying);
        EXPECT_FALSE(bob.rejoining());
        EXPECT_EQ(bob.turn(), turn);
        EXPECT_EQ(bob.member(1), "ann@h");
        EXPECT_EQ(bob.last_mover(), played == 0 ? 0 : moves.back().seat);
        if (played > 0) {
            EXPECT_EQ(protocol::encode_move(bob.last_path()), moves.back().text);
        }
        // Every move of the state, in order, for the round's story.
        ASSERT_EQ(bob.replayed_moves().size(), moves.size());
        for (std::size_t k = 0; k < moves.size(); ++k) {
            EXPECT_EQ(bob.replayed_moves()[k].seat, moves[k].seat);
            EXPECT_EQ(protocol::encode_move(bob.replayed_moves()[k].path), moves[k].text);
        }
        rules::Path next;
        ASSERT_TRUE(bot::choose_move(board, turn, next));
        if (turn == 4) {
            EXPECT_EQ(sends(bob.move(next)), "1050  1" + protocol::encode_move(next) + "|1055  140|");
        } else {
            EXPECT_EQ(kinds(bob.on_server_line("0060" + protocol::encode_move(next))),
                      std::vector<Kind>{Kind::kMoveApplied});
        }
    }
}

// Seats that left are out of the order: the moves pass them, the turn skips them, and a seat
// listed as left may have moved before it went. Listed as playing (or away), the same seat
// may not be passed.
TEST(StateReplay, SeatsThatLeftArePassedInTheOrderAndOnlyThey)
{
    // Three players (seats 1, 3, 5): seat 3 goes after its first move; bob is seat 5.
    int board[rules::kCells];
    rules::initialize(board, 3);
    std::vector<StateMove> moves;
    for (const int seat : {1, 3, 5, 1, 5}) {
        rules::Path path;
        ASSERT_TRUE(bot::choose_move(board, seat, path));
        rules::apply_path(board, seat, path);
        moves.push_back({seat, protocol::encode_move(path)});
    }
    auto back = [] {
        Room bob("bob", "h");
        bob.use_extension();
        feed(bob, {"0010002  2", testkit::opted_in(), "0010002  2",
                   "0030  1(  1  )ann@h,(  4  )cid@h,(  2  )bob@h,"});
        bob.accept(1);
        feed(bob, {"0040  135", testkit::seat_token(1, 5, room_test::kToken), "00501"});
        bob.connection_lost(0);
        bob.tick(0);
        bob.reconnected();
        feed(bob, {"0010003  7", testkit::opted_in(), "0010003  7"});
        return bob;
    };
    auto seats = [](const char *cid) {
        return std::vector<testkit::StateSeat>{
            {1, "playing", 1, "ann@h"},
            {3, cid, std::string(cid) == "playing" ? 4 : 0, "cid@h"},
            {5, "playing", 7, "bob@h"}};
    };
    Room bob = back();
    const Output out = feed(bob, round_state(1, 3, 5, 1, seats("left"), moves));
    ASSERT_EQ(kinds(out), (std::vector<Kind>{Kind::kRejoined, Kind::kTurn}))
        << out.notices[0].reason;
    EXPECT_TRUE(bob.finished(3));
    EXPECT_EQ(bob.member(3), "cid@h");
    EXPECT_EQ(bob.turn(), 1);
    EXPECT_EQ(rules::board_text(bob.board()), rules::board_text(board));

    const struct {
        const char *cid;
        int turn;
        const char *why;
    } refused[] = {
        {"playing", 1, "move 5: seat 5 moved where seat 3 was to move"},
        {"away", 1, "move 5: seat 5 moved where seat 3 was to move"},
        {"left", 3, "seat 3 is to move, but the order gives seat 1"},
    };
    for (const auto &row : refused) {
        Room cid = back();
        const Output no = feed(cid, round_state(1, 3, 5, row.turn, seats(row.cid), moves));
        ASSERT_EQ(kinds(no), std::vector<Kind>{Kind::kRejoinFailed}) << row.why;
        EXPECT_NE(no.notices[0].reason.find(row.why), std::string::npos) << no.notices[0].reason;
    }
}

// Every line that does not fit the state makes it refused: the seat given back is left (so
// that nobody waits on it), the room is in no round, and its board is untouched.
TEST(StateReplay, AStateThatDoesNotReplayIsRefusedAndTheRoundLeft)
{
    int board[rules::kCells];
    const std::vector<StateMove> six = greedy_moves(6, board);
    std::vector<StateMove> illegal = six;
    illegal[3].text = "13,13 13,11";  // no such leg
    std::vector<StateMove> unreadable = six;
    unreadable[2].text = "up and away";
    std::vector<StateMove> out_of_turn = six;
    std::swap(out_of_turn[0], out_of_turn[1]);
    const std::vector<std::string> good = round_state(1, 2, 4, 1, two_seats(), six);
    auto with = [&](std::size_t at, const std::string &line) {
        std::vector<std::string> lines = good;
        lines[at] = line;
        return lines;
    };
    auto without = [&](std::size_t at) {
        std::vector<std::string> lines = good;
        lines.erase(lines.begin() + static_cast<long>(at));
        return lines;
    };
    const struct {
        const char *what;
        std::vector<std::string> lines;
        const char *why;
    } rows[] = {
        {"a move that is not legal", round_state(1, 2, 4, 1, two_seats(), illegal),
         "move 4 (seat 4) does not replay"},
        {"a move text that does not read", round_state(1, 2, 4, 1, two_seats(), unreadable),
         "move 3 (seat 1) does not replay"},
        {"moves out of turn", round_state(1, 2, 4, 1, two_seats(), out_of_turn),
         "seat 4 moved where seat 1 was to move"},
        {"a seat the count has not", with(2, "0161 1 3 playing 3 bob@h"),
         "seat 3 where seat 4 was due"},
        {"a seat twice", with(2, "0161 1 1 playing 1 ann@h"), "seat 1 where seat 4 was due"},
        {"a seat line that does not read", with(2, "0161 1 4 sleeping 3 bob@h"),
         "a line that does not read"},
        {"a move line that does not read", with(4, "0162 1 x 11,3 10,4"),
         "a line that does not read"},
        {"a seat line after the moves", with(5, "0161 1 4 playing 3 bob@h"),
         "more seats than 2 players have"},
        {"a move before the seats", with(2, "0162 1 1 11,3 10,4"), "came before all seats"},
        {"a seat of another round", with(1, "0161 2 1 playing 1 ann@h"), "a seat of round 2"},
        {"another round's state", with(0, "0160 2 2 4 1 6"), "not of round 1"},
        {"another seat than ours", with(0, "0160 1 2 1 1 6"), "not seat 4"},
        {"our own seat away", round_state(1, 2, 4, 1, two_seats("playing", "away"), six),
         "our own seat is listed away"},
        {"our seat given to another slot", with(2, "0161 1 4 playing 9 bob@h"),
         "our seat is given to slot 9"},
        {"more moves than announced", with(0, "0160 1 2 4 1 5"), "more moves than the 5"},
        {"fewer moves than announced", with(0, "0160 1 2 4 1 7"), "after 6 of the 7 moves"},
        {"more moves than a round keeps", with(0, "0160 1 2 4 1 1001"),
         "more than a round keeps"},
        {"a seat missing", without(2), "came before all seats"},
        {"a finish the board does not show", round_state(1, 2, 4, 1, two_seats("finished"), six),
         "seat 1 is listed finished but has not finished"},
        {"nobody to move while both play", round_state(1, 2, 4, 0, two_seats(), six),
         "nobody is to move, but seat 1 still plays"},
    };
    for (const auto &row : rows) {
        Room bob = bob_back_for_the_state();
        int before[rules::kCells];
        std::copy(bob.board(), bob.board() + rules::kCells, before);
        const Output out = feed(bob, row.lines);
        ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kRejoinFailed}) << row.what;
        EXPECT_EQ(out.notices[0].lost, Lost::kBadState) << row.what;
        EXPECT_NE(out.notices[0].reason.find(row.why), std::string::npos)
            << row.what << ": " << out.notices[0].reason;
        EXPECT_EQ(sends(out), "10804|") << row.what;
        EXPECT_EQ(bob.phase(), Phase::kIdle) << row.what;
        EXPECT_FALSE(bob.rejoining()) << row.what;
        EXPECT_EQ(rules::board_text(bob.board()), rules::board_text(before)) << row.what;
        // Logged in on the new connection, it is an idle client like any other.
        EXPECT_TRUE(bob.logged_in()) << row.what;
        EXPECT_EQ(kinds(bob.on_server_line("00501")), std::vector<Kind>{Kind::kIgnored})
            << row.what;
    }
}

// The most moves a round keeps, every one checked, and the board they lead to: pieces that
// step out and back a thousand times end where they started.
TEST(StateReplay, AThousandMovesReplayAndOneMoreIsRefused)
{
    std::vector<StateMove> moves;
    for (int k = 0; k < protocol::kMaxKeptMoves; ++k) {
        const bool out = k % 4 < 2;
        if (k % 2 == 0)
            moves.push_back({1, out ? "9,3 10,4" : "10,4 9,3"});
        else
            moves.push_back({4, out ? "15,13 14,12" : "14,12 15,13"});
    }
    Room bob = bob_back_for_the_state();
    const Output out = feed(bob, round_state(1, 2, 4, 1, two_seats(), moves));
    ASSERT_EQ(kinds(out), (std::vector<Kind>{Kind::kRejoined, Kind::kTurn}))
        << out.notices[0].reason;
    int start[rules::kCells];
    rules::initialize(start, 2);
    EXPECT_EQ(rules::board_text(bob.board()), rules::board_text(start));
    EXPECT_EQ(out.notices[0].limit, protocol::kMaxKeptMoves);

    moves.push_back({1, "9,3 10,4"});
    Room more = bob_back_for_the_state();
    std::vector<std::string> lines = round_state(1, 2, 4, 4, two_seats(), moves);
    const Output refused = feed(more, lines);
    ASSERT_EQ(kinds(refused), std::vector<Kind>{Kind::kRejoinFailed});
    EXPECT_NE(refused.notices[0].reason.find("more than a round keeps"), std::string::npos);
}

// Our move reached the server and its report did not: the state names us to move after our
// own move, and the room sends the report.
TEST(StateReplay, OurMoveWithoutItsReportIsReported)
{
    const std::vector<StateMove> moves = {{1, "11,3 10,4"}, {4, "13,13 12,12"}};
    Room bob = bob_back_for_the_state();
    const Output out = feed(bob, round_state(1, 2, 4, 4, two_seats(), moves));
    ASSERT_EQ(kinds(out), (std::vector<Kind>{Kind::kRejoined, Kind::kTurn}));
    EXPECT_EQ(sends(out), "1055  140|");
    EXPECT_FALSE(bob.my_turn());
    // Another seat's move without its report: its turn runs, and a second move is refused.
    Room cid = bob_back_for_the_state();
    const std::vector<StateMove> one = {{1, "11,3 10,4"}};
    ASSERT_EQ(kinds(feed(cid, round_state(1, 2, 4, 1, two_seats(), one))),
              (std::vector<Kind>{Kind::kRejoined, Kind::kTurn}));
    EXPECT_EQ(kinds(cid.on_server_line("006010,4 9,5")), std::vector<Kind>{Kind::kMoveRefused});
}
