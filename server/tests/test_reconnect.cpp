// The protocol's extension through the real binary over loopback TCP: members whose connection
// a proxy cuts mid-round (also on their own turn) rejoin within the grace and play the same
// board on to the end, or come too late; wrong tokens; a spectator; the turn limit; where the
// server listens. A classic member of the same rounds sees every byte as it would without the
// extension, which its transcript shows.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/move_text.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "server/tests/real_starhopd.h"
#include "testkit/clock.h"
#include "testkit/cut_proxy.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

using harness::Client;

namespace {

// starhopd with options of the test's own, on a free port.
class Starhopd {
public:
    bool start(const std::vector<std::string> &options)
    {
        std::vector<std::string> argv = {harness::binary()};
        argv.insert(argv.end(), options.begin(), options.end());
        testkit::Streams streams;
        streams.output_file = scratch_.file("trace");
        streams.error_file = scratch_.file("stderr");
        port_ = testkit::start_server(process_, argv, streams, &why_);
        return port_ != 0;
    }
    int port() const { return port_; }
    const std::string &why() const { return why_; }
    int finish() { return process_.stop(10000) ? process_.exit_status() : -1; }
    std::string errors() const { return testkit::read_file(scratch_.file("stderr")); }
    std::string trace() const { return testkit::read_file(scratch_.file("trace")); }

private:
    testkit::ScratchDir scratch_;
    testkit::Process process_;
    int port_ = 0;
    std::string why_;
};

// The fields after a reply's code, split at blanks (a text field is not split off).
std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t at = 4;
    while (at < line.size() && line[at] == ' ') {
        const std::size_t end = line.find(' ', at + 1);
        out.push_back(line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = end == std::string::npos ? line.size() : end;
    }
    return out;
}

class Reconnect : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(harness::binary().empty()) << "STARHOPD_BINARY is not set"; }

    // Connects (to port, the server's or a proxy's), logs in as name, and opts in when asked.
    std::unique_ptr<Client> join(int port, const std::string &name, bool opt_in,
                                 const std::string &grace_and_limit = "120 0")
    {
        auto c = std::make_unique<Client>();
        EXPECT_TRUE(c->connect_to(port));
        const std::string welcome = harness::log_in(*c, name);
        EXPECT_EQ(welcome.substr(0, 4), "0010") << welcome;
        last_slot_ = welcome.size() == 11 ? std::stoi(welcome.substr(7)) : 0;
        if (opt_in) {
            c->send("1100 1\n");
            EXPECT_EQ(c->next_line(), "0100 1 " + grace_and_limit + "\n");
        }
        return c;
    }
    // Nothing is on its way to c: the next line it gets answers a 1010 sent now.
    static void expect_nothing_more(Client &c)
    {
        c.send("1010\n");
        const std::string reply = c.next_line();
        EXPECT_EQ(reply.substr(0, 4), "0010") << "got '" << reply << "' before the reply to 1010";
    }
    // The token of a 0140 line, checking its round and seat.
    static std::string token_of(const std::string &line, int round, int seat)
    {
        const std::vector<std::string> f = fields(line.substr(0, line.size() - 1));
        EXPECT_EQ(line.substr(0, 4), "0140") << line;
        EXPECT_EQ(f.size(), 3u) << line;
        if (f.size() != 3)
            return "";
        EXPECT_EQ(f[0], std::to_string(round));
        EXPECT_EQ(f[1], std::to_string(seat));
        return f[2];
    }

    // A server with that grace; alice (slot 1, opted in) and cid (slot 3, classic) connected
    // straight to it and bob (slot 2, opted in) through proxy_, in round 1 (seats 1, 3 and 5),
    // started, every line up to the start checked. bob's token is returned.
    std::string three_in_a_round(const std::string &grace)
    {
        EXPECT_TRUE(server_.start({"--grace", grace})) << server_.why();
        EXPECT_TRUE(proxy_.start(server_.port()));
        alice_ = join(server_.port(), "alice", true, grace + " 0");
        bob_ = join(proxy_.port(), "bob", true, grace + " 0");
        cid_ = join(server_.port(), "cid", false);
        alice_->send("10303  1  2  3\n");
        const std::string invitation =
            "0030  1(  1  )alice@127.0.0.1,(  2  )bob@127.0.0.1,(  3  )cid@127.0.0.1,\n";
        EXPECT_EQ(cid_->next_line(), invitation);
        EXPECT_EQ(bob_->next_line(), invitation);
        bob_->send("1040  1   1\n");
        cid_->send("1040  1   1\n");
        EXPECT_EQ(alice_->next_line(), "0040  131\n");
        const std::string alice_token = token_of(alice_->next_line(), 1, 1);
        EXPECT_EQ(bob_->next_line(), "0040  133\n");
        const std::string bob_token = token_of(bob_->next_line(), 1, 3);
        EXPECT_NE(alice_token, bob_token);
        EXPECT_EQ(cid_->read_bytes(16), "0040  135\n00501\n");
        EXPECT_EQ(alice_->next_line(), "00501\n");
        EXPECT_EQ(bob_->next_line(), "00501\n");
        return bob_token;
    }
    Starhopd server_;
    testkit::CutProxy proxy_;
    std::unique_ptr<Client> alice_, bob_, cid_;

    int last_slot_ = 0;  // the slot of the client join() made last
    // The board as this test keeps it, and a legal move of the seat to move on it.
    int board_[rules::kCells] = {};
    std::string next_move(int seat)
    {
        const std::vector<rules::Path> moves = rules::legal_moves_of_seat(board_, seat);
        EXPECT_FALSE(moves.empty());
        const rules::Path &path = moves[moves.size() / 2];
        rules::apply_path(board_, seat, path);
        return protocol::encode_move(path);
    }
};

// A board rebuilt from a rejoin's state lines as a client does: 0160, then the seats, then
// the moves carried out in order, then 0169; the lines read are returned in *lines.
std::string rebuilt_board(Client &c, std::vector<std::string> *lines)
{
    const std::string head = c.next_line();
    lines->push_back(head);
    const std::vector<std::string> f = fields(head.substr(0, head.size() - 1));
    if (head.substr(0, 4) != "0160" || f.size() != 5)
        return "no state: " + head;
    int board[rules::kCells];
    rules::initialize(board, std::stoi(f[1]));
    for (std::string line = c.next_line(); !line.empty(); line = c.next_line()) {
        lines->push_back(line);
        if (line.substr(0, 4) == "0169")
            return rules::board_text(board);
        if (line.substr(0, 4) != "0162")
            continue;
        // "0162 R S TEXT"
        const std::size_t text_at = line.find(' ', line.find(' ', 5) + 1) + 1;
        const int seat = std::stoi(line.substr(line.find(' ', 5) + 1));
        rules::Path path;
        std::string error;
        const std::string text = line.substr(text_at, line.size() - 1 - text_at);
        if (!protocol::parse_move(text, path, error) || !rules::check_path(board, seat, path, error))
            return "a move that does not apply: " + line + " " + error;
        rules::apply_path(board, seat, path);
    }
    return "no end of the state";
}

struct Cut {
    bool own_turn;  // the member is cut while it is its turn
    bool held;      // the server's side stays open (the server has not noticed the loss)
};

class RejoinThroughProxy : public Reconnect, public testing::WithParamInterface<Cut> {};

// alice (slot 1, opted in) and cid (slot 3, classic) connect straight; bob (slot 2, opted in)
// through a proxy that cuts him. He comes back within the grace on a new connection, gets the
// round's state, rebuilds the same board and the round plays to its end. Every line cid gets is
// checked as it comes, and nothing else comes: exactly what a classic member sees when nobody
// is lost.
TEST_P(RejoinThroughProxy, ResumesTheSameBoardAndPlaysToTheEnd)
{
    const Cut how = GetParam();
    const std::string bob_token = three_in_a_round("30");
    ASSERT_FALSE(HasFailure());
    Starhopd &server = server_;
    testkit::CutProxy &proxy = proxy_;
    Client *alice = alice_.get(), *bob = bob_.get(), *cid = cid_.get();
    rules::initialize(board_, 3);

    // Seats 1, 3, 5 move in turn; each report passes the turn on.
    Client *at_seat[7] = {nullptr, alice, nullptr, bob, nullptr, cid, nullptr};
    const int order[] = {1, 3, 5};
    int turn = 0;
    const auto play = [&](int count) {
        for (int k = 0; k < count; ++k, ++turn) {
            const int seat = order[turn % 3];
            const std::string text = next_move(seat);
            at_seat[seat]->send("1050  1" + text + "\n");
            at_seat[seat]->send("1055  1" + std::to_string(seat) + "0\n");
            const std::string next = "0050" + std::to_string(order[(turn + 1) % 3]) + "\n";
            for (const int other : order) {
                if (other != seat) {
                    EXPECT_EQ(at_seat[other]->read_bytes(text.size() + 6), "0060" + text + "\n\n");
                }
                EXPECT_EQ(at_seat[other]->next_line(), next);
            }
        }
    };
    play(how.own_turn ? 4 : 3);  // bob (seat 3) to move, or alice (seat 1)

    proxy.cut(how.held ? testkit::CutProxy::ServerSide::kHeld : testkit::CutProxy::ServerSide::kEnded);
    if (!how.held) {
        EXPECT_EQ(alice->next_line(), "0150 1 3 30\n");
    }
    // bob comes back (directly, as a new connection) and asks for his seat.
    auto back = join(server.port(), "bob", true, "30 0");
    const int back_slot = last_slot_;
    back->send("1110 " + bob_token + "\n");
    std::vector<std::string> state;
    EXPECT_EQ(rebuilt_board(*back, &state), rules::board_text(board_));
    ASSERT_GE(state.size(), 5u);
    EXPECT_EQ(state[0], "0160 1 3 3 " + std::string(how.own_turn ? "3" : "1") + " " +
                            std::to_string(turn) + "\n");
    EXPECT_EQ(state[1], "0161 1 1 playing 1 alice@127.0.0.1\n");
    EXPECT_EQ(state[2], "0161 1 3 playing " + std::to_string(back_slot) + " bob@127.0.0.1\n");
    EXPECT_EQ(state[3], "0161 1 5 playing 3 cid@127.0.0.1\n");
    EXPECT_EQ(alice->next_line(), "0151 1 3\n");
    at_seat[3] = back.get();

    // The round plays on, bob at his seat again, to its end: each seat reports itself finished
    // in turn, and the turn passes to those left.
    play(3);
    ASSERT_EQ(turn % 3, how.own_turn ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
        const int seat = order[(turn + k) % 3];
        at_seat[seat]->send("1055  1" + std::to_string(seat) + "1\n");
        for (int j = k + 1; j < 3; ++j)
            EXPECT_EQ(at_seat[order[(turn + j) % 3]]->next_line(),
                      "0050" + std::to_string(order[(turn + k + 1) % 3]) + "\n");
    }
    cid->send("1060  1\n");  // nobody plays any more: anybody may end it
    EXPECT_EQ(cid->next_line(), "0070\n");
    expect_nothing_more(*alice);
    expect_nothing_more(*back);
    expect_nothing_more(*cid);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(server.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Cuts, RejoinThroughProxy,
                         testing::Values(Cut{false, false}, Cut{true, false}, Cut{true, true}),
                         [](const testing::TestParamInfo<Cut> &info) {
                             return std::string(info.param.own_turn ? "OnItsTurn" : "BetweenTurns") +
                                    (info.param.held ? "ServerSideHeld" : "ServerSideEnded");
                         });

// After the grace the seat has left as in the classic protocol (0080 to everybody, 0050 when it
// was its turn), and the token is refused. A wrong token is refused alone.
TEST_F(Reconnect, AfterTheGraceTheSeatHasLeftAndItsTokenIsRefused)
{
    const std::string bob_token = three_in_a_round("1");
    ASSERT_FALSE(HasFailure());
    Starhopd &server = server_;
    Client *alice = alice_.get(), *cid = cid_.get();
    alice->send("1050  1m\n1055  110\n");  // seat 3's turn
    EXPECT_EQ(cid->read_bytes(13), "0060m\n\n00503\n");
    EXPECT_EQ(alice->next_line(), "00503\n");
    const double cut_at = testkit::now_ms();
    proxy_.cut();
    EXPECT_EQ(alice->next_line(), "0150 1 3 1\n");
    // classic cid hears of it only when the grace is over, as the classic departure.
    EXPECT_EQ(cid->next_line(3000), "00803\n");
    EXPECT_GE(testkit::now_ms() - cut_at, 900.0);
    EXPECT_EQ(cid->next_line(), "00505\n");
    EXPECT_EQ(alice->next_line(), "00803\n");
    EXPECT_EQ(alice->next_line(), "00505\n");

    auto late = join(server.port(), "bob", true, "1 0");
    late->send("1110 " + bob_token + "\n");
    EXPECT_EQ(late->next_line(), "0190 1110 refused\n");
    late->send("1110 0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(late->next_line(), "0190 1110 refused\n");
    expect_nothing_more(*late);
    expect_nothing_more(*alice);
    expect_nothing_more(*cid);
    EXPECT_EQ(server.finish(), 0);
}

// A wrong token changes nothing and is refused alone; right after it, from the same address,
// even the right token is refused unchecked (a guesser is slowed down), and after the pause
// it is taken.
TEST_F(Reconnect, WrongTokenChangesNothingAndSlowsTheAddressDown)
{
    const std::string token = three_in_a_round("120");
    ASSERT_FALSE(HasFailure());
    proxy_.cut();
    EXPECT_EQ(alice_->next_line(), "0150 1 3 120\n");
    auto back = join(server_.port(), "bob", true);
    std::string wrong = token;
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    const double wrong_at = testkit::now_ms();
    back->send("1110 " + wrong + "\n");
    EXPECT_EQ(back->next_line(), "0190 1110 refused\n");
    back->send("1110 " + token + "\n");
    EXPECT_EQ(back->next_line(), "0190 1110 refused\n");
    expect_nothing_more(*alice_);
    expect_nothing_more(*cid_);
    expect_nothing_more(*back);
    // The pause after one wrong token is one second.
    testkit::sleep_ms(static_cast<int>(1100 - (testkit::now_ms() - wrong_at)));
    back->send("1110 " + token + "\n");
    EXPECT_EQ(back->next_line(), "0160 1 3 3 1 0\n");
    EXPECT_EQ(alice_->next_line(), "0151 1 3\n");
    expect_nothing_more(*cid_);
    EXPECT_EQ(server_.finish(), 0);
    // The trace (a log file, a journal others may read) shows no token, given or tried: each
    // was a seat's for the taking. The lines that carried them are still traced.
    const std::string trace = server_.trace();
    EXPECT_EQ(trace.find(token), std::string::npos) << "the seat's token in the trace";
    EXPECT_EQ(trace.find(wrong), std::string::npos) << "a tried token in the trace";
    EXPECT_NE(trace.find("write to client: 0140 (the seat's token, not shown)"), std::string::npos);
    EXPECT_NE(trace.find("read in message : =1110 (a token, not shown)"), std::string::npos);
}

// A spectator lists the rounds, watches one and gets every move in order; what it sends for the
// round is refused (nobody gets anything), and it is never told a turn as a player is.
TEST_F(Reconnect, SpectatorGetsEveryMoveInOrderAndItsMovesAreRefused)
{
    Starhopd server;
    ASSERT_TRUE(server.start({})) << server.why();
    auto alice = join(server.port(), "alice", true);
    auto bob = join(server.port(), "bob", false);
    auto eve = join(server.port(), "eve", true);
    alice->send("10302  1  2\n");
    bob->next_line();
    bob->send("1040  1   1\n");
    for (int k = 0; k < 3; ++k)
        alice->next_line();
    bob->next_line();
    bob->next_line();
    rules::initialize(board_, 2);
    const std::string first = next_move(1);
    alice->send("1050  1" + first + "\n1055  110\n");
    bob->next_line();
    bob->next_line();
    bob->next_line();
    alice->next_line();
    eve->send("1120\n");
    EXPECT_EQ(eve->next_line(), "0120 1 2 4 1 0 1\n");
    EXPECT_EQ(eve->next_line(), "0161 1 1 playing 1 alice@127.0.0.1\n");
    EXPECT_EQ(eve->next_line(), "0161 1 4 playing 2 bob@127.0.0.1\n");
    EXPECT_EQ(eve->next_line(), "0129 1\n");
    eve->send("1130 1\n");
    std::vector<std::string> state;
    EXPECT_EQ(rebuilt_board(*eve, &state), rules::board_text(board_));
    EXPECT_EQ(state.front(), "0160 1 2 0 4 1\n");
    std::vector<std::string> expected;
    for (int k = 0; k < 6; ++k) {
        const int seat = k % 2 == 0 ? 4 : 1;
        Client &mover = seat == 4 ? *bob : *alice;
        Client &other = seat == 4 ? *alice : *bob;
        const std::string text = next_move(seat);
        mover.send("1050  1" + text + "\n1055  1" + std::to_string(seat) + "0\n");
        other.read_bytes(text.size() + 6);
        other.next_line();
        mover.next_line();
        expected.push_back("0162 1 " + std::to_string(seat) + " " + text + "\n");
        expected.push_back("0163 1 " + std::string(seat == 4 ? "1" : "4") + "\n");
    }
    for (const std::string &line : expected)
        EXPECT_EQ(eve->next_line(), line);
    for (const char *line : {"1050  1forged\n", "1055  110\n", "10801\n", "1500chat\n"})
        eve->send(line);
    expect_nothing_more(*eve);
    expect_nothing_more(*alice);
    expect_nothing_more(*bob);
    alice->send("1060  1\n");
    EXPECT_EQ(alice->next_line(), "0070\n");
    EXPECT_EQ(eve->next_line(), "0168 1\n");
    EXPECT_EQ(server.finish(), 0);
}

// With a turn limit, the player to move that opted in is warned halfway through a short limit,
// and at its end is taken as a leaver: 0156 to it, 0080 and the next turn to the others.
TEST_F(Reconnect, TurnLimitWarnsThenTakesThePlayerAsALeaver)
{
    Starhopd server;
    ASSERT_TRUE(server.start({"--turn-limit", "2"})) << server.why();
    auto alice = join(server.port(), "alice", true, "120 2");
    auto bob = join(server.port(), "bob", false);
    alice->send("10302  1  2\n");
    bob->next_line();
    const double start = testkit::now_ms();
    bob->send("1040  1   1\n");
    EXPECT_EQ(alice->next_line(), "0040  121\n");
    alice->next_line();
    EXPECT_EQ(alice->next_line(), "00501\n");
    EXPECT_EQ(alice->next_line(3000), "0155 1 1 1\n");
    EXPECT_GE(testkit::now_ms() - start, 900.0);
    EXPECT_EQ(alice->next_line(3000), "0156 1 1\n");
    EXPECT_GE(testkit::now_ms() - start, 1900.0);
    EXPECT_EQ(bob->read_bytes(22), "0040  124\n00501\n00801\n");
    EXPECT_EQ(bob->next_line(), "00504\n");
    alice->send("1050  1late\n");  // no longer a player
    expect_nothing_more(*bob);
    EXPECT_EQ(server.finish(), 0);
}

// --listen: one IPv6 or IPv4 address only; :: for every address of both.
int connect_to(const char *address, int port)
{
    sockaddr_storage where{};
    socklen_t length = 0;
    auto &v4 = reinterpret_cast<sockaddr_in &>(where);
    auto &v6 = reinterpret_cast<sockaddr_in6 &>(where);
    if (inet_pton(AF_INET, address, &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof v4;
    } else if (inet_pton(AF_INET6, address, &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof v6;
    }
    const int fd = socket(where.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr *>(&where), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(Reconnect, ListensWhereItIsToldOnIPv4AndIPv6)
{
    const struct {
        const char *listen;
        std::vector<std::string> reach, miss;
    } rows[] = {
        {"::1", {"::1"}, {"127.0.0.1"}},
        {"127.0.0.1", {"127.0.0.1"}, {"::1"}},
        {"::", {"::1", "127.0.0.1"}, {}},
    };
    for (const auto &row : rows) {
        Starhopd server;
        ASSERT_TRUE(server.start({"--listen", row.listen})) << row.listen << ": " << server.why();
        std::vector<std::unique_ptr<Client>> reached;
        for (const std::string &address : row.reach) {
            const int fd = connect_to(address.c_str(), server.port());
            ASSERT_GE(fd, 0) << row.listen << " from " << address;
            reached.push_back(std::make_unique<Client>());
            reached.back()->adopt(fd);
            char welcome[16];
            std::snprintf(welcome, sizeof welcome, "0010%03zu%3zu\n", reached.size(), reached.size());
            EXPECT_EQ(harness::log_in(*reached.back(), "u"), welcome)
                << row.listen << " from " << address;
        }
        for (const std::string &address : row.miss)
            EXPECT_LT(connect_to(address.c_str(), server.port()), 0) << row.listen << " from " << address;
        EXPECT_EQ(server.finish(), 0) << row.listen;
    }
    // Anything else is refused at start-up with the usage line.
    Starhopd bad;
    EXPECT_FALSE(bad.start({"--listen", "localhost"}));
}

}  // namespace
