// A connection that sends no login line in time is closed, so silent connections cannot hold
// the client slots; logged-in clients play on meanwhile. The whole server runs in-process with
// a short time-out of the test's choosing (the program's is 30 seconds).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <functional>
#include <vector>

#include "server/server.h"
#include "server/tables.h"
#include "server/tests/real_starhopd.h"
#include "testkit/clock.h"
#include "testkit/network.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

using namespace starhopd;

namespace {

constexpr int kTimeoutMs = 300;
// The server counts whole milliseconds: a deadline can come up to one early on the test's clock.
constexpr double kEarliestClose = kTimeoutMs - 1;

// starhopd's serve() on a loopback port in a forked copy of the test, its console the child's
// standard input and its trace a file.
class InProcessServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int listener = testkit::listen_loopback(port_, 100);
        ASSERT_GE(listener, 0);
        fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
        testkit::Streams streams;
        streams.output_file = scratch_.file("trace");
        streams.pass_fds = {listener};
        const bool started = server_.start_forked(
            [listener] {
                listening_fd = listener;
                Settings settings;
                settings.login_timeout_ms = kTimeoutMs;
                return serve(settings);
            },
            streams);
        close(listener);
        ASSERT_TRUE(started) << server_.error();
    }

    // Ends the console: the server returns; its exit status (-1 when it had to be killed).
    int stop() { return server_.stop(10000) ? server_.exit_status() : -1; }
    std::string trace() const { return testkit::read_file(scratch_.file("trace")); }

    // Waits until each connection is closed by the server; how long after `since` each was.
    std::vector<double> closing_times(std::vector<harness::Client> &silent, double since,
                                      const std::function<void()> &meanwhile)
    {
        std::vector<double> after(silent.size(), -1);
        const testkit::Deadline deadline(30000);
        for (bool all = false; !all && !deadline.passed();) {
            meanwhile();
            all = true;
            for (size_t i = 0; i < silent.size(); ++i) {
                if (after[i] < 0 && silent[i].wait_closed(0))
                    after[i] = testkit::now_ms() - since;
                all = all && after[i] >= 0;
            }
        }
        return after;
    }

    int port_ = 0;
    testkit::ScratchDir scratch_;
    testkit::Process server_;
};

}  // namespace

TEST_F(InProcessServer, SilentConnectionsAreClosedAfterTheTimeOutWhileAPairPlaysOn)
{
    harness::Client ann, bob;
    ASSERT_TRUE(ann.connect_to(port_));
    ASSERT_EQ(harness::log_in(ann, "ann"), "0010001  1\n");
    ASSERT_TRUE(bob.connect_to(port_));
    ASSERT_EQ(harness::log_in(bob, "bob"), "0010002  2\n");
    ann.send("10302  1  2\n");
    ASSERT_EQ(bob.next_line(), "0030  1(  1  )ann@127.0.0.1,(  2  )bob@127.0.0.1,\n");
    bob.send("1040  1   1\n");
    ASSERT_EQ(ann.next_line(), "0040  121\n");
    ASSERT_EQ(bob.next_line(), "0040  124\n");
    ASSERT_EQ(ann.next_line(), "00501\n");
    ASSERT_EQ(bob.next_line(), "00501\n");

    const double opened = testkit::now_ms();
    std::vector<harness::Client> silent(4);
    for (harness::Client &c : silent)
        ASSERT_TRUE(c.connect_to(port_));
    silent[3].send("05bo");  // half a login line is no login either

    // The pair moves in turn until the silent ones are gone.
    int moves = 0;
    const std::vector<double> after = closing_times(silent, opened, [&] {
        harness::Client &mover = moves % 2 == 0 ? ann : bob;
        harness::Client &other = moves % 2 == 0 ? bob : ann;
        const char *seat = moves % 2 == 0 ? "1" : "4";
        const char *next = moves % 2 == 0 ? "00504\n" : "00501\n";
        mover.send("1050  1m" + std::to_string(moves) + "\n1055  1" + seat + "0\n");
        EXPECT_EQ(other.next_line(), "0060m" + std::to_string(moves) + "\n");
        EXPECT_EQ(other.next_line(), "\n");
        EXPECT_EQ(mover.next_line(), next);
        EXPECT_EQ(other.next_line(), next);
        ++moves;
    });
    ASSERT_FALSE(HasFailure()) << "after " << moves << " moves";
    for (size_t i = 0; i < silent.size(); ++i) {
        EXPECT_GE(after[i], 0) << "connection " << i << " still open after 30 s";
        EXPECT_GE(after[i], kEarliestClose) << "connection " << i << " closed before its time-out";
    }
    // Their slots are free again: the next newcomer takes the lowest.
    harness::Client late;
    ASSERT_TRUE(late.connect_to(port_));
    EXPECT_EQ(harness::log_in(late, "late"), "0010003  3\n");
    EXPECT_EQ(stop(), 0);
    const std::string trace_text = trace();
    for (int s = 3; s <= 6; ++s)
        EXPECT_NE(trace_text.find("client " + std::to_string(s) +
                              " sent no login line in time: connection closed\n"),
                  std::string::npos)
            << s << "\n" << trace_text;
}

// The first connection is waited for alone; when it stays silent it is closed all the same,
// and the next one is served as the first.
TEST_F(InProcessServer, SilentFirstConnectionIsClosedAndTheNextIsServed)
{
    const double opened = testkit::now_ms();
    std::vector<harness::Client> silent(1);
    ASSERT_TRUE(silent[0].connect_to(port_));
    const std::vector<double> after = closing_times(silent, opened, [] { testkit::sleep_ms(5); });
    EXPECT_GE(after[0], kEarliestClose);
    harness::Client ann;
    ASSERT_TRUE(ann.connect_to(port_));
    EXPECT_EQ(harness::log_in(ann, "ann"), "0010001  1\n");
    EXPECT_EQ(stop(), 0);
    const std::string trace_text = trace();
    EXPECT_NE(trace_text.find("client 1 sent no login line in time: connection closed\n"),
              std::string::npos)
        << trace_text;
}
