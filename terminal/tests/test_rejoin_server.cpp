// starhop-client and its bot against the real starhopd with the protocol's extension, their
// connections through a relay that cuts them mid-round: back within the grace on the same
// board (the test's own, as every client prints it) and the round played to its end; back too
// late, out of the round while the others play on; a watcher that sees every move in order
// and cannot move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "protocol/extension.h"
#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "terminal/tests/client_program.h"
#include "terminal/tests/network_game.h"
#include "testkit/cut_proxy.h"
#include "testkit/line_client.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

namespace {

using client_test::ClientProgram;
using client_test::kWaitMs;
using client_test::NetworkGame;

class RejoinServer : public ::testing::Test {
protected:
    // starhopd with these options on a free port, and the relay in front of it.
    void start_server(const std::vector<std::string> &options = {})
    {
        const char *server = std::getenv("STARHOPD_BINARY");
        ASSERT_TRUE(server != nullptr) << "STARHOPD_BINARY must be set";
        ASSERT_FALSE(client_test::client_binary().empty()) << "STARHOP_CLIENT_BINARY must be set";
        std::vector<std::string> argv = {server};
        argv.insert(argv.end(), options.begin(), options.end());
        testkit::Streams streams;
        streams.output_file = scratch_.file("trace");
        streams.error_file = scratch_.file("stderr");
        std::string why;
        port_ = testkit::start_server(server_, argv, streams, &why);
        ASSERT_NE(port_, 0) << why;
        ASSERT_TRUE(proxy_.start(port_));
    }

    void TearDown() override
    {
        clients_.clear();
        if (port_ != 0) {
            EXPECT_TRUE(server_.stop(kWaitMs)) << "starhopd did not end with its standard input";
        }
    }

    // A client on the server itself, or through the relay.
    ClientProgram &client(const std::string &name, bool through_relay,
                          const std::vector<std::string> &options = {})
    {
        std::vector<std::string> args = {client_test::client_binary()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"127.0.0.1",
                                 std::to_string(through_relay ? proxy_.port() : port_), name});
        clients_.emplace_back(new ClientProgram(args));
        return *clients_.back();
    }

    // ann (slot 1, on the server) invites bob (slot 2, through the relay); both see the start.
    // bob's view is waited for too: the relay may pass his lines on later than ann's, and a
    // cut before his seat's token has come leaves him nothing to get back.
    void two_players(ClientProgram *&ann, ClientProgram *&bob, bool bob_is_a_bot = false)
    {
        ann = &client("ann", false);
        ASSERT_TRUE(ann->expect("you are user 1")) << ann->transcript();
        bob = bob_is_a_bot ? &client("bob", true, {"--bot", "easy", "--seed", "1", "--nodes", "20000"}) : &client("bob", true);
        ASSERT_TRUE(bob->expect(bob_is_a_bot ? "logged in as user 2" : "you are user 2"))
            << bob->transcript();
        ann->type("who");
        ASSERT_TRUE(ann->expect("   2  ready    bob")) << ann->transcript();
        ann->type("invite 2");
        if (!bob_is_a_bot) {
            ASSERT_TRUE(bob->expect("invitation to round 1")) << bob->transcript();
            bob->type("accept 1");
        }
        ASSERT_TRUE(ann->expect("your turn (seat 1)")) << ann->transcript();
        if (!bob_is_a_bot) {  // the token comes before the turn
            ASSERT_TRUE(bob->expect("seat 1 to move")) << bob->transcript();
        }
    }

    std::string trace() const { return testkit::read_file(scratch_.file("trace")); }

    testkit::ScratchDir scratch_;
    testkit::Process server_;
    int port_ = 0;
    testkit::CutProxy proxy_;
    std::vector<std::unique_ptr<ClientProgram>> clients_;
};

const std::vector<std::string> kNames = {"", "ann", "", "", "bob"};

}  // namespace

// Cut on its own turn and on the other's (the other moves meanwhile): each time bob is back on
// the board the test keeps, and the round is played to its end.
TEST_F(RejoinServer, BackWithinTheGraceOnTheSameBoardAndPlayedToTheEnd)
{
    start_server();
    ASSERT_FALSE(HasFatalFailure());
    ClientProgram *ann = nullptr, *bob = nullptr;
    two_players(ann, bob);
    ASSERT_FALSE(HasFatalFailure());
    ClientProgram *const at_seat[rules::kSeats + 1] = {nullptr, ann, nullptr, nullptr, bob};
    NetworkGame game(at_seat, kNames, 2);
    game.play(7);  // seat 4 to move
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(game.seat(), 4);

    // On its own turn, with the network down for a while.
    proxy_.set_refusing(true);
    proxy_.cut();
    ASSERT_TRUE(bob->expect("Connection lost; reconnecting...")) << bob->rest();
    ASSERT_TRUE(ann->expect("seat 4 lost its connection; the server keeps the seat for"))
        << ann->rest();
    ASSERT_TRUE(testkit::wait_until([&] { return proxy_.refused() >= 2; }, kWaitMs));
    proxy_.set_refusing(false);
    EXPECT_EQ(bob->board_after("Back in round 1"), game.picture());
    ASSERT_TRUE(bob->expect("your turn (seat 4)")) << bob->rest();
    ASSERT_TRUE(ann->expect("seat 4 is back")) << ann->rest();
    game.play(4);  // seat 4 to move again
    ASSERT_FALSE(HasFatalFailure());

    // On ann's turn: she moves while bob is away; his board has the move when he is back.
    game.play(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(game.seat(), 1);
    game.set_away(bob, true);
    proxy_.set_refusing(true);
    proxy_.cut();
    ASSERT_TRUE(bob->expect("Connection lost; reconnecting...")) << bob->rest();
    ASSERT_TRUE(ann->expect("seat 4 lost its connection")) << ann->rest();
    game.play(1);
    ASSERT_FALSE(HasFatalFailure());
    proxy_.set_refusing(false);
    EXPECT_EQ(bob->board_after("Back in round 1"), game.picture());
    ASSERT_TRUE(bob->expect("your turn (seat 4)")) << bob->rest();
    game.set_away(bob, false);

    game.play(-1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game.last()->expect("round 1 ended; its number is free"))
        << game.last()->transcript();
    EXPECT_EQ(bob->transcript().find("warning"), std::string::npos) << bob->transcript();
    for (ClientProgram *c : {ann, bob}) {
        c->type("quit");
        EXPECT_EQ(c->status(), 0) << c->transcript();
    }
}

// The bot: cut twice while ann is to move; back each time, and the round is played to its
// end, every move it makes legal on the test's board.
TEST_F(RejoinServer, TheBotIsBackAndPlaysOn)
{
    start_server();
    ASSERT_FALSE(HasFatalFailure());
    ClientProgram *ann = nullptr, *bot = nullptr;
    two_players(ann, bot, true);
    ASSERT_FALSE(HasFatalFailure());
    int win[rules::kSeats + 1] = {};
    int backs = 0;
    client_test::play_against_bot(*ann, kNames, win, [&](int moves) {
        if (moves != 4 && moves != 20)
            return;
        proxy_.cut();
        ASSERT_TRUE(bot->expect("connection lost; reconnecting")) << bot->rest();
        ASSERT_TRUE(bot->expect("back in round 1 at seat 4 after " + std::to_string(moves) +
                                " moves"))
            << bot->rest();
        ++backs;
    });
    ASSERT_FALSE(HasFatalFailure()) << bot->transcript();
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(bot->status(), 0) << bot->transcript();
}

// A cut longer than the grace: the server gives the seat up (ann plays on alone), bob comes
// back to a refusal and is a client in no round.
TEST_F(RejoinServer, BackAfterTheGraceTheSeatIsGone)
{
    start_server({"--grace", "1"});
    ASSERT_FALSE(HasFatalFailure());
    ClientProgram *ann = nullptr, *bob = nullptr;
    two_players(ann, bob);
    ASSERT_FALSE(HasFatalFailure());
    proxy_.set_refusing(true);
    proxy_.cut();
    ASSERT_TRUE(bob->expect("Connection lost; reconnecting...")) << bob->rest();
    ASSERT_TRUE(ann->expect("seat 4 left the round")) << ann->rest();
    proxy_.set_refusing(false);
    ASSERT_TRUE(bob->expect("the server did not give your seat back")) << bob->rest();
    EXPECT_TRUE(bob->expect("you are out of round 1")) << bob->rest();
    bob->type("who");
    ASSERT_TRUE(bob->expect("   1  playing  ann")) << bob->rest();
    ann->type("move 11,3 10,4");
    ASSERT_TRUE(ann->expect("you moved 11,3 10,4")) << ann->rest();
}

// A watcher sees the round's state and then every move in order, on the board the players
// have; it cannot move, and a move it sends all the same reaches nobody.
TEST_F(RejoinServer, AWatcherSeesEveryMoveInOrderAndItsMovesAreRefused)
{
    start_server();
    ASSERT_FALSE(HasFatalFailure());
    ClientProgram *ann = nullptr, *bob = nullptr;
    two_players(ann, bob);
    ASSERT_FALSE(HasFatalFailure());
    ClientProgram *const at_seat[rules::kSeats + 1] = {nullptr, ann, nullptr, nullptr, bob};
    NetworkGame game(at_seat, kNames, 2);
    game.play(3);
    ASSERT_FALSE(HasFatalFailure());

    ClientProgram &cid = client("cid", false);
    ASSERT_TRUE(cid.expect("you are user 3")) << cid.transcript();
    // The server answers in order: once the listing has come, so has its offer.
    cid.type("who");
    ASSERT_TRUE(cid.expect("3 users on line:")) << cid.transcript();
    cid.type("rounds");
    ASSERT_TRUE(cid.expect("  round 1: 2 players, seat 4 to move, 3 moves, 0 watchers")) << cid.rest();
    cid.type("watch 1");
    EXPECT_EQ(cid.board_after("watching round 1: 2 players, 3 moves so far"), game.picture());
    game.watch(&cid);
    game.play(6);
    ASSERT_FALSE(HasFatalFailure());
    cid.type("move 11,3 10,4");
    ASSERT_TRUE(cid.expect("error: you are watching round 1: a watcher cannot play")) << cid.rest();

    testkit::LineClient raw;
    ASSERT_TRUE(raw.connect_to(port_));
    ASSERT_TRUE(raw.send(protocol::login_line("eve", "127.0.0.1") + "\n" +
                         protocol::opt_in_line() + "\n" + protocol::watch_line(1) + "\n"));
    std::string line;
    while (raw.read_line(line, kWaitMs) == testkit::LineClient::Got::line && line != "0169 1") {
    }
    ASSERT_EQ(line, "0169 1");
    // A watcher's own 1050 and 1055, the move legal for the seat to move: nobody gets it.
    rules::Path path;
    ASSERT_TRUE(bot::choose_move(game.board(), game.seat(), path));
    ASSERT_TRUE(raw.send("1050  1" + protocol::encode_move(path) + "\n1055  1" +
                         std::to_string(game.seat()) + "0\n"));
    ann->type("say after the watcher's move");
    const std::string moved = "seat " + std::to_string(game.seat()) + " moved";
    const std::string bob_saw = bob->until("> ann: after the watcher's move");
    EXPECT_EQ(bob_saw.find(moved), std::string::npos) << bob_saw;
    const std::string ann_saw = ann->until("(said) after the watcher's move");
    EXPECT_EQ(ann_saw.find(moved), std::string::npos) << ann_saw;

    cid.type("unwatch");
    ASSERT_TRUE(cid.expect("you no longer watch round 1")) << cid.rest();
    game.set_away(&cid, true);
    game.play(-1);
    ASSERT_FALSE(HasFatalFailure());
}
