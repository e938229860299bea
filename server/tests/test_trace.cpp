// The console trace, line for line: scripted sessions whose whole standard output is compared
// with the text the operator must see (handlers in-process over in-memory connections, the
// trace recorded by their outlet; start-up and the
// loop through the real binary).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "server/conn.h"
#include "server/tests/real_starhopd.h"
#include "server/server.h"
#include "server/tests/memory_room.h"
#include "server/membership.h"
#include "testkit/clock.h"
#include "testkit/network.h"
#include "testkit/process.h"

using namespace starhopd;

namespace {

// ---- expected text ---------------------------------------------------------------------

// Six lines "<format>" for the seats 1..6 of round r.
std::string seat_dump(int r, const char *format, const int (&value)[rules::kSeats])
{
    // The format must take three ints in this order: round, seat, value. Seats count from 1 and
    // the array from 0, so seat 4 reads value[3].
    std::string out;
    char line[96];
    for (int p = 1; p <= rules::kSeats; ++p) {
        std::snprintf(line, sizeof line, format, r, p, value[p - 1]);
        out += line;
    }
    return out;
}

// The flags are indexed by seat, not by slot: with {1, 0, 0, 1, 0, 0} for round 1, the fourth line
// is "status_accept[1][4]= 1".
std::string accept_dump(int r, const int (&flag)[rules::kSeats])
{
    return seat_dump(r, "status_accept[%d][%d]= %d\n", flag);
}

// The win lines carry no round number, so seat_dump cannot build them. Both header values are
// passed in separately because the count does not follow from the flags: it stays 2 after a player
// has left.
std::string flags_trace(int count, int seat, const int (&flag)[rules::kSeats])
{
    std::string out = "total_no_of_player = " + std::to_string(count) +
                      ", current_player_no = " + std::to_string(seat) + "\n";
    for (int p = 1; p <= rules::kSeats; ++p)
        out += "win[" + std::to_string(p) + "] = " + std::to_string(flag[p - 1]) + "\n";
    return out;
}

// The line passed in already ends with the reply's own newline and the trace adds another, so
// every traced reply is followed by an empty line.
std::string sent(const std::string &line) { return "write to client: " + line + "\n"; }

const int kNone[rules::kSeats] = {0, 0, 0, 0, 0, 0};
// The index is the seat less one and the value is the slot sitting there: slot 2 has seat 1 and
// slot 5 has seat 4. A round of two uses seats 1 and 4, which is why later texts speak of seat 4
// and not of seat 2.
const int kTwoFiveInRound[rules::kSeats] = {2, 0, 0, 5, 0, 0};

// The closing dump of every answer: the seats of rounds 1 and 2.
std::string closing_dump(const int (&round1)[rules::kSeats], const int (&round2)[rules::kSeats])
{
    // The spacing around the sign is part of what is compared. This dump uses " = ", while the
    // invitation's two dumps use ": " and " : ", so the three formats cannot be merged.
    return seat_dump(1, "player_no_each_round[%d][%d] = %d\n", round1) +
           seat_dump(2, "player_no_each_round[%d][%d] = %d\n", round2);
}

// Slot 2 invites slot 5 to round 1: the whole trace of that 1030.
std::string invitation_trace()
{
    const std::string invitation = "0030  1(  2  )u2@h2,(  5  )u5@h5,\n";
    // The creator counts as having accepted from the start, so seat 1 is already 1 before anybody
    // has answered. Slot 5 has to answer before its flag at seat 4 is set.
    const int accepted[rules::kSeats] = {1, 0, 0, 0, 0, 0};
    // The echoed request brings its own newline and none is added here, unlike the 1055 trace,
    // where the echo is followed by an empty line.
    return "buff : 10302  2  5\n"
           "no of player : 2\n"
           "no_of_player_each_round: 2\n"
           "player : 2\n"
           "player : 5\n" +
           seat_dump(1, "player_no_each_round[%d][%d]: %d\n", kTwoFiveInRound) +
           seat_dump(1, "player_no_each_round[%d][%d] : %d\n", kTwoFiveInRound) +
           "host_addr: h2\n"
           "temp4 = (  2  )u2@h2,\n"
           "host_addr: h5\n"
           "temp4 = (  2  )u2@h2,(  5  )u5@h5,\n"
           "users'data:   1(  2  )u2@h2,(  5  )u5@h5,\n" +
           // after each of the six seats, the acceptance flags; seat 4 is sent its invitation
           accept_dump(1, accepted) + accept_dump(1, accepted) + accept_dump(1, accepted) +
           sent(invitation) + accept_dump(1, accepted) + accept_dump(1, accepted) +
           accept_dump(1, accepted);
}

// ---- in-process sessions ---------------------------------------------------------------

class Trace : public MemoryRoom {
protected:
    // A logged-in client at slot s named u<s>, host h<s>; its log-in trace is not kept.
    void log_in(int s)
    {
        // The login line is handed to login() directly, with no read from the connection, so the
        // trace has no descriptor numbers in it. The closing trace() call empties the recorder,
        // and a test's first comparison then starts at its own request.
        const std::string line = connect_client(s);
        login(s, line.c_str(), static_cast<int>(line.size()));
        trace();
    }

    void request(int s, const std::string &line)
    {
        // Both steps belong to one request: whatever settle_doomed() traces is compared together
        // with the output of the dispatch.
        dispatch(s, line.c_str(), static_cast<int>(line.size()));
        settle_doomed();
    }

    // No request line is involved, so a departure's trace starts without the "player_no" line that
    // a 1080 prints.
    void leave(int s) { depart(s); }
};

}  // namespace

TEST_F(Trace, UserCount)
{
    log_in(2);
    log_in(5);
    request(5, "1010\n");
    // The answer holds the number of users padded with zeros to three places, then the asker's
    // slot padded with blanks: two users and slot 5 give "002  5".
    EXPECT_EQ(trace(), "temp1 :002  5\n" + sent("0010002  5\n"));
}

TEST_F(Trace, InvitationAcceptanceAndStart)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    EXPECT_EQ(trace(), invitation_trace());

    // The round stands in columns 4 to 6 and the answer in column 10, hence the three blanks
    // between them.
    request(5, "1040  1   1\n");
    const int both[rules::kSeats] = {1, 0, 0, 1, 0, 0};
    // The second acceptance completes the round, so start is 1. Each member gets its own 0040,
    // made of round, player count and seat: "  121" for seat 1 and "  124" for seat 4. Both are
    // then told that seat 1 moves first. All 0040 lines come before the first 0050.
    EXPECT_EQ(trace(), "signal read : 1\n"
                       "temp_session_of_game : 1\n"
                       "user_no get is 5\n"
                       "no_of_player_each_round[1]: 2\n"
                       "the user number pass in function : 5\n"
                       "\n" +
                           accept_dump(1, both) +
                           "start = 1\n"
                           "local_temp =   12\n" +
                           seat_dump(1, "player_no_each_round[%d][%d] = %d\n", kTwoFiveInRound) +
                           "local_temp1 =   121\n" + sent("0040  121\n") +
                           "local_temp1 =   124\n" + sent("0040  124\n") + sent("00501\n") +
                           sent("00501\n") + closing_dump(kTwoFiveInRound, kNone));
}

TEST_F(Trace, AcceptanceThatDoesNotCompleteTheRound)
{
    log_in(1);
    log_in(2);
    log_in(3);
    request(1, "10303  1  2  3\n");
    const std::string created = trace();
    // The newline in front of the searched text matters: "no of player : 3" also contains "player
    // : ", and without the anchor this search would find it.
    EXPECT_EQ(created.find("\nplayer : "), std::string::npos) << "only two players are traced so";
    EXPECT_NE(created.find("users'data:   1(  1  )u1@h1,(  2  )u2@h2,(  3  )u3@h3,\n"),
              std::string::npos);
    request(2, "1040  1   1\n");
    // Three players sit in seats 1, 3 and 5. Slot 2 has seat 3, so after its answer the flags of
    // seats 1 and 3 are set and seat 5 is still open. The round therefore does not start, and no
    // 0040 or 0050 is traced.
    const int flags[rules::kSeats] = {1, 0, 1, 0, 0, 0};
    const int seats[rules::kSeats] = {1, 0, 2, 0, 3, 0};
    EXPECT_EQ(trace(), "signal read : 1\n"
                       "temp_session_of_game : 1\n"
                       "user_no get is 2\n"
                       "no_of_player_each_round[1]: 3\n"
                       "the user number pass in function : 2\n"
                       "\n" +
                           accept_dump(1, flags) + "start = 0\n" + closing_dump(seats, kNone));
}

TEST_F(Trace, Decline)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    trace();
    request(5, "1040  1   0\n");
    const std::string told = "send to all players that one player doesn't want to play\n";
    // The note appears six times, once per seat, occupied or not. Seat 1 is told with a 0035 that
    // names the player who declined; seat 4 is that player and is sent nothing. The closing dump
    // is all zeros because one refusal empties the whole round, the creator's seat included.
    EXPECT_EQ(trace(), "signal read : 0\n"
                       "temp_session_of_game : 1\n"
                       "user_no get is 5\n"
                       // per seat: the round for an occupied seat (with its 0035), then the note
                       "temp_session_of_game = 1\n" +
                           sent("0035Player u5@h5 don't want to join the game!\n") + told + told +
                           told + "temp_session_of_game = 1\n" + told + told + told +
                           closing_dump(kNone, kNone));
}

TEST_F(Trace, AnswerThatMayNotActStillEndsWithTheClosingDump)
{
    log_in(2);
    log_in(5);
    log_in(7);
    request(2, "10302  2  5\n");
    trace();
    request(7, "1040  1   1\n");  // slot 7 was not invited
    // The refusal comes before any flag is touched, so no acceptance dump appears, and the closing
    // dump still shows slots 2 and 5 in their seats.
    EXPECT_EQ(trace(), "signal read : 1\n"
                       "temp_session_of_game : 1\n"
                       "user_no get is 7\n"
                       "request 1040 ignored: sender not seated in round (1)\n" +
                           closing_dump(kTwoFiveInRound, kNone));
}

TEST_F(Trace, MoveResultLeaveAndEnd)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    request(5, "1040  1   1\n");
    trace();

    request(2, "1050  1e5f6\n");
    // The move text is five characters long because the request's newline belongs to it, which is
    // why the last traced character breaks its line in two. Slot 2 sent the move, so just seat 4
    // receives it. The reply ends in two newlines: the one from the request and its own.
    EXPECT_EQ(trace(), "the output message 0 :-e-\n"
                       "the output message 1 :-5-\n"
                       "the output message 2 :-f-\n"
                       "the output message 3 :-6-\n"
                       "the output message 4 :-\n-\n"
                       "1050 player_no_each_round[1][1] = 2\n"
                       "1050 player_no_each_round[1][2] = 0\n"
                       "1050 player_no_each_round[1][3] = 0\n"
                       "1050 player_no_each_round[1][4] = 5\n" +
                           sent("0060e5f6\n\n") +
                           "1050 player_no_each_round[1][5] = 0\n"
                           "1050 player_no_each_round[1][6] = 0\n");

    // After the round "  1" come the seat, 1, and the result, 0, as single digits.
    request(2, "1055  110\n");
    // Result 0 leaves every win flag at 0 and passes the turn from seat 1 to seat 4, skipping the
    // empty seats between. Unlike the move, the new turn goes to both members, the sender
    // included.
    EXPECT_EQ(trace(), "buff: 1055  110\n\n"
                       "session_game : 1\n"
                       "player_no is : 1\n"
                       "win status of player 1, : 0\n" +
                           flags_trace(2, 1, kNone) +
                           "next player move :-4-\n"
                           "1055 player_no_each_round[1][1] = 2\n" +
                           sent("00504\n") +
                           "1055 player_no_each_round[1][2] = 0\n"
                           "1055 player_no_each_round[1][3] = 0\n"
                           "1055 player_no_each_round[1][4] = 5\n" +
                           sent("00504\n") +
                           "1055 player_no_each_round[1][5] = 0\n"
                           "1055 player_no_each_round[1][6] = 0\n");

    // The request names a seat and no round; the round in the trace comes from what the server
    // knows of slot 5.
    request(5, "10804\n");
    const int left[rules::kSeats] = {0, 0, 0, 1, 0, 0};
    // Leaving sets the flag of seat 4 but keeps the player count at 2. The 0080 and the new turn
    // are each sent once, since slot 2 is the one member still there to be told.
    EXPECT_EQ(trace(), "player_no : 4\n"
                       "session_game: 1\n"
                       "quit : win status : 1\n" +
                           sent("00804\n") + flags_trace(2, 4, left) + "next player move :-1-\n" +
                           sent("00501\n"));

    request(2, "1060  1\n");
    // One 0070 is expected, not two, because slot 5 has already left. The counts of rounds 1 to 10
    // follow, and round 1 must read 0 like the others once it has ended.
    std::string ended = sent("0070\n");
    for (int r = 1; r <= 10; ++r)
        ended += "no_of_player_each_round[" + std::to_string(r) + "]=0\n";
    EXPECT_EQ(trace(), ended);
}

TEST_F(Trace, DepartureOfTheMemberWithTheTurn)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    request(5, "1040  1   1\n");
    trace();
    leave(2);
    // Seat 1 had the first turn, so its departure must also hand the turn on to seat 4; otherwise
    // the remaining player would wait for a move that cannot come.
    const int gone[rules::kSeats] = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(trace(), "session_game: 1\n"
                       "quit : win status : 1\n" +
                           sent("00801\n") + flags_trace(2, 1, gone) + "next player move :-4-\n" +
                           sent("00504\n"));
    leave(5);  // nobody left to tell; its turn passes to nobody
    // The flags add up over the round: seat 1 keeps its flag from the earlier departure when seat
    // 4 gets one. With every occupied seat gone the next player is 0, and no 0080 or 0050 is sent.
    const int all_gone[rules::kSeats] = {1, 0, 0, 1, 0, 0};
    EXPECT_EQ(trace(), "session_game: 1\n"
                       "quit : win status : 1\n" +
                           flags_trace(2, 4, all_gone) + "next player move :-0-\n");
}

// An accept that fails for the listening socket itself (here: it does not listen) still prints
// the accept's lines, with the failed descriptor, before the report that ends the server.
TEST(AcceptTrace, FailedAcceptIsTracedThenReported)
{
    // The first accept and later ones print different opening lines, so both are run. The failing
    // call ends its process, which is why each run happens in a forked child, where setting
    // listening_fd leaves the test's own copy alone.
    for (const bool first : {true, false}) {
        const testkit::Forked got = testkit::run_forked([first] {
            listening_fd = socket(AF_INET, SOCK_STREAM, 0);
            accept_new_client(first);
        });
        EXPECT_EQ(got.status, 128 + SIGABRT);
        // An abort does not flush buffered standard output, so this text arrives only if it was
        // written out before the process died.
        EXPECT_EQ(got.out, first ? "dfgfdhfdghdgkfdhkhkgjdfcli_addr = \nnewsockfd is -1\n"
                                 : "a new client is coming !!!\nnewsockfd is -1\n");
        // Calling accept on a stream socket that does not listen fails with EINVAL, which fixes
        // the reason in the report.
        EXPECT_EQ(got.err, "server: accept error (" + std::string(std::strerror(EINVAL)) + ")\n");
    }
}

// ---- the real binary -------------------------------------------------------------------

// Descriptor numbers depend on the process: they are written as # in the trace compared.
std::string without_descriptors(const std::string &trace)
{
    // The bracketed slot number is inside the captured group and survives, as does the byte count:
    // "newsockfd[2] = 7, nread = 5" becomes "newsockfd[2] = #, nread = 5". A failed descriptor of
    // -1 would stay as it is, because the pattern needs a digit there.
    static const std::regex fd(
        "(newsockfd is |newsockfd\\[\\d+\\]=|newsockfd = |newsockfd\\[\\d+\\] = )\\d+");
    return std::regex_replace(trace, fd, "$1#");
}

TEST(BinaryTrace, StartUpFirstAndLaterClientsRequestAndDeparture)
{
    harness::Server server;
    harness::Client first;
    ASSERT_TRUE(server.start(first));
    ASSERT_EQ(harness::log_in(first, "ann", "10.0.0.7"), "0010001  1\n");
    // The baseline is counted once the first client is logged in, so that one more descriptor
    // means the second was accepted and a return to this number means it was closed. Without these
    // waits the order of the traced events could vary.
    const int fds = testkit::open_fds(server.pid());
    harness::Client second;
    ASSERT_TRUE(second.connect_to(server.port));
    // Accepted (its descriptor is there) before its login line comes.
    ASSERT_TRUE(testkit::wait_until([&] { return testkit::open_fds(server.pid()) == fds + 1; }, 10000));
    ASSERT_EQ(harness::log_in(second, "bob", "10.0.0.9"), "0010002  2\n");
    second.send("1010\n");
    ASSERT_EQ(second.next_line(), "0010002  2\n");
    second.close_now();
    // Its departure is done (its descriptor closed) before standard input ends.
    ASSERT_TRUE(testkit::wait_until([&] { return testkit::open_fds(server.pid()) == fds; }, 10000));
    EXPECT_EQ(server.finish(), 0);

    std::string trace = without_descriptors(server.trace());
    // The host's own address is this machine's business, and so is whether its resolver knows
    // the host's name at all.
    static const std::regex host("^(host information for [^\n]* not found\nlocal_ip_addr = \n|"
                                 "local_ip_addr = [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\n)");
    std::smatch start;
    ASSERT_TRUE(std::regex_search(trace, start, host)) << trace;
    // The match holds iterators into the trace, so its length is read before the erase, and the
    // match must not be used afterwards.
    trace.erase(0, static_cast<size_t>(start.length(0)));
    // Each login line has 16 bytes: two digits, a name of three, two digits, an address of eight
    // and the newline. The "user data" block is expected after the first client's login and not
    // after the second's. The final read of 0 is the closed connection, and session_game is 0
    // because that client was in no round.
    EXPECT_EQ(trace, "serv_tcp_port = " + std::to_string(server.port) +
                         "\n"
                         "dfgfdhfdghdgkfdhkhkgjdfcli_addr = \n"
                         "newsockfd is #\n"
                         "client is 1\n"
                         "newsockfd[1]=#\n"
                         "newsockfd = #, nread =16\n"
                         "login line : 03ann0810.0.0.7\n"
                         "length of user name : 03 = 3\n"
                         "user name : ann\n"
                         "host address : 10.0.0.7\n"
                         "temp1 :001  1\n"
                         "write to client: 0010001  1\n\n"
                         "user data :\n"
                         "cli_no : 1\n"
                         "host_addr[1]: 10.0.0.7\n"
                         "user_name[1]: ann\n"
                         "a new client is coming !!!\n"
                         "newsockfd is #\n"
                         "client is 2\n"
                         "newsockfd[2]=#\n"
                         "newsockfd = #, nread =16\n"
                         "login line : 03bob0810.0.0.9\n"
                         "length of user name : 03 = 3\n"
                         "user name : bob\n"
                         "host address : 10.0.0.9\n"
                         "temp1 :002  2\n"
                         "write to client: 0010002  2\n\n"
                         "newsockfd[2] = #, nread = 5\n"
                         "read in message : =1010\n=\n"
                         "temp1 :002  2\n"
                         "write to client: 0010002  2\n\n"
                         "newsockfd[2] = #, nread = 0\n"
                         "session_game: 0\n");
}

// A blocking server logs a newcomer in right after accepting it: a login line that came with
// the connection counts in the very next request.
TEST(BinaryTrace, LoginLineThatCameWithTheConnectionIsReadAtOnce)
{
    harness::Server server;
    harness::Client first;
    ASSERT_TRUE(server.start(first));
    ASSERT_EQ(harness::log_in(first, "ann", "10.0.0.7"), "0010001  1\n");
    // Everything below is waiting when the server looks again, all in one pass.
    ASSERT_TRUE(testkit::pause_process(server.pid()));
    harness::Client second;
    // The kernel completes the connection from the listening queue, so connecting and sending work
    // although the server is stopped and has not accepted yet.
    ASSERT_TRUE(second.connect_to(server.port));
    const std::string login = harness::login_line("bob", "10.0.0.9");
    second.send(login);
    first.send("1010\n1010\n");
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            // Both amounts must match exactly before the server goes on: the whole login line, and
            // 10 bytes for two requests of five. Resuming earlier could spread them over several
            // passes and change the counts below.
            return testkit::unread_bytes(server.port, second.local_port()) ==
                       static_cast<long>(login.size()) &&
                   testkit::unread_bytes(server.port, first.local_port()) == 10;
        },
        10000))
        << "the bytes never reached the stopped server's sockets";
    kill(server.pid(), SIGCONT);
    // The two answers differ by one user: the first request is served before the newcomer is
    // accepted, the second after it has been logged in.
    EXPECT_EQ(first.next_line(), "0010001  1\n");
    EXPECT_EQ(first.next_line(), "0010002  1\n");
    EXPECT_EQ(second.next_line(), "0010002  2\n");
}

TEST(BinaryTrace, TraceFileIsCurrentWheneverTheServerIsIdle)
{
    // Standard output to a file is block-buffered: once, a server with a logged-in client had
    // a log of 0 bytes. Far less than a buffer's worth is traced here, so only a flush before
    // each wait brings it to the file while the server waits.
    harness::Server server;
    harness::Client first;
    ASSERT_TRUE(server.start(first));
    const auto trace_shows = [&](const std::string &text) {
        // The whole file is read again on each try, because a reply reaching the client does not
        // prove that the matching trace has reached the file.
        return testkit::wait_until([&] { return server.trace().find(text) != std::string::npos; },
                                   10000);
    };
    const std::string port_line = "serv_tcp_port = " + std::to_string(server.port) + "\n";
    EXPECT_TRUE(trace_shows(port_line)) << "waiting for its first client:\n" << server.trace();
    ASSERT_EQ(harness::log_in(first, "ann", "10.0.0.7"), "0010001  1\n");
    // This is the last line that the first login traces, so finding it shows that everything
    // before it was flushed as well.
    EXPECT_TRUE(trace_shows("user_name[1]: ann\n")) << server.trace();
    first.send("1010\n");
    ASSERT_EQ(first.next_line(), "0010001  1\n");
    EXPECT_TRUE(trace_shows("read in message : =1010\n=\ntemp1 :001  1\n"
                            "write to client: 0010001  1\n\n"))
        << server.trace();
    // The server is ended after the checks, not before: a normal exit flushes the buffer and would
    // hide a missing flush.
    EXPECT_EQ(server.finish(), 0);
}
