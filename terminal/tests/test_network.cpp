// starhop-client against the real starhopd over loopback: clients driven through their
// standard input log in, list users, form rounds, play, leave and end.
//
// Every client prints its board after each move; the boards of all clients are compared
// after every move, and with the test's own board, its last move and the users at their
// seats. A server that does not log a client in or form a round fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "terminal/board_view.h"
#include "protocol/move_text.h"
#include "room/tests/greedy_player.h"
#include "terminal/tests/client_program.h"
#include "terminal/tests/network_game.h"
#include "testkit/clock.h"
#include "testkit/process.h"
#include "testkit/server_process.h"

namespace {

using client_test::kWaitMs;
using Child = client_test::ClientProgram;
using client_test::picture;
using client_test::play_to_the_end;

class Network : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *server = std::getenv("STARHOPD_BINARY");
        const char *client = std::getenv("STARHOP_CLIENT_BINARY");
        ASSERT_TRUE(server && client) << "STARHOPD_BINARY and STARHOP_CLIENT_BINARY must be set";
        client_ = client;
        ASSERT_TRUE(server_.start(server)) << "starhopd does not listen: " << server_.why();
        port_ = server_.port();
    }

    void TearDown() override
    {
        clients_.clear();
        EXPECT_TRUE(server_.stop(kWaitMs)) << "starhopd did not end with its standard input";
    }

    Child &login(const std::string &name)
    {
        clients_.emplace_back(new Child({client_, "127.0.0.1", std::to_string(port_), name}));
        return *clients_.back();
    }

    std::string server_log() const
    {
        const std::string s = server_.trace();
        return s.size() > 4000 ? "..." + s.substr(s.size() - 4000) : s;
    }

    std::string client_;
    int port_ = 0;
    testkit::ServerProcess server_;
    std::vector<std::unique_ptr<Child>> clients_;
};

struct Move {
    int mover;  // index into the players of the test
    const char *cells;
};

// One move typed at players[m.mover]; every board must come out the same.
void play(std::vector<Child *> &players, const std::vector<int> &seats, const Move &m)
{
    Child &mover = *players[m.mover];
    mover.type(std::string("move ") + m.cells);
    const std::string board = mover.board_after(std::string("you moved ") + m.cells);
    const std::string relayed = "seat " + std::to_string(seats[m.mover]) + " moved " + m.cells;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (static_cast<int>(i) == m.mover)
            continue;
        EXPECT_EQ(players[i]->board_after(relayed), board)
            << "player " << i << " after " << m.cells;
    }
}

}  // namespace

TEST_F(Network, TwoPlayersFormARoundPlayLeaveAndEnd)
{
    Child &ann = login("ann");
    ASSERT_TRUE(ann.expect("you are user 1, 1 users on line")) << ann.transcript();
    Child &bob = login("bob");
    ASSERT_TRUE(bob.expect("you are user 2, 2 users on line")) << bob.transcript();

    server_.type_line("maintenance at noon\n");
    ASSERT_TRUE(ann.expect("operator: maintenance at noon\n")) << ann.transcript();
    ASSERT_TRUE(bob.expect("operator: maintenance at noon\n")) << bob.transcript();

    ann.type("who");
    ASSERT_TRUE(ann.expect("2 users on line:\n")) << ann.transcript();
    ASSERT_TRUE(ann.expect("   1  ready    ann                  127.0.0.1  (you)\n")) << ann.transcript();
    ASSERT_TRUE(ann.expect("   2  ready    bob                  127.0.0.1\n")) << ann.transcript();

    ann.type("invite 2");
    ASSERT_TRUE(bob.expect("invitation to round 1 from ann@127.0.0.1, a game of 2 players"))
        << bob.transcript();
    bob.type("who");
    ASSERT_TRUE(bob.expect("   1  playing  ann")) << bob.transcript();
    ASSERT_TRUE(bob.expect("   2  playing  bob")) << bob.transcript();

    bob.type("accept 1");
    const std::string start = ann.board_after("round 1 starts: 2 players, you are seat 1");
    EXPECT_EQ(bob.board_after("round 1 starts: 2 players, you are seat 4"), start);
    int initial[rules::kCells];
    rules::initialize(initial, 2);
    EXPECT_EQ(start, picture(initial, 0, {}, {"", "ann", "", "", "bob"}));
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();
    ASSERT_TRUE(bob.expect("seat 1 to move")) << bob.transcript();

    std::vector<Child *> players{&ann, &bob};
    const std::vector<int> seats{1, 4};
    const Move moves[] = {
        {0, "11,3 10,4"},            // steps
        {1, "11,13 10,12"},
        {0, "13,3 12,4"},
        {1, "13,13 12,12"},
        {0, "11,1 13,3 11,5"},       // chains of two jumps over own pieces
        {1, "11,15 13,13 11,11"},
        {0, "10,4 12,6"},            // a single jump
    };
    for (const Move &m : moves) {
        play(players, seats, m);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(players[1 - m.mover]->expect(m.mover == 0 ? "your turn (seat 4)"
                                                              : "your turn (seat 1)"))
            << players[1 - m.mover]->transcript();
    }

    // Refused moves send nothing: the next thing ann sees is bob's chat line.
    bob.type("move 12,12 12,10");
    ASSERT_TRUE(bob.expect("error: illegal move: no step or jump leads from 12,12 to 12,10"));
    bob.type("move 10,12 12,10 14,8");
    ASSERT_TRUE(bob.expect("error: illegal move:")) << bob.transcript();
    bob.type("say going now");
    const std::string seen = ann.until("> bob: going now");
    EXPECT_EQ(seen.find("moved"), std::string::npos) << seen;

    // Bob leaves on his turn: ann is told, and the turn comes back to her.
    bob.type("leave");
    ASSERT_TRUE(bob.expect("you left round 1")) << bob.transcript();
    ASSERT_TRUE(ann.expect("seat 4 left the round")) << ann.transcript();
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();

    ann.type("end");
    ASSERT_TRUE(ann.expect("round 1 ended; its number is free")) << ann.transcript();
    ann.type("who");
    ASSERT_TRUE(ann.expect("2 users on line:")) << ann.transcript();
    ann.type("quit");
    ASSERT_TRUE(ann.expect("bye")) << ann.transcript();
    EXPECT_EQ(ann.status(), 0);
    bob.close_input();
    EXPECT_EQ(bob.status(), 0) << bob.until("bye") << "\nserver:\n" << server_log();
}

TEST_F(Network, ThreePlayersAfterADeclinePlayAndOneDrops)
{
    Child &ann = login("ann");
    ASSERT_TRUE(ann.expect("you are user 1")) << ann.transcript();
    Child &bob = login("bob");
    ASSERT_TRUE(bob.expect("you are user 2, 2 users on line")) << bob.transcript();
    Child &cid = login("cid");
    ASSERT_TRUE(cid.expect("you are user 3, 3 users on line")) << cid.transcript();

    // A decline calls the round off for everybody and its number comes free again.
    ann.type("who");
    ASSERT_TRUE(ann.expect("   3  ready    cid")) << ann.transcript();
    ann.type("invite 2 3");
    ASSERT_TRUE(cid.expect("invitation to round 1 from ann@127.0.0.1, a game of 3 players"))
        << cid.transcript();
    ASSERT_TRUE(bob.expect("invitation to round 1")) << bob.transcript();
    bob.type("accept 1");
    ASSERT_TRUE(bob.expect("accepted round 1")) << bob.transcript();
    cid.type("decline 1");
    ASSERT_TRUE(ann.expect("Player cid@127.0.0.1 don't want to join the game!"))
        << ann.transcript();
    ASSERT_TRUE(ann.expect("your round is off")) << ann.transcript();
    ASSERT_TRUE(bob.expect("round 1 is off")) << bob.transcript();
    ASSERT_TRUE(cid.expect("round 1 ended; its number is free")) << cid.transcript();

    ann.type("who");
    ASSERT_TRUE(ann.expect("   3  ready    cid")) << ann.transcript();
    ann.type("invite 2 3");
    ASSERT_TRUE(bob.expect("invitation to round 1 from ann")) << bob.transcript();
    ASSERT_TRUE(cid.expect("invitation to round 1 from ann")) << cid.transcript();
    bob.type("accept 1");
    cid.type("accept 1");
    const std::string start = ann.board_after("round 1 starts: 3 players, you are seat 1");
    EXPECT_EQ(bob.board_after("you are seat 3"), start);
    EXPECT_EQ(cid.board_after("you are seat 5"), start);

    std::vector<Child *> players{&ann, &bob, &cid};
    const std::vector<int> seats{1, 3, 5};
    const Move moves[] = {
        {0, "11,3 10,4"},  {1, "19,11 18,10"}, {2, "5,11 6,10"},     // steps
        {0, "9,3 11,5"},   {1, "20,10 16,10"}, {2, "4,10 8,10"},     // jumps, two long
        {0, "13,1 11,3 9,5"},                                        // a chain
    };
    for (const Move &m : moves) {
        ASSERT_TRUE(players[m.mover]->expect("your turn (seat " +
                                             std::to_string(seats[m.mover]) + ")"))
            << players[m.mover]->transcript();
        play(players, seats, m);
        ASSERT_FALSE(HasFatalFailure());
    }

    // Bob's turn: he drops his connection; the others hear of it and the turn moves on.
    ASSERT_TRUE(bob.expect("your turn (seat 3)")) << bob.transcript();
    bob.close_input();
    EXPECT_EQ(bob.status(), 0);
    ASSERT_TRUE(ann.expect("seat 3 left the round")) << ann.transcript();
    ASSERT_TRUE(cid.expect("seat 3 left the round")) << cid.transcript();
    ASSERT_TRUE(cid.expect("your turn (seat 5)")) << cid.transcript();
    ASSERT_TRUE(ann.expect("seat 5 to move")) << ann.transcript();

    std::vector<Child *> left{&ann, &cid};
    play(left, {1, 5}, Move{1, "6,12 5,11"});
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();

    ann.type("say bye all");
    ASSERT_TRUE(cid.expect("> ann: bye all")) << cid.transcript();
    ann.type("end");
    ASSERT_TRUE(ann.expect("round 1 ended")) << ann.transcript();
    ASSERT_TRUE(cid.expect("> ann ended round 1")) << cid.transcript();
    // cid is out of the ended round by itself, and free to play again.
    ASSERT_TRUE(cid.expect("round 1 is over: you are out of it")) << cid.transcript();
    cid.type("move 6,10 7,9");
    ASSERT_TRUE(cid.expect("error: you play in no round")) << cid.transcript();
    // The server lists the players of an ended round ready again, as the prompt says.
    cid.type("who");
    ASSERT_TRUE(cid.expect("   3  ready    cid                  127.0.0.1  (you)\n"))
        << cid.transcript();
    cid.type("invite 1");
    ASSERT_TRUE(ann.expect("invitation to round 1 from cid")) << ann.transcript();
}

TEST_F(Network, TwoPlayersPlayAWholeGameToItsEnd)
{
    Child &ann = login("ann");
    ASSERT_TRUE(ann.expect("you are user 1")) << ann.transcript();
    Child &bob = login("bob");
    ASSERT_TRUE(bob.expect("you are user 2")) << bob.transcript();
    ann.type("who");
    ASSERT_TRUE(ann.expect("   2  ready    bob")) << ann.transcript();
    ann.type("invite 2");
    ASSERT_TRUE(bob.expect("invitation to round 1")) << bob.transcript();
    bob.type("accept 1");
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();

    Child *at_seat[rules::kSeats + 1] = {nullptr, &ann, nullptr, nullptr, &bob};
    int win[rules::kSeats + 1] = {};
    Child *last = nullptr;
    play_to_the_end(at_seat, {"", "ann", "", "", "bob"}, 2, win, last);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(last->expect("every seat has finished: the game is over")) << last->transcript();
    ASSERT_TRUE(last->expect("round 1 ended; its number is free")) << last->transcript();

    // Both are back in no round, and the number is free for the next game.
    ann.type("who");
    ASSERT_TRUE(ann.expect("   1  ready    ann")) << ann.transcript();
    ASSERT_TRUE(ann.expect("   2  ready    bob")) << ann.transcript();
    bob.type("who");
    ASSERT_TRUE(bob.expect("   1  ready    ann")) << bob.transcript();
    bob.type("invite 1");
    ASSERT_TRUE(ann.expect("invitation to round 1 from bob")) << ann.transcript();
}

// The last seat to finish ends the round although the seat of a player who left still names
// that player; afterwards all three are ready and the number is free again.
TEST_F(Network, ThreePlayersFinishAfterOneLeft)
{
    Child &ann = login("ann");
    ASSERT_TRUE(ann.expect("you are user 1")) << ann.transcript();
    Child &bob = login("bob");
    ASSERT_TRUE(bob.expect("you are user 2")) << bob.transcript();
    Child &cid = login("cid");
    ASSERT_TRUE(cid.expect("you are user 3")) << cid.transcript();
    ann.type("who");
    ASSERT_TRUE(ann.expect("   3  ready    cid")) << ann.transcript();
    ann.type("invite 2 3");
    ASSERT_TRUE(cid.expect("invitation to round 1")) << cid.transcript();
    ASSERT_TRUE(bob.expect("invitation to round 1")) << bob.transcript();
    bob.type("accept 1");
    cid.type("accept 1");
    ASSERT_TRUE(cid.expect("you are seat 5")) << cid.transcript();
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();
    cid.type("leave");
    ASSERT_TRUE(ann.expect("seat 5 left the round")) << ann.transcript();
    ASSERT_TRUE(bob.expect("seat 5 left the round")) << bob.transcript();

    Child *at_seat[rules::kSeats + 1] = {nullptr, &ann, nullptr, &bob, nullptr, nullptr, nullptr};
    int win[rules::kSeats + 1] = {0, 0, 0, 0, 0, 1, 0};
    Child *last = nullptr;
    play_to_the_end(at_seat, {"", "ann", "", "bob", "", "cid"}, 3, win, last);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(last->expect("round 1 ended; its number is free")) << last->transcript();

    cid.type("who");
    ASSERT_TRUE(cid.expect("   1  ready    ann")) << cid.transcript();
    ASSERT_TRUE(cid.expect("   2  ready    bob")) << cid.transcript();
    ASSERT_TRUE(cid.expect("   3  ready    cid")) << cid.transcript();
    cid.type("invite 1");
    ASSERT_TRUE(ann.expect("invitation to round 1 from cid")) << ann.transcript();
}

// starhop-client --bot, invited by a person at a terminal client: it accepts, plays its seat
// with the engine, and ends when the round is over. Every move it makes must be legal on the
// test's board, and the person's client must print the board the test keeps.
TEST_F(Network, ABotPlaysItsRoundToTheEnd)
{
    Child &ann = login("ann");
    ASSERT_TRUE(ann.expect("you are user 1")) << ann.transcript();
    // A seed and a node budget: the same game on every run, however loaded the machine. With
    // this seed the bot leaves its last piece at home, where a greedy player that does not
    // mind walls boxes it in for good (room/tests/greedy_player.h).
    Child robot({client_, "--bot", "easy", "--seed", "17", "--nodes", "20000", "127.0.0.1",
                 std::to_string(port_), "robot"});
    ASSERT_TRUE(robot.expect("logged in as user 2")) << robot.transcript();
    ann.type("who");
    ASSERT_TRUE(ann.expect("   2  ready    robot")) << ann.transcript();
    ann.type("invite 2");
    ASSERT_TRUE(robot.expect("accepted round 1 from ann")) << robot.transcript();
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();

    int win[rules::kSeats + 1] = {};
    client_test::play_against_bot(ann, {"", "ann", "", "", "robot"}, win);
    ASSERT_FALSE(HasFatalFailure()) << robot.transcript();
    if (!win[4]) {
        // Nobody plays against the bot any more: it ends the round rather than play alone.
        ASSERT_TRUE(ann.expect("the others play on; you are out of round 1")) << ann.rest();
        ASSERT_TRUE(robot.expect("nobody else plays in round 1: ended it")) << robot.transcript();
    } else {
        ASSERT_TRUE(ann.expect("round 1 ended; its number is free")) << ann.rest();
        ASSERT_TRUE(robot.expect("all pieces home: round 1 is over")) << robot.transcript();
    }
    EXPECT_EQ(robot.status(), 0) << robot.transcript();

    // It has gone: the next listing holds ann alone.
    ann.type("who");
    ASSERT_TRUE(ann.expect("1 users on line")) << ann.rest();
}

// The person leaves: the bot has nobody to play against, ends the round and stops.
TEST_F(Network, ABotAloneInItsRoundEndsIt)
{
    Child &ann = login("ann");
    ASSERT_TRUE(ann.expect("you are user 1")) << ann.transcript();
    Child robot({client_, "--bot", "hard", "127.0.0.1", std::to_string(port_), "robot"});
    ASSERT_TRUE(robot.expect("logged in as user 2")) << robot.transcript();
    ann.type("who");
    ASSERT_TRUE(ann.expect("   2  ready    robot")) << ann.transcript();
    ann.type("invite 2");
    ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.transcript();
    ann.type("leave");
    ASSERT_TRUE(robot.expect("nobody else plays in round 1: ended it")) << robot.transcript();
    EXPECT_EQ(robot.status(), 0) << robot.transcript();
    ann.type("who");
    ASSERT_TRUE(ann.expect("1 users on line")) << ann.rest();
}

// Input that ends at once, or quits at once, still sees the replies to what it sent: the
// client waits for them (a bounded time) before it says bye.
TEST_F(Network, RepliesInFlightAreShownBeforeTheClientEnds)
{
    const struct {
        const char *input;
        const char *what;
    } rows[] = {
        {"who\nquit\n", "quit"},
        {"who\n", "the end of the input"},
    };
    for (const auto &row : rows) {
        Child zed({client_, "127.0.0.1", std::to_string(port_), "zed"});
        zed.type_keys(row.input);
        zed.close_input();
        ASSERT_EQ(zed.status(), 0) << row.what << ":\n" << zed.transcript();
        const std::string shown = zed.transcript();
        const std::size_t welcome = shown.find("you are user 1, 1 users on line");
        const std::size_t listed = shown.find("   1  ready    zed");
        const std::size_t bye = shown.find("bye\n");
        EXPECT_NE(welcome, std::string::npos) << row.what << ":\n" << shown;
        EXPECT_NE(listed, std::string::npos) << row.what << ":\n" << shown;
        EXPECT_TRUE(welcome < listed && listed < bye && bye != std::string::npos)
            << row.what << ":\n" << shown;
    }
}
