// starhop-client against servers that misbehave, played by the test itself: one that never
// answers the login, one that sends terminal controls, one that stops reading, one that lists
// users without end. The client must say what is wrong, keep its terminal clean, never hang,
// and stay within its bounds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "protocol/requests.h"
#include "terminal/tests/client_program.h"
#include "testkit/clock.h"
#include "testkit/line_client.h"
#include "testkit/network.h"
#include "testkit/process.h"

namespace {

using client_test::ClientProgram;
using client_test::kWaitMs;

// The test's server: it takes the client's connection and its login line, and then does what
// the test says.
class HostileServer : public ::testing::Test {
protected:
    // Starts the client against the listener (given the receive buffer of the server's end).
    void start_client(int receive_buffer = 0, const std::vector<std::string> &environment = {})
    {
        ASSERT_FALSE(client_test::client_binary().empty()) << "STARHOP_CLIENT_BINARY must be set";
        listener_.reset(new testkit::LineListener());
        conn_.close_now();
        ASSERT_TRUE(listener_->listen(receive_buffer));
        testkit::Streams streams;
        streams.environment = environment;
        client_.reset(new ClientProgram(
            {client_test::client_binary(), "127.0.0.1", std::to_string(listener_->port()), "ann"},
            streams));
        ASSERT_TRUE(listener_->accept(conn_, kWaitMs)) << "the client did not connect";
        std::string login;
        ASSERT_EQ(conn_.read_line(login, kWaitMs), testkit::LineClient::Got::line);
        EXPECT_EQ(login, protocol::login_line("ann", "127.0.0.1"));
    }

    // Welcomes the client as slot 1 and seats it at seat 1 of round 1, its turn.
    void seat_client()
    {
        ASSERT_TRUE(conn_.send("0010001  1\n0040  121\n00501\n"));
        client_test::answer_as_classic_server(conn_);
        ASSERT_TRUE(client_->expect("your turn (seat 1)")) << client_->transcript();
    }

    // An operator line makes its way to the screen: the client still serves the server.
    void ping(int n)
    {
        const std::string text = "ping " + std::to_string(n);
        ASSERT_TRUE(conn_.send(text + "\n"));
        ASSERT_TRUE(client_->expect("operator: " + text + "\n")) << client_->rest();
    }

    // Bytes in the kernel's queues of the connection, both ends, once they have stopped
    // moving (the two figures are read one after the other, and bytes on their way between
    // them would be missed).
    long kernel_bytes()
    {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        getpeername(conn_.fd(), reinterpret_cast<sockaddr *>(&peer), &length);
        const int client_port = ntohs(peer.sin_port);
        auto now = [&] {
            return testkit::unread_bytes(listener_->port(), client_port) +
                   testkit::unsent_bytes(client_port, listener_->port());
        };
        long before = now();
        for (int tries = 0; tries < 1000; ++tries) {
            testkit::sleep_ms(5);
            const long after = now();
            if (after == before)
                return after;
            before = after;
        }
        ADD_FAILURE() << "the connection's queues never settle";
        return before;
    }

    // The bytes of the say lines that the client holds itself: what was typed less what waits
    // in the kernel (never read by this server).
    long held_by_client(long said_bytes) { return said_bytes - kernel_bytes(); }

    std::unique_ptr<testkit::LineListener> listener_;
    testkit::LineClient conn_;
    std::unique_ptr<ClientProgram> client_;
};

// The k-th line said, 400 characters: numbered, so that its echo tells how far the client is.
std::string said_text(int k)
{
    char number[16];
    std::snprintf(number, sizeof number, "%06d ", k);
    return number + std::string(393, 's');
}
// What one typed "say" line puts on the wire: its request line and its newline.
const long kSayBytes = static_cast<long>(
    protocol::pass_on_line(protocol::chat_text("ann", said_text(0))).size() + 1);
// Lines typed between two looks: the kernel alone takes some MiB before the client must hold.
constexpr int kLinesPerLook = 100;
// The kernel's figures may lag what it holds by a probe's worth of bytes.
constexpr long kKernelSlack = 4096;
constexpr long kBound = 64 * 1024;

}  // namespace

// A server that takes the connection and never answers the login: after the client's wait a
// clear message and status 1, not a silent wait.
TEST_F(HostileServer, ASilentServerIsGivenUpWithAClearMessage)
{
    start_client();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(client_->status(60000), 1) << client_->transcript();
    EXPECT_NE(client_->transcript().find("starhop-client: 127.0.0.1 port " +
                                         std::to_string(listener_->port()) +
                                         " took the connection but sent no welcome within 10 "
                                         "seconds: is it a starhopd server?\n"),
              std::string::npos)
        << client_->transcript();
    EXPECT_TRUE(conn_.wait_closed(kWaitMs));
}

// Controls in every place the server's text goes reach the terminal as '?': C0, DEL, and C1
// as raw bytes and in UTF-8; UTF-8 text passes where the locale reads UTF-8.
TEST_F(HostileServer, TerminalControlsFromTheServerNeverReachTheTerminal)
{
    for (const char *locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        start_client(0, {std::string("LC_ALL=") + locale});
        ASSERT_FALSE(HasFatalFailure());
        const std::string controls = "\x1b[2J\x9b" "31m\xc2\x9b" "32m\xc2\x85\x90\x07\x7f";
        // Its requests answered as a classic server would: at the end the client then has no
        // reply to wait for.
        ASSERT_TRUE(conn_.send("0010001  1\n"));
        client_test::answer_as_classic_server(conn_);
        ASSERT_TRUE(conn_.send("op " + controls + " caf\xc3\xa9\n"
                               "0020001  ready    ann@127.0.0.1\n"
                               "0020002  ready    b" + controls + "b@h" + controls + "\n"
                               "0030  1(  2  )b" + controls + "b@h,(  1  )ann@127.0.0.1,\n"
                               "0035Player " + controls + "@h don't want to join the game!\n"
                               "0050" + controls + "\n"
                               "end of test\n"));
        ASSERT_TRUE(client_->expect("operator: end of test")) << client_->transcript();
        const std::string &shown = client_->transcript();
        for (unsigned char c : shown) {
            ASSERT_FALSE(c == 0x1b || c == 0x07 || c == 0x7f || (c >= 0x80 && c <= 0x9f &&
                         std::string(locale) == "C"))
                << "byte " << static_cast<int>(c) << " shown:\n" << shown;
        }
        EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("\xc2\x85"), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string("operator: op ?[2J") +
                             (std::string(locale) == "C" ? "?31m??32m???" : "?31m?32m??") +
                             "??"),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find(std::string(locale) == "C" ? " caf??\n" : " caf\xc3\xa9\n"),
                  std::string::npos)
            << shown;
        client_->close_input();
        EXPECT_EQ(client_->status(), 0);
        conn_.close_now();
    }
}

// A server that stops reading: the client's lines wait in its queue, the server's lines are
// still shown, and quit ends the client at once, saying what could not be sent.
TEST_F(HostileServer, QuitAndServerLinesStillWorkWhileTheServerDoesNotRead)
{
    start_client(4096);
    ASSERT_FALSE(HasFatalFailure());
    seat_client();
    ASSERT_FALSE(HasFatalFailure());
    long said = 0;
    int looks = 0;
    // Until the client itself holds some lines that the kernel would not take.
    while (held_by_client(said) <= kKernelSlack) {
        ASSERT_LT(++looks, 1000) << "the client never had to hold a line";
        for (int i = 0; i < kLinesPerLook; ++i)
            client_->type("say " + said_text(looks * kLinesPerLook + i));
        said += kLinesPerLook * kSayBytes;
        ASSERT_TRUE(client_->expect("(said) " + said_text(looks * kLinesPerLook + kLinesPerLook - 1)))
            << client_->rest();
        ping(looks);
        ASSERT_FALSE(HasFatalFailure());
    }
    client_->type("quit");
    ASSERT_TRUE(client_->expect("bytes for the server could not be sent\nbye\n"))
        << client_->rest();
    EXPECT_EQ(client_->status(), 0);
}

// Past the bound of what may wait for the server, the client gives the connection up with a
// message instead of blocking or growing: until then it shows every server line.
TEST_F(HostileServer, AServerThatNeverReadsIsGivenUpAtTheBound)
{
    start_client(4096);
    ASSERT_FALSE(HasFatalFailure());
    seat_client();
    ASSERT_FALSE(HasFatalFailure());
    const std::string gave_up =
        "the server has not read the last 64 KiB this client sent: giving up the connection\n";
    long said = 0;
    for (int looks = 1;; ++looks) {
        // Kernel buffers and the bound are some MiB at the very most.
        ASSERT_LT(looks, 1000) << "the client never gave up";
        for (int i = 0; i < kLinesPerLook; ++i)
            client_->process().write_input("say " + said_text(looks * kLinesPerLook + i) + "\n");
        said += kLinesPerLook * kSayBytes;
        const std::string last =
            "(said) " + said_text(looks * kLinesPerLook + kLinesPerLook - 1) + "\n";
        int seen = client_->expect_one_of({last, gave_up});
        ASSERT_NE(seen, -1) << client_->rest();
        if (seen == 1)
            break;
        const std::string pinged = "ping " + std::to_string(looks);
        ASSERT_TRUE(conn_.send(pinged + "\n"));
        seen = client_->expect_one_of({"operator: " + pinged + "\n", gave_up});
        ASSERT_NE(seen, -1) << client_->rest();
        if (seen == 1)
            break;
        // What it holds stays within the bound: it never queued a line past it.
        ASSERT_LE(held_by_client(said), kBound + kKernelSlack);
    }
    EXPECT_EQ(client_->status(), 1) << client_->rest();
    EXPECT_TRUE(conn_.wait_closed(kWaitMs));
}

// 0020 lines without end and without a 0010 between them: the client keeps one entry per
// slot, keeps answering, and invites from the latest entries.
TEST_F(HostileServer, AnEndlessUserListKeepsItsSlotsAndTheClientAnswering)
{
    // Under AddressSanitizer freed memory is held back for a while; without that the figure
    // below shows what the client keeps.
    start_client(0, {"ASAN_OPTIONS=quarantine_size_mb=1"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(conn_.send("0010001  1\n"));
    client_test::answer_as_classic_server(conn_);
    ASSERT_TRUE(client_->expect("you are user 1")) << client_->transcript();
    client_->type("who");
    ASSERT_TRUE(conn_.expect("1010", kWaitMs));
    ASSERT_TRUE(conn_.expect("1020", kWaitMs));
    const int kLines = 200000;
    const int kChunk = 2000;
    long first_rss = 0;
    std::string chunk;
    for (int i = 0; i < kLines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "0020%03d  ready    user%d@h\n", 1 + i % 99, i);
        chunk += line;
        if ((i + 1) % kChunk == 0) {
            ASSERT_TRUE(conn_.send(chunk, kWaitMs));
            chunk.clear();
            const std::string last = "user" + std::to_string(i) + " ";
            ASSERT_TRUE(client_->expect(last)) << client_->rest();
            if (i + 1 == kChunk)
                first_rss = testkit::peak_rss_kib(client_->process().pid());
        }
    }
    // The last entry of slot 5 is the one invited; slot 100 is no slot.
    client_->type("invite 5");
    ASSERT_TRUE(conn_.expect("10302  1  5", kWaitMs));
    ASSERT_TRUE(client_->expect("invited slot(s) 5")) << client_->rest();
    ASSERT_TRUE(conn_.send("0020100  ready    x@h\n"));
    ASSERT_TRUE(client_->expect("warning: unreadable user entry")) << client_->rest();
    std::printf("figure: client peak RSS after %d user entries %ld KiB, after %d %ld KiB\n",
                kChunk, first_rss, kLines, testkit::peak_rss_kib(client_->process().pid()));
    client_->type("quit");
    EXPECT_EQ(client_->status(), 0);
}
