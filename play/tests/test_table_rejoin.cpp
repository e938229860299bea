// The table in a round on a server that offers the protocol's extension, without a display or
// a network: a lost connection tried again with backoff on the view's clock and the board
// drawn again from the round's state, the ways a seat cannot be got back (the game then goes
// on here), a round watched on the board, seats that left while we were away named at the
// end, the status line's seats away and turn limit, and a lost connection where nothing is
// kept (as ever).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "play/table.h"
#include "play/tests/effects_text.h"
#include "protocol/extension.h"
#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "rules/path.h"
#include "testkit/server_lines.h"

namespace play {
namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";

Effects feed(Table &table, const std::vector<std::string> &lines)
{
    Effects all;
    for (const std::string &line : lines)
        all.add(table.server_line(line));
    return all;
}

bool has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string status(const Table &table)
{
    std::string line, summary;
    bool over = false;
    return table.round_status(line, over, summary) ? line : "(the game here)";
}

Path path_of(const std::string &text)
{
    Path path;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find(' ', at);
        const std::string cell = text.substr(at, end - at);
        const std::size_t comma = cell.find(',');
        path.push_back(Cell{std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1))});
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return path;
}

// The moves of ann (seat 1) and bob (seat 4) in turn, from the start.
const char *const kMoves[] = {"11,3 10,4", "9,13 8,12", "13,3 14,4", "11,13 12,12"};

// bob, slot 2, accepts ann's invitation to a game of two on a server that keeps a lost seat
// for 120 s: bob is seat 4 and has the seat's token.
void seat_bob(Table &table)
{
    table.connected("bob", "h");
    const Effects welcome = table.server_line("0010002  2");
    EXPECT_EQ(welcome.sends.front(), protocol::opt_in_line());
    const Effects offered = table.server_line(testkit::opted_in(120, 0));
    EXPECT_EQ(offered.sends, std::vector<std::string>{protocol::list_rounds_line()})
        << "the rounds being played are asked for once the server offers them";
    feed(table, {"0010002  2", "0030  1(  1  )ann@h,(  2  )bob@h,"});
    table.accept(1);
    feed(table, {"0040  124", testkit::seat_token(1, 4, kToken)});
}

// Seat 1's move relayed and the turn handed to bob.
void ann_moves(Table &table, const char *text)
{
    feed(table, {"00501", std::string("0060") + text, "00504"});
}

class TableRejoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        seat_bob(table_);
        rules::initialize(board_, 2);
    }

    void ann_moves(const char *text)
    {
        play::ann_moves(table_, text);
        rules::apply_path(board_, 1, path_of(text));
    }

    // bob's move entered on the board; what it sent.
    std::vector<std::string> bob_moves(const char *text)
    {
        const Path path = path_of(text);
        for (const Cell &cell : path)
            table_.press(cell.x, cell.y);
        const Effects made = table_.press(path.back().x, path.back().y);
        rules::apply_path(board_, 4, path);
        return made.sends;
    }

    // The connection lost at now_ms and made again at once: logged in anew, opted in, the
    // token sent; the round's state is what comes next.
    void back_for_the_state(long long now_ms)
    {
        table_.connection_lost("the server closed the connection", now_ms);
        ASSERT_TRUE(table_.tick(now_ms).connect);
        EXPECT_EQ(table_.reconnected().sends,
                  std::vector<std::string>{protocol::login_line("bob", "h")});
        const Effects back = feed(table_, {"0010002  3", testkit::opted_in(120, 0), "0010002  3"});
        EXPECT_TRUE(has(back.sends, protocol::rejoin_line(kToken)));
    }

    std::vector<std::string> state(int turn, const std::vector<testkit::StateMove> &moves,
                                   const char *ann = "playing")
    {
        return testkit::round_state(1, 2, 4, turn,
                                    {{1, ann, std::string(ann) == "playing" ? 1 : 0, "ann@h"},
                                     {4, "playing", 3, "bob@h"}},
                                    moves);
    }

    bool board_is(const int board[rules::kCells])
    {
        return std::equal(board, board + rules::kCells, table_.game().board);
    }

    Table table_;
    int board_[rules::kCells];
};

// Lost on our own turn with a path half entered: the marks go, the board waits and no press
// moves; the tries come on the view's clock, at once and then after 0.25 s, 0.5 s, ...; back
// on a new connection, the state draws the board again where it differs (here only the
// marks), the story is told from the round's start, and we play on.
TEST_F(TableRejoin, TheSeatIsGotBackWithBackoffAndTheBoardDrawnAgainFromTheState)
{
    ann_moves(kMoves[0]);
    table_.press(9, 13);  // a path being entered
    const Effects lost = table_.connection_lost("the server closed the connection", 1000);
    EXPECT_TRUE(has_notice(lost, room::Kind::kConnectionLost));
    EXPECT_NE(drawn(lost).find("erase 9,13 4"), std::string::npos) << "the path's marks go";
    EXPECT_TRUE(table_.rejoining());
    EXPECT_NE(table_.room(), nullptr);
    EXPECT_EQ(table_.owner(), Owner::kRound) << "the board is still the round's";
    EXPECT_FALSE(table_.menu().new_game || table_.menu().hint);
    EXPECT_TRUE(table_.press(9, 13).shown.empty()) << "nothing moves while the seat is away";
    EXPECT_EQ(status(table_), "Connection lost; reconnecting...");

    // The tries: at once, then after each failure a wait that doubles.
    EXPECT_TRUE(table_.tick(1000).connect);
    const Effects failed = table_.connect_failed(1000);
    ASSERT_TRUE(has_notice(failed, room::Kind::kReconnectWait));
    EXPECT_EQ(failed.shown.back().notice.limit, 250);
    EXPECT_EQ(status(table_),
              "Connection lost; reconnecting... (no connection yet; the next try in 1 second)");
    EXPECT_EQ(table_.next_tick(), 1250);
    EXPECT_FALSE(table_.tick(1249).connect);
    EXPECT_TRUE(table_.tick(1250).connect);
    EXPECT_EQ(status(table_), "Connection lost; reconnecting...") << "a try is under way";
    EXPECT_EQ(table_.connect_failed(1300).shown.back().notice.limit, 500);
    EXPECT_TRUE(table_.tick(1800).connect);

    EXPECT_EQ(table_.reconnected().sends,
              std::vector<std::string>{protocol::login_line("bob", "h")});
    const Effects logged_in = feed(table_, {"0010002  3", testkit::opted_in(120, 0), "0010002  3"});
    EXPECT_TRUE(has(logged_in.sends, protocol::rejoin_line(kToken)));
    EXPECT_TRUE(table_.rejoining()) << "until the state has come";

    const Effects back = feed(table_, state(4, {{1, kMoves[0]}}));
    EXPECT_TRUE(has_notice(back, room::Kind::kRejoined));
    EXPECT_FALSE(table_.rejoining());
    EXPECT_TRUE(board_is(board_)) << rules::board_text(table_.game().board);
    EXPECT_EQ(drawn(back), "last 11,3 10,4\nturn 4\n") << "nothing differs but the marks";
    EXPECT_EQ(table_.game().current_player_no, 4);
    EXPECT_TRUE(has(back.sends, protocol::user_count_line())) << "the user list changed";
    EXPECT_EQ(status(table_), "Back in round 1. ann@h: 11,3 to 10,4, a step. Your move (green).");
    EXPECT_EQ(bob_moves(kMoves[1]),
              (std::vector<std::string>{protocol::move_line(1, kMoves[1]),
                                        protocol::turn_result_line(1, 4, false)}));
    EXPECT_TRUE(board_is(board_));
    EXPECT_EQ(status(table_).find("Back in round"), std::string::npos) << "once we moved";
}

// Lost on ann's turn: she moves meanwhile, and the state brings her move; only the holes it
// changed are drawn again.
TEST_F(TableRejoin, TheOthersMovesWhileAwayComeWithTheState)
{
    ann_moves(kMoves[0]);
    bob_moves(kMoves[1]);
    table_.server_line("00501");
    back_for_the_state(5000);
    const Effects back = feed(table_, state(4, {{1, kMoves[0]}, {4, kMoves[1]}, {1, kMoves[2]}}));
    rules::apply_path(board_, 1, path_of(kMoves[2]));
    EXPECT_TRUE(board_is(board_)) << rules::board_text(table_.game().board);
    EXPECT_EQ(drawn(back), "remove 13,3\nput 1 14,4\nlast 13,3 14,4\nturn 4\n");
    EXPECT_EQ(status(table_),
              "Back in round 1. ann@h: 13,3 to 14,4, a step. Your move (green).");
    bob_moves(kMoves[3]);
    EXPECT_TRUE(board_is(board_));
}

// The ways back that end: the grace passes without a connection (the view ends the session,
// and the game goes on here), the token is refused or the new server is classic (the room is
// a client of the new connection, in no round; the game goes on here at once).
TEST_F(TableRejoin, ASeatThatCannotBeGotBackLeavesTheGameToThisScreen)
{
    ann_moves(kMoves[0]);
    table_.connection_lost("the server closed the connection", 1000);
    table_.tick(1000);
    table_.connect_failed(1000);
    const Effects over = table_.tick(1000 + 130000);
    EXPECT_TRUE(has_notice(over, room::Kind::kRejoinFailed));
    EXPECT_TRUE(over.given_up) << "no connection is left: the view ends the session";
    EXPECT_FALSE(table_.rejoining());
    const Effects ended = table_.disconnected("the server could not be reached in time",
                                              Table::Ending::kLost);
    EXPECT_EQ(table_.owner(), Owner::kScreen);
    EXPECT_EQ(table_.game().current_player_no, 4) << "our turn, at this screen now";
    ASSERT_FALSE(ended.shown.empty());
    EXPECT_TRUE(ended.shown.back().kind == Shown::kEnded && ended.shown.back().on_board);

    struct Case {
        const char *what;
        std::vector<std::string> lines;
    } cases[] = {
        {"refused", {testkit::opted_in(120, 0), "0010002  3", "0190 1110 refused"}},
        {"classic", {"0010002  3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        seat_bob(t);
        play::ann_moves(t, kMoves[0]);
        t.connection_lost("the server closed the connection", 1000);
        t.tick(1000);
        t.reconnected();
        t.server_line("0010002  3");  // slot 3 of 2 users
        const Effects failed = feed(t, c.lines);
        EXPECT_TRUE(has_notice(failed, room::Kind::kRejoinFailed));
        EXPECT_FALSE(failed.given_up) << "the new connection stays";
        EXPECT_NE(t.room(), nullptr);
        EXPECT_EQ(t.owner(), Owner::kScreen);
        EXPECT_EQ(t.game().current_player_no, 4);
        EXPECT_TRUE(t.menu().new_game && t.menu().save);
        t.press(9, 13);
        t.press(8, 12);
        const Effects here = t.press(8, 12);
        EXPECT_TRUE(here.sends.empty()) << "a move of the game here goes nowhere";
        EXPECT_EQ(t.history().moves_made().size(), 1u);
    }
}

// A round watched takes the board as its state replays; every move, turn, finish and leave
// is the room's, no press moves anything, and when we stop the board stays as it was.
TEST(TableWatch, AWatchedRoundIsShownMoveByMoveAndNoPressMovesAnything)
{
    Table table;
    table.connected("cid", "h");
    feed(table, {"0010003  3", testkit::opted_in(120, 0), "0010003  3"});
    table.new_game(3);  // a game here, given up for the round watched
    const Effects asked = table.watch(1);
    EXPECT_EQ(asked.sends, std::vector<std::string>{protocol::watch_line(1)});
    const Effects watching = feed(table, testkit::round_state(1, 2, 0, 4,
                                                               {{1, "playing", 1, "ann@h"},
                                                                {4, "playing", 2, "bob@h"}},
                                                               {{1, kMoves[0]}}));
    EXPECT_TRUE(has_notice(watching, room::Kind::kWatching));
    bool raised = false;
    for (const Shown &s : watching.shown)
        raised = raised || s.kind == Shown::kRaise;
    EXPECT_TRUE(raised) << "the board comes to the front";
    int board[rules::kCells];
    rules::initialize(board, 2);
    rules::apply_path(board, 1, path_of(kMoves[0]));
    EXPECT_TRUE(std::equal(board, board + rules::kCells, table.game().board));
    EXPECT_EQ(table.owner(), Owner::kRound);
    EXPECT_FALSE(table.menu().new_game || table.menu().hint);
    EXPECT_EQ(status(table), "Watching round 1: ann@h: 11,3 to 10,4, a step. bob@h to move.");
    for (const Cell &cell : path_of(kMoves[1]))
        EXPECT_TRUE(table.press(cell.x, cell.y).shown.empty()) << "the seat to move is not ours";

    const Effects moved = table.server_line("0162 1 4 " + std::string(kMoves[1]));
    EXPECT_TRUE(has_notice(moved, room::Kind::kMoveApplied));
    rules::apply_path(board, 4, path_of(kMoves[1]));
    EXPECT_TRUE(std::equal(board, board + rules::kCells, table.game().board));
    EXPECT_EQ(drawn(table.server_line("0163 1 1")), "turn 1\n");

    const Effects stopped = table.stop_watching();
    EXPECT_EQ(stopped.sends, std::vector<std::string>{protocol::stop_watching_line()});
    EXPECT_EQ(table.owner(), Owner::kScreen);
    EXPECT_EQ(table.game().current_player_no, 0) << "the board stays; nobody moves on it";
    EXPECT_TRUE(table.press(12, 2).shown.empty());
    EXPECT_TRUE(std::equal(board, board + rules::kCells, table.game().board));
    EXPECT_TRUE(table.menu().new_game);
    EXPECT_EQ(status(table), "bob@h: 9,13 to 8,12, a step. You no longer watch the round.");
}

// Both others left a round of three while bob was away: the state lists their seats as left,
// and when he has played on alone to the end, the finishing order names them after him.
TEST(TableRejoinThree, SeatsThatLeftWhileWeWereAwayAreNamedAtTheEnd)
{
    Table table;
    table.connected("bob", "h");
    feed(table, {"0010002  3", testkit::opted_in(120, 0), "0010002  3",
                 "0030  1(  1  )ann@h,(  2  )bob@h,(  3  )cid@h,"});
    table.accept(1);
    int board[rules::kCells];
    rules::initialize(board, 3);
    std::vector<testkit::StateMove> moves;
    std::vector<std::string> lines = {"0040  135", testkit::seat_token(1, 5, kToken)};
    for (const int seat : {1, 3}) {  // ann and cid move once
        Path path;
        ASSERT_TRUE(bot::choose_move(board, seat, path));
        rules::apply_path(board, seat, path);
        moves.push_back({seat, protocol::encode_move(path)});
        lines.push_back("0050" + std::to_string(seat));
        lines.push_back("0060" + moves.back().text);
    }
    lines.push_back("00505");
    feed(table, lines);
    ASSERT_EQ(table.game().current_player_no, 5);
    table.connection_lost("the server closed the connection", 1000);
    ASSERT_TRUE(table.tick(1000).connect);
    table.reconnected();
    feed(table, {"0010002  3", testkit::opted_in(120, 0), "0010002  3"});
    const Effects back = feed(table, testkit::round_state(1, 3, 5, 5,
                                                           {{1, "left", 0, "ann@h"},
                                                            {3, "left", 0, "cid@h"},
                                                            {5, "playing", 3, "bob@h"}},
                                                           moves));
    ASSERT_TRUE(has_notice(back, room::Kind::kRejoined));
    int made = 0;
    while (table.owner() == Owner::kRound) {
        ASSERT_LT(++made, 200) << "we do not finish";
        Path path;
        ASSERT_TRUE(bot::choose_move(board, 5, path));
        for (const Cell &cell : path)
            table.press(cell.x, cell.y);
        const Effects moved = table.press(path.back().x, path.back().y);
        ASSERT_FALSE(moved.sends.empty()) << protocol::encode_move(path);
        ASSERT_EQ(moved.sends.front(), protocol::move_line(1, protocol::encode_move(path)));
        rules::apply_path(board, 5, path);
        if (table.owner() == Owner::kRound)
            table.server_line("00505");  // the others have gone: the turn is ours again
    }
    EXPECT_TRUE(rules::check_win(board, 5));
    std::string line, summary;
    bool over = false;
    ASSERT_TRUE(table.round_status(line, over, summary));
    EXPECT_TRUE(over);
    const std::string ours = std::to_string(made) + " moves";
    EXPECT_EQ(line, "Game over: You first in " + ours + ", ann@h left, cid@h left.");
    EXPECT_EQ(summary, "Every seat has finished or left.\n\n1. You: " + ours +
                           "\nann@h: left\ncid@h: left");
}

// The status line counts down on the ticks' clock: how long the server keeps a seat that is
// away, and how long our move may take under a turn limit; a tick is asked for when a number
// changes.
TEST_F(TableRejoin, TheStatusLineCountsDownTheSeatAwayAndOurTurnsTime)
{
    ann_moves(kMoves[0]);
    bob_moves(kMoves[1]);
    table_.server_line("00501");
    EXPECT_TRUE(table_.server_line("0150 1 1 30").status);
    EXPECT_NE(status(table_).find("ann@h is away: the server keeps the seat 30 seconds more."),
              std::string::npos)
        << status(table_);
    table_.tick(10000);  // the count is dated
    EXPECT_EQ(table_.next_tick(), 11000);
    EXPECT_TRUE(table_.tick(11000).status);
    EXPECT_NE(status(table_).find("keeps the seat 29 seconds more."), std::string::npos)
        << status(table_);
    table_.tick(10000 + 30000);
    EXPECT_NE(status(table_).find("keeps the seat 0 seconds more."), std::string::npos);
    table_.server_line("0151 1 1");
    EXPECT_EQ(status(table_).find("away"), std::string::npos) << "back: " << status(table_);

    feed(table_, {"0060" + std::string(kMoves[2]), "00504", "0155 1 4 20"});
    table_.tick(50000);
    table_.tick(55500);
    EXPECT_NE(status(table_).find("Your move (green). Hurry: 15 seconds left."),
              std::string::npos)
        << status(table_);
    bob_moves(kMoves[3]);
    EXPECT_EQ(status(table_).find("Hurry"), std::string::npos) << status(table_);
}

// Where nothing is kept (a classic server, or one that holds no seats), a lost connection is
// what it always was: the room goes and the game goes on here.
TEST(TableRejoinNotOffered, ALostConnectionIsAsEverWhereNoSeatIsKept)
{
    for (const char *offer : {"", "0100 1 0 0"}) {
        SCOPED_TRACE(offer);
        Table table;
        table.connected("bob", "h");
        feed(table, {"0010002  2"});
        if (*offer)
            table.server_line(offer);
        feed(table, {"0010002  2", "0030  1(  1  )ann@h,(  2  )bob@h,"});
        table.accept(1);
        feed(table, {"0040  124", "00501", "006011,3 10,4", "00504"});
        const Effects lost = table.connection_lost("the server closed the connection", 1000);
        EXPECT_EQ(table.room(), nullptr);
        EXPECT_FALSE(table.rejoining() || lost.connect);
        EXPECT_EQ(table.owner(), Owner::kScreen);
        ASSERT_FALSE(lost.shown.empty());
        EXPECT_EQ(lost.shown.back().kind, Shown::kEnded);
        EXPECT_TRUE(lost.shown.back().lost && lost.shown.back().on_board);
        EXPECT_EQ(table.game().current_player_no, 4);
    }
}

}  // namespace
}  // namespace play
