// The real starhopd over loopback TCP: start-up, the loop, whole rounds, and the bad clients
// it must survive (each test named after the fault it catches).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "server/tests/loopback_room.h"
#include "testkit/clock.h"

using harness::Client;
using harness::Server;

namespace {

class Room : public LoopbackRoom {};

}  // namespace

// ---- start-up ------------------------------------------------------------------------

TEST(StartUp, WrongArgumentCountPrintsUsageAndGivesOne)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{harness::binary()},
          std::vector<std::string>{harness::binary(), "7000", "extra"}}) {
        testkit::ScratchDir scratch;
        testkit::Streams streams;
        streams.output_file = scratch.file("trace");
        testkit::Process p;
        ASSERT_TRUE(p.start(args, streams)) << p.error();
        ASSERT_TRUE(p.stop(10000));
        EXPECT_EQ(p.exit_status(), 1);
        EXPECT_EQ(testkit::read_file(scratch.file("trace")), "usage: " + harness::binary() + " port-no\n");
    }
}

namespace {

// starhopd run with args to its end (standard input /dev/null): what it printed, how it ended.
struct Ended {
    int status = -1;
    std::string out, err;
};

Ended run_to_end(const std::vector<std::string> &args)
{
    testkit::ScratchDir scratch;
    testkit::Streams streams;
    streams.input_pipe = false;
    streams.output_file = scratch.file("out");
    streams.error_file = scratch.file("err");
    testkit::Process p;
    Ended ended;
    if (!p.start(args, streams) || !p.wait(10000))
        return ended;
    ended.status = p.exit_status();
    ended.out = testkit::read_file(scratch.file("out"));
    ended.err = testkit::read_file(scratch.file("err"));
    return ended;
}

}  // namespace

TEST(StartUp, ArgumentThatIsNoPortFrom1To65535GetsTheUsageAndOne)
{
    // Each of these once listened somewhere: 70000 on 4464, -1 on 65535, the rest on a port
    // the system picked.
    for (const char *arg : {"70000", "65536", "0", "-1", "+80", " 80", "80 ", "12ab", "", "0x50",
                            "000080", "--hlep", "-h", "99999999999"}) {
        const Ended got = run_to_end({harness::binary(), arg});
        EXPECT_EQ(got.status, 1) << "'" << arg << "'";
        EXPECT_EQ(got.out, "usage: " + harness::binary() + " port-no\n") << "'" << arg << "'";
        EXPECT_EQ(got.err, harness::binary() + ": not a port (a number from 1 to 65535): '" + arg +
                               "'\n");
    }
}

TEST(StartUp, PortInUseIsReportedInOneLineAndGivesOneWithoutACore)
{
    Client first;
    Server server;
    ASSERT_TRUE(server.start(first)) << server.process.why();
    const Ended got = run_to_end({harness::binary(), std::to_string(server.port)});
    EXPECT_EQ(got.status, 1);  // not 128 + SIGABRT
    EXPECT_EQ(got.err, "server: can't bind local address (" + std::string(std::strerror(EADDRINUSE)) +
                           ")\n");
    EXPECT_NE(got.out.find("serv_tcp_port = " + std::to_string(server.port) + "\n"),
              std::string::npos)
        << got.out;
    EXPECT_EQ(harness::log_in(first, "u1"), "0010001  1\n");  // the first server serves on
    EXPECT_EQ(server.finish(), 0);
}

TEST(StartUp, StandardInputAtItsEndServesTheFirstClientThenEnds)
{
    testkit::ScratchDir scratch;
    testkit::Streams streams;
    streams.input_pipe = false;
    streams.output_file = scratch.file("trace");
    testkit::Process p;
    std::string why;
    const int port = testkit::start_server(p, {harness::binary()}, streams, &why);
    ASSERT_NE(port, 0) << why;
    Client first;
    ASSERT_TRUE(first.connect_to(port));
    EXPECT_EQ(harness::log_in(first, "ann", "10.0.0.7"), "0010001  1\n");
    ASSERT_TRUE(p.wait(10000));
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_TRUE(first.wait_closed());
    const std::string trace = testkit::read_file(scratch.file("trace"));
    const char *in_order[] = {
        "local_ip_addr = ",
        "serv_tcp_port = " ,
        "dfgfdhfdghdgkfdhkhkgjdfcli_addr = \nnewsockfd is ",
        "client is 1\nnewsockfd[1]=",
        "newsockfd = ",
        "temp1 :001  1\nwrite to client: 0010001  1\n\n",
        "user data :\ncli_no : 1\nhost_addr[1]: 10.0.0.7\nuser_name[1]: ann\n",
    };
    size_t at = 0;
    for (const char *piece : in_order) {
        const size_t found = trace.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\n" << trace;
        at = found;
    }
    EXPECT_NE(trace.find("serv_tcp_port = " + std::to_string(port) + "\n"), std::string::npos);
}

// ---- the loop --------------------------------------------------------------------------

TEST_F(Room, OperatorLineReachesEveryClientExactlyAsTyped)
{
    fill_to(3);
    server.type("server going down at five\n");
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(at(s).next_line(), "server going down at five\n");
    // A line over the limit goes as two lines, each with its newline: the first part used to
    // come without one, and the next reply ran into it.
    server.type(std::string(600, 'o') + "\n");
    EXPECT_EQ(at(1).next_line(), std::string(511, 'o') + "\n");
    EXPECT_EQ(at(1).next_line(), std::string(89, 'o') + "\n");
}

TEST_F(Room, EndOfStandardInputEndsTheServerWithStatusZero)
{
    fill_to(2);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_TRUE(at(2).wait_closed());
}

TEST_F(Room, UserCountAndListShowEveryoneInSlotOrder)
{
    fill_to(3);
    at(2).send("1010\n");
    EXPECT_EQ(at(2).next_line(), "0010003  2\n");
    at(2).send("1020\n");
    expect_bytes(2, "0020001  ready    u1@127.0.0.1\n"
                                         "0020002  ready    u2@127.0.0.1\n"
                                         "0020003  ready    u3@127.0.0.1\n");
}

TEST_F(Room, FreedSlotIsTakenAgainAndNobodyIsTold)
{
    fill_to(3);
    at(2).close_now();
    wait_for_count(1, 2);
    expect_nothing_more(3);
    Client again;
    ASSERT_TRUE(again.connect_to(server.port));
    EXPECT_EQ(harness::log_in(again, "zed"), "0010003  2\n");
    EXPECT_EQ(server.finish(), 0);
    const std::string trace = server.trace();
    EXPECT_NE(trace.find("newsockfd[2] = "), std::string::npos);
    EXPECT_NE(trace.find(", nread = 0\nsession_game: 0\n"), std::string::npos);
    EXPECT_NE(trace.find("a new client is coming !!!\n"), std::string::npos);
}

// ---- whole rounds ----------------------------------------------------------------------

TEST_F(Room, TwoPlayersPlayARoundThroughAndEndIt)
{
    fill_to(2);
    start_round({1, 2}, {1, 4});
    at(1).send("1020\n");
    expect_bytes(1, "0020001  playing  u1@127.0.0.1\n"
                                         "0020002  playing  u2@127.0.0.1\n");
    at(1).send("1050  1e5f6\n");
    EXPECT_EQ(at(2).read_bytes(10), "0060e5f6\n\n");
    at(1).send("1055  110\n");
    EXPECT_EQ(at(1).next_line(), "00504\n");
    EXPECT_EQ(at(2).next_line(), "00504\n");
    at(2).send("1500 good move\n");
    EXPECT_EQ(at(1).next_line(), "1500 good move\n");
    at(2).send("1050  1a1b2\n");
    EXPECT_EQ(at(1).read_bytes(10), "0060a1b2\n\n");
    // Seat 4 finishes: it leaves the turn order and goes back to ready.
    at(2).send("1055  141\n");
    EXPECT_EQ(at(1).next_line(), "00501\n");
    expect_nothing_more(2);
    at(1).send("1060  1\n");
    EXPECT_EQ(at(1).next_line(), "0070\n");
    at(1).send("1020\n");
    expect_bytes(1, "0020001  ready    u1@127.0.0.1\n"
                    "0020002  ready    u2@127.0.0.1\n");
}

struct Lineup {
    std::vector<int> seats;  // seats of slots 1, 2, ... in order
};

class Rounds : public Room, public testing::WithParamInterface<Lineup> {};

// Every member in turn moves (the others get 0060 and an empty line) and reports; the last
// seat leaves with 1080 while it holds the turn, and the turn passes on.
TEST_P(Rounds, EveryoneMovesInTurnThenALeaverPassesTheTurn)
{
    const std::vector<int> &seats = GetParam().seats;
    const int n = static_cast<int>(seats.size());
    fill_to(static_cast<size_t>(n));
    std::vector<int> slots;
    for (int s = 1; s <= n; ++s)
        slots.push_back(s);
    start_round(slots, seats);
    for (int i = 0; i < n; ++i) {
        const int mover = i + 1;
        at(mover).send("1050  1move" + std::to_string(mover) + "\n");
        for (int s = 1; s <= n; ++s) {
            if (s != mover) {
                ASSERT_EQ(at(s).read_bytes(11), "0060move" + std::to_string(mover) + "\n\n") << s;
            }
        }
        at(mover).send("1055  1" + std::to_string(seats[static_cast<size_t>(i)]) + "0\n");
        const int next_seat = seats[static_cast<size_t>((i + 1) % n)];
        for (int s = 1; s <= n; ++s)
            ASSERT_EQ(at(s).next_line(), "0050" + std::to_string(next_seat) + "\n") << s;
    }
    // Seat 1 moves again; the holder of the following seat leaves while it has the turn.
    at(1).send("1055  1" + std::to_string(seats[0]) + "0\n");
    for (int s = 1; s <= n; ++s)
        ASSERT_EQ(at(s).next_line(), "0050" + std::to_string(seats[1]) + "\n");
    at(2).send("1080" + std::to_string(seats[1]) + "\n");
    for (int s = 1; s <= n; ++s) {
        if (s == 2)
            continue;
        ASSERT_EQ(at(s).next_line(), "0080" + std::to_string(seats[1]) + "\n") << s;
        const int after = n == 2 ? seats[0] : seats[2];
        ASSERT_EQ(at(s).next_line(), "0050" + std::to_string(after) + "\n") << s;
    }
    expect_nothing_more(2);
}

INSTANTIATE_TEST_SUITE_P(PlayerCounts, Rounds,
                         testing::Values(Lineup{{1, 4}}, Lineup{{1, 3, 5}}, Lineup{{1, 2, 4, 5}},
                                         Lineup{{1, 2, 3, 4, 5, 6}}));

TEST_F(Room, DepartureWhileHoldingTheTurnPassesItOn)
{
    fill_to(3);
    start_round({1, 2, 3}, {1, 3, 5});
    at(1).send("1055  110\n");
    for (int s = 1; s <= 3; ++s)
        ASSERT_EQ(at(s).next_line(), "00503\n");
    at(2).close_now();
    for (const int s : {1, 3}) {
        EXPECT_EQ(at(s).next_line(), "00803\n") << s;
        EXPECT_EQ(at(s).next_line(), "00505\n") << s;
    }
    // Its seat stays in the round with its flag set: the turn skips it from now on.
    at(3).send("1055  150\n");
    EXPECT_EQ(at(1).next_line(), "00501\n");
    EXPECT_EQ(at(3).next_line(), "00501\n");
    at(1).send("1055  110\n");
    EXPECT_EQ(at(1).next_line(), "00505\n");
    EXPECT_EQ(at(3).next_line(), "00505\n");
}

TEST_F(Room, DeclineDissolvesTheRoundWhichKeepsItsNumberUntilEnded)
{
    fill_to(3);
    at(1).send("10302  1  2\n");
    ASSERT_EQ(at(2).next_line(), "0030  1(  1  )u1@127.0.0.1,(  2  )u2@127.0.0.1,\n");
    at(2).send("1040  1   0\n");
    EXPECT_EQ(at(1).next_line(), "0035Player u2@127.0.0.1 don't want to join the game!\n");
    expect_nothing_more(2);
    at(1).send("1020\n");
    expect_bytes(1, "0020001  ready    u1@127.0.0.1\n"
                                         "0020002  ready    u2@127.0.0.1\n"
                                         "0020003  ready    u3@127.0.0.1\n");
    // Round 1 stays taken: the next round is round 2.
    at(3).send("10302  3  1\n");
    EXPECT_EQ(at(1).next_line(), "0030  2(  3  )u3@127.0.0.1,(  1  )u1@127.0.0.1,\n");
    // Once ended (nobody sits in it any more, so anybody may), number 1 is free again, and
    // the acceptances of the old game are gone: every new invitee must accept.
    at(2).send("1060  1\n");
    EXPECT_EQ(at(2).next_line(), "0070\n");
    at(2).send("10303  2  1  3\n");
    EXPECT_EQ(at(1).next_line(), "0030  1(  2  )u2@127.0.0.1,(  1  )u1@127.0.0.1,(  3  )u3@127.0.0.1,\n");
    EXPECT_EQ(at(3).next_line(), "0030  1(  2  )u2@127.0.0.1,(  1  )u1@127.0.0.1,(  3  )u3@127.0.0.1,\n");
    at(1).send("1040  1   1\n");
    expect_nothing_more(1);
    expect_nothing_more(2);
    at(3).send("1040  1   1\n");
    EXPECT_EQ(at(2).next_line(), "0040  131\n");
    EXPECT_EQ(at(1).next_line(), "0040  133\n");
    EXPECT_EQ(at(3).next_line(), "0040  135\n");
}

// An invitation that names a connection which has not sent its login line yet is refused
// exactly as one naming a slot out of range: nothing is sent to anyone and no number is
// taken. Seated, the connection's seat would have stayed empty while the invited layout and
// the 0040 count disagreed, and the round would never have ended.
TEST_F(Room, InvitationOfAConnectionNotLoggedInIsRefusedLikeAnInvalidSlot)
{
    fill_to(2);
    clients.push_back(std::make_unique<Client>());
    ASSERT_TRUE(at(3).connect_to(server.port));
    expect_nothing_more(1);  // slot 3 is taken by the connection by now
    for (const char *line : {"10303  1  3  2\n", "10303  1100  2\n"}) {
        at(1).send(line);
        expect_nothing_more(1);
        expect_nothing_more(2);
    }
    at(1).send("1020\n");
    expect_bytes(1, "0020001  ready    u1@127.0.0.1\n"
                    "0020002  ready    u2@127.0.0.1\n");
    // Logged in, it gets its 0010 and nothing of the refused invitation; invited now, the
    // round takes number 1 and starts with the three seats it was formed with.
    ASSERT_EQ(harness::log_in(at(3), "u3"), "0010003  3\n");
    expect_nothing_more(3);
    start_round({1, 3, 2}, {1, 3, 5});
}

// A member that goes before the game starts (by ending its connection: the invitee that has
// accepted, or the inviter) calls the round off: the others are told as by a decline, and its
// number is free at once, since the one who would have ended it is gone. A newcomer given the
// slot hears nothing of the round, before or after its login.
class GoneBeforeStart : public Room, public testing::WithParamInterface<int> {};

TEST_P(GoneBeforeStart, CallsTheRoundOffAndANewcomerInItsSlotHearsNothing)
{
    const int goes = GetParam();
    fill_to(3);
    const std::string invitation =
        "0030  1(  1  )u1@127.0.0.1,(  2  )u2@127.0.0.1,(  3  )u3@127.0.0.1,\n";
    at(1).send("10303  1  2  3\n");
    ASSERT_EQ(at(2).next_line(), invitation);
    ASSERT_EQ(at(3).next_line(), invitation);
    at(3).send("1040  1   1\n");
    expect_nothing_more(3);
    at(goes).close_now();
    const std::string off =
        "0035Player u" + std::to_string(goes) + "@127.0.0.1 don't want to join the game!\n";
    const int stays = goes == 1 ? 3 : 1;
    EXPECT_EQ(at(2).next_line(), off);
    EXPECT_EQ(at(stays).next_line(), off);
    wait_for_count(2, 2);

    clients[static_cast<size_t>(goes - 1)] = std::make_unique<Client>();
    ASSERT_TRUE(at(goes).connect_to(server.port));
    expect_nothing_more(2);
    at(2).send("1040  1   1\n");  // nothing is left to accept
    expect_nothing_more(2);
    expect_nothing_more(stays);
    ASSERT_EQ(harness::log_in(at(goes), "u" + std::to_string(goes)), count_reply(3, goes));
    expect_nothing_more(goes);
    // Number 1 is free again, and a round of all three starts with every seat it was formed with.
    start_round({2, 1, 3}, {1, 3, 5});
}

INSTANTIATE_TEST_SUITE_P(InviteeOrInviter, GoneBeforeStart, testing::Values(3, 1),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 1 ? std::string("Inviter")
                                                    : std::string("Invitee");
                         });

TEST_F(Room, EndedRoundNumberIsReusedWithNoAcceptanceLeftOver)
{
    fill_to(2);
    start_round({1, 2}, {1, 4});
    at(1).send("1060  1\n");
    EXPECT_EQ(at(1).next_line(), "0070\n");
    at(1).send("10302  1  2\n");
    EXPECT_EQ(at(2).next_line(), "0030  1(  1  )u1@127.0.0.1,(  2  )u2@127.0.0.1,\n");
    expect_nothing_more(1);
    at(2).send("1040  1   1\n");
    EXPECT_EQ(at(1).next_line(), "0040  121\n");
    EXPECT_EQ(at(2).next_line(), "0040  124\n");
}

// ---- bad clients -----------------------------------------------------------------------

TEST_F(Room, HalfLineFromOneClientDoesNotHoldUpTwoOthersPlaying)
{
    fill_to(3);
    at(3).send("10");  // and nothing more for now
    start_round({1, 2}, {1, 4});
    at(1).send("1050  1e5f6\n");
    EXPECT_EQ(at(2).read_bytes(10), "0060e5f6\n\n");
    at(3).send("10\n");
    EXPECT_EQ(at(3).next_line(), "0010003  3\n");
}

TEST_F(Room, SilentConnectionDoesNotHoldUpOthers)
{
    Client silent;
    ASSERT_TRUE(silent.connect_to(server.port));
    Client late;
    ASSERT_TRUE(late.connect_to(server.port));
    EXPECT_EQ(harness::log_in(late, "late"), "0010002  3\n");  // slot 2 is the silent one's
    at(1).send("1010\n");
    EXPECT_EQ(at(1).next_line(), "0010002  1\n");
    // Until it logs in, the silent connection is nobody in the user list.
    at(1).send("1020\n");
    expect_bytes(1, "0020001  ready    u1@127.0.0.1\n"
                                             "0020003  ready    late@127.0.0.1\n");
}

TEST_F(Room, ClientThatNeverReadsIsDroppedWhileOthersPlayOn)
{
    clients.push_back(std::make_unique<Client>());
    Client &deaf = at(2);
    ASSERT_TRUE(deaf.connect_to(server.port, 5000, 4096));
    ASSERT_EQ(harness::log_in(deaf, "u2"), "0010002  2\n");
    fill_to(3);
    at(1).send("10302  1  2\n");
    deaf.send("1040  1   1\n");  // it still sends: the game starts
    ASSERT_EQ(at(1).next_line(), "0040  121\n");
    ASSERT_EQ(at(1).next_line(), "00501\n");
    const std::string chat = "1500" + std::string(480, 'x') + "\n";
    std::string burst;
    for (int i = 0; i < 64; ++i)
        burst += chat;
    bool dropped = false;
    const long long end = testkit::now_ms() + 60000;
    std::string seen;
    while (!dropped && testkit::now_ms() < end) {
        at(1).send(burst);
        seen += at(1).read_for(5);
        dropped = seen.find("00804\n") != std::string::npos;
    }
    ASSERT_TRUE(dropped) << "the deaf client was never dropped";
    at(3).send("1010\n");
    EXPECT_EQ(at(3).next_line(), "0010002  3\n");
    EXPECT_TRUE(deaf.wait_closed());
}

TEST_F(Room, NinetyNineClientsAndOneMoreIsRefused)
{
    fill_to(98);
    Client last;
    ASSERT_TRUE(last.connect_to(server.port));
    EXPECT_EQ(harness::log_in(last, "last"), "0010099 99\n");
    Client refused;
    ASSERT_TRUE(refused.connect_to(server.port));
    refused.send(harness::login_line("extra", "h"));
    EXPECT_TRUE(refused.wait_closed());
    // The full house still works, and a freed slot goes to the next newcomer.
    at(50).send("1010\n");
    EXPECT_EQ(at(50).next_line(), "0010099 50\n");
    at(7).close_now();
    wait_for_count(50, 98);
    Client seventh;
    ASSERT_TRUE(seventh.connect_to(server.port));
    EXPECT_EQ(harness::log_in(seventh, "again"), "0010099  7\n");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_NE(server.trace().find("no client slot is free: connection"), std::string::npos);
}

TEST_F(Room, StrangersCannotMoveReportEndOrAnswerForAnotherRound)
{
    fill_to(3);
    start_round({1, 2}, {1, 4});
    at(3).send("1050  1forged\n");
    at(3).send("1055  110\n");
    at(3).send("1040  1   0\n");
    at(3).send("1060  1\n");
    at(3).send("1500 forged chat\n");
    expect_nothing_more(3);  // its own requests are done with: nobody was told of them
    expect_nothing_more(1);
    expect_nothing_more(2);
    // The round is untouched: seat 1 still has the turn and the members still play.
    at(1).send("1050  1real\n");
    EXPECT_EQ(at(2).read_bytes(10), "0060real\n\n");
    at(1).send("1055  110\n");
    EXPECT_EQ(at(2).next_line(), "00504\n");
}

TEST_F(Room, PeerThatResetsItsConnectionDoesNotEndTheServer)
{
    fill_to(3);
    start_round({1, 2}, {1, 4});
    at(2).reset();  // sends a reset: writes to it fail with a broken pipe
    for (int i = 0; i < 20; ++i)
        at(1).send("1050  1e5f6\n");
    EXPECT_EQ(at(1).next_line(), "00804\n");
    at(3).send("1010\n");
    EXPECT_EQ(at(3).next_line(), "0010002  3\n");
    EXPECT_TRUE(server.running());
}

namespace {

// The accepts a trace says failed for a passing shortage.
size_t failed_accepts(const std::string &trace)
{
    size_t count = 0;
    for (size_t at = trace.find("accept failed, going on"); at != std::string::npos;
         at = trace.find("accept failed, going on", at + 1))
        ++count;
    return count;
}

}  // namespace

// With no descriptor left for another connection (the process's limit, or the system's table
// full), the waiting connection keeps the listening socket ready: the loop tried an accept
// (and traced its failure) over and over at once, about a hundred thousand times a second,
// taking a whole core and filling the log. It now rests the listener a moment between tries,
// serves the clients it has meanwhile, and takes the newcomers once descriptors are free.
TEST_F(Room, OutOfDescriptorsTheListenerRestsAndTheRoomIsServed)
{
    fill_to(2);
    const pid_t pid = server.pid();
    rlimit before{};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &before), 0) << std::strerror(errno);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(testkit::highest_fd(pid) + 1);  // not one more
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0) << std::strerror(errno);
    std::vector<std::unique_ptr<Client>> waiting;
    for (int i = 0; i < 5; ++i) {
        waiting.push_back(std::make_unique<Client>());
        ASSERT_TRUE(waiting.back()->connect_to(server.port));  // the kernel's backlog takes it
    }
    testkit::sleep_ms(1000);
    at(2).send("1010\n");
    EXPECT_EQ(at(2).next_line(), "0010002  2\n") << "the room is served meanwhile";
    const std::string trace = server.trace();
    const size_t failures = failed_accepts(trace);
    EXPECT_GT(failures, 0u) << "no accept failed: the limit did not bite";
    EXPECT_LT(failures, 100u) << "the accept was tried again at once, over and over";
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &before, nullptr), 0) << std::strerror(errno);
    waiting.front()->send(harness::login_line("late", "h"));
    EXPECT_EQ(waiting.front()->next_line(), "0010003  3\n") << "taken once descriptors are free";
    EXPECT_EQ(server.finish(), 0);
}

// The same before the first client: the server waits for it alone, and rests the same way.
TEST(StartUp, OutOfDescriptorsTheFirstClientWaitsWithoutASpin)
{
    testkit::ScratchDir scratch;
    testkit::Streams streams;
    streams.output_file = scratch.file("trace");
    testkit::Process p;
    std::string why;
    const int port = testkit::start_server(p, {harness::binary()}, streams, &why);
    ASSERT_NE(port, 0) << why;
    rlimit before{};
    ASSERT_EQ(prlimit(p.pid(), RLIMIT_NOFILE, nullptr, &before), 0) << std::strerror(errno);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(testkit::highest_fd(p.pid()) + 1);
    ASSERT_EQ(prlimit(p.pid(), RLIMIT_NOFILE, &tight, nullptr), 0) << std::strerror(errno);
    Client first;
    ASSERT_TRUE(first.connect_to(port));
    testkit::sleep_ms(1000);
    ASSERT_EQ(prlimit(p.pid(), RLIMIT_NOFILE, &before, nullptr), 0) << std::strerror(errno);
    EXPECT_EQ(harness::log_in(first, "ann"), "0010001  1\n");
    p.close_input();
    ASSERT_TRUE(p.wait(10000));
    const std::string trace = testkit::read_file(scratch.file("trace"));
    const size_t failures = failed_accepts(trace);
    EXPECT_GT(failures, 0u) << "no accept failed: the limit did not bite";
    EXPECT_LT(failures, 100u) << "the accept was tried again at once, over and over";
}

