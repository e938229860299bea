// starhop-client and its bot mode losing their connection mid-round to a server with the
// protocol's extension, played by the test itself with the lines the protocol guide writes:
// the client says so, tries again (through a relay that refuses while the network is "down"),
// logs in, presents the seat's token, rebuilds the board from the round's state and plays on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/requests.h"
#include "terminal/tests/client_program.h"
#include "testkit/cut_proxy.h"
#include "testkit/line_client.h"
#include "testkit/server_lines.h"

namespace {

using client_test::ClientProgram;
using client_test::kWaitMs;

const std::string kToken = "8f0c2a9be1d34c7a8e6b0f9d2c4a7e18";

class Rejoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(client_test::client_binary().empty()) << "STARHOP_CLIENT_BINARY must be set";
        ASSERT_TRUE(listener_.listen());
        ASSERT_TRUE(proxy_.start(listener_.port()));
    }

    void start(const std::vector<std::string> &options, const std::string &name)
    {
        std::vector<std::string> args = {client_test::client_binary()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"127.0.0.1", std::to_string(proxy_.port()), name});
        client_.reset(new ClientProgram(args));
        name_ = name;
    }

    // Takes the next connection and logs it in as `slot`, opted in to the extension.
    void log_in(testkit::LineClient &conn, int slot)
    {
        ASSERT_TRUE(listener_.accept(conn, kWaitMs)) << "no connection came";
        std::string line;
        ASSERT_EQ(conn.read_line(line, kWaitMs), testkit::LineClient::Got::line);
        EXPECT_EQ(line, protocol::login_line(name_, "127.0.0.1"));
        const std::string welcome = "0010002" + std::string(slot < 10 ? "  " : " ") +
                                    std::to_string(slot) + "\n";
        ASSERT_TRUE(conn.send(welcome));
        ASSERT_TRUE(conn.expect(protocol::opt_in_line(), kWaitMs));
        ASSERT_TRUE(conn.expect(protocol::user_count_line(), kWaitMs));
        ASSERT_TRUE(conn.send(testkit::opted_in(120, 0) + "\n" + welcome));
    }

    // Lines to the client, each with its newline.
    static bool send(testkit::LineClient &conn, const std::vector<std::string> &lines)
    {
        std::string bytes;
        for (const std::string &line : lines)
            bytes += line + "\n";
        return conn.send(bytes);
    }

    testkit::LineListener listener_;
    testkit::CutProxy proxy_;
    std::unique_ptr<ClientProgram> client_;
    std::string name_;
};

}  // namespace

// A cut during its own turn: the network stays down for a while, then the client is back on
// the same board, and its move goes out on the new connection.
TEST_F(Rejoin, TheClientGetsItsSeatBackOnTheSameBoardAndPlaysOn)
{
    start({}, "ann");
    testkit::LineClient first;
    log_in(first, 1);
    client_->type("who");
    ASSERT_TRUE(first.expect("1010", kWaitMs));
    ASSERT_TRUE(first.expect("1020", kWaitMs));
    ASSERT_TRUE(send(first, {"0010002  1", "0020001  ready    ann@127.0.0.1",
                             "0020002  ready    bob@10.0.0.7"}));
    ASSERT_TRUE(client_->expect("10.0.0.7")) << client_->transcript();
    client_->type("invite 2");
    ASSERT_TRUE(first.expect("10302  1  2", kWaitMs));
    ASSERT_TRUE(send(first, {"0040  121", testkit::seat_token(1, 1, kToken), "00501"}));
    ASSERT_TRUE(client_->expect("your turn (seat 1)")) << client_->transcript();
    client_->type("move 11,3 10,4");
    ASSERT_TRUE(first.expect("1050  111,3 10,4", kWaitMs));
    ASSERT_TRUE(first.expect("1055  110", kWaitMs));
    ASSERT_TRUE(send(first, {"00504", "006013,13 12,12", "", "00501"}));
    const std::string before = client_->board_after("seat 4 moved 13,13 12,12");
    ASSERT_TRUE(client_->expect("your turn (seat 1)")) << client_->transcript();

    proxy_.set_refusing(true);
    proxy_.cut();
    ASSERT_TRUE(client_->expect("Connection lost; reconnecting...")) << client_->rest();
    ASSERT_TRUE(client_->expect("no connection yet; trying again in")) << client_->rest();
    ASSERT_TRUE(testkit::wait_until([&] { return proxy_.refused() >= 3; }, kWaitMs));
    proxy_.set_refusing(false);

    testkit::LineClient second;
    log_in(second, 3);
    ASSERT_TRUE(second.expect("1110 " + kToken, kWaitMs)) << "the token goes to the server";
    ASSERT_TRUE(send(second, testkit::round_state(1, 2, 1, 1,
                                                  {{1, "playing", 3, "ann@127.0.0.1"},
                                                   {4, "playing", 2, "bob@10.0.0.7"}},
                                                  {{1, "11,3 10,4"}, {4, "13,13 12,12"}})));
    EXPECT_EQ(client_->board_after("Back in round 1"), before);
    ASSERT_TRUE(client_->expect("your turn (seat 1)")) << client_->rest();
    client_->type("move 10,4 9,5");
    ASSERT_TRUE(second.expect("1050  110,4 9,5", kWaitMs));
    ASSERT_TRUE(second.expect("1055  110", kWaitMs));
    EXPECT_EQ(client_->transcript().find(kToken), std::string::npos) << "the token is never shown";
    client_->type("quit");
    EXPECT_EQ(client_->status(), 0) << client_->rest();
}

// No seat to get back (the server holds none: grace 0), or a server that refuses the token:
// the client ends as a lost connection always did, or plays on as a new client.
TEST_F(Rejoin, WithoutASeatHeldTheClientEndsAsEver)
{
    start({}, "ann");
    testkit::LineClient conn;
    ASSERT_TRUE(listener_.accept(conn, kWaitMs));
    std::string line;
    ASSERT_EQ(conn.read_line(line, kWaitMs), testkit::LineClient::Got::line);
    ASSERT_TRUE(conn.send("0010001  1\n"));
    client_test::answer_as_classic_server(conn);
    ASSERT_TRUE(send(conn, {"0040  121", "00501"}));
    ASSERT_TRUE(client_->expect("your turn (seat 1)")) << client_->transcript();
    conn.close_now();
    ASSERT_TRUE(client_->expect("the server closed the connection")) << client_->rest();
    EXPECT_EQ(client_->status(), 1);
    EXPECT_EQ(client_->transcript().find("reconnecting"), std::string::npos);

    start({}, "ann");
    testkit::LineClient first;
    log_in(first, 1);
    ASSERT_TRUE(send(first, {"0040  121", testkit::seat_token(1, 1, kToken), "00504"}));
    ASSERT_TRUE(client_->expect("seat 4 to move")) << client_->transcript();
    proxy_.cut();
    ASSERT_TRUE(client_->expect("Connection lost; reconnecting...")) << client_->rest();
    testkit::LineClient second;
    log_in(second, 2);
    ASSERT_TRUE(second.expect("1110 " + kToken, kWaitMs));
    ASSERT_TRUE(send(second, {"0190 1110 refused"}));
    ASSERT_TRUE(client_->expect("the server did not give your seat back")) << client_->rest();
    client_->type("who");
    ASSERT_TRUE(second.expect("1010", kWaitMs)) << "a client of the new connection";
    // Answered as the server would, so that no reply is due when the client ends.
    ASSERT_TRUE(send(second, {"0010001  2", "0020002  ready    ann@127.0.0.1"}));
    ASSERT_TRUE(client_->expect("   2  ready    ann")) << client_->rest();
    client_->type("quit");
    EXPECT_EQ(client_->status(), 0) << client_->rest();
}

// The bot mode: cut while another seat is to move, back with the state in which it is its
// turn, and its move goes out on the new connection.
TEST_F(Rejoin, TheBotGetsItsSeatBackAndMoves)
{
    start({"--bot", "easy"}, "robot");
    testkit::LineClient first;
    log_in(first, 2);
    ASSERT_TRUE(send(first, {"0030  1(  1  )ann@h,(  2  )robot@127.0.0.1,"}));
    ASSERT_TRUE(first.expect("1040  1  21", kWaitMs));
    ASSERT_TRUE(send(first, {"0040  124", testkit::seat_token(1, 4, kToken), "00501"}));
    ASSERT_TRUE(client_->expect("round 1 starts")) << client_->transcript();
    proxy_.cut();
    ASSERT_TRUE(client_->expect("connection lost; reconnecting")) << client_->rest();
    testkit::LineClient second;
    log_in(second, 5);
    ASSERT_TRUE(second.expect("1110 " + kToken, kWaitMs));
    ASSERT_TRUE(send(second, testkit::round_state(1, 2, 4, 4,
                                                  {{1, "playing", 1, "ann@h"},
                                                   {4, "playing", 5, "robot@127.0.0.1"}},
                                                  {{1, "11,3 10,4"}})));
    ASSERT_TRUE(client_->expect("back in round 1 at seat 4")) << client_->rest();
    std::string line;
    ASSERT_EQ(second.read_line(line, kWaitMs), testkit::LineClient::Got::line);
    EXPECT_EQ(line.substr(0, 7), "1050  1") << line;
    ASSERT_TRUE(second.expect("1055  140", kWaitMs));
    ASSERT_TRUE(send(second, {"0168 1"}));
    EXPECT_EQ(client_->status(), 0) << client_->transcript();
}
