// Clients that misbehave on purpose while others play: one holds half a line for seconds, one
// never reads while thousands of relays are sent to it. The other rounds must go on, their
// replies arriving within a generous bound (this is not a speed test).
#include "bench/tests/abuse_setup.h"

#include <string>
#include <thread>
#include <vector>

using bench::LineClient;

namespace {

constexpr int kReplyBound = 5000;  // ms; generous for a shared, sanitized machine

// A pair that has formed a round and plays it on demand.
struct Pair {
    std::vector<LineClient> clients = std::vector<LineClient>(2);
    std::vector<int> slots;
    int round = 0;
    size_t mover = 0;

    ::testing::AssertionResult start(int port, const std::string &name)
    {
        ::testing::AssertionResult in = log_in_all(clients, port, name, &slots);
        if (!in)
            return in;
        std::string why;
        round = bench::form_round({&clients[0], &clients[1]}, slots, kReplyBound, &why);
        if (round <= 0)
            return ::testing::AssertionFailure() << name << ": " << why;
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult play(int moves)
    {
        std::string why;
        if (!bench::play_moves({&clients[0], &clients[1]}, round, moves, kReplyBound, &mover, &why))
            return ::testing::AssertionFailure() << "round " << round << ": " << why;
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST(BadPeers, HalfLinesDoNotHoldUpOthers)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    Pair pair;
    ASSERT_TRUE(pair.start(server.port(), "pair"));

    LineClient half_request, half_login;
    ASSERT_TRUE(half_request.connect_to(server.port()));
    int half_slot = bench::login(half_request, "half", "127.0.0.1");
    ASSERT_GT(half_slot, 0);
    ASSERT_TRUE(half_request.send("10"));
    ASSERT_TRUE(half_login.connect_to(server.port()));
    ASSERT_TRUE(half_login.send("05ali"));

    // Several seconds of play while both halves hang.
    double end = testkit::now_ms() + 4000;
    while (testkit::now_ms() < end)
        ASSERT_TRUE(pair.play(5));

    // The rest of each line arrives; each is served as one line.
    std::string got;
    ASSERT_TRUE(half_login.send("ce09127.0.0.1\n"));
    std::string line;
    ASSERT_EQ(half_login.read_line(line, kReplyBound), LineClient::Got::line);
    EXPECT_EQ(line.substr(0, 7), "0010004") << line;
    ASSERT_TRUE(half_request.send("10\n"));
    char want[16];
    std::snprintf(want, sizeof want, "0010004%3d", half_slot);
    EXPECT_TRUE(half_request.expect(want, kReplyBound, &got)) << got;
    ASSERT_TRUE(pair.play(4));
    expect_clean_end(server);
}

TEST(BadPeers, NeverReaderIsDroppedWhileOthersPlayOn)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    int start_fds = server.open_fds();

    // The flooder and the never-reader share a round; the reader's window is kept small.
    LineClient flooder, sleeper;
    ASSERT_TRUE(flooder.connect_to(server.port()));
    int flooder_slot = bench::login(flooder, "flood", "127.0.0.1");
    ASSERT_TRUE(sleeper.connect_to(server.port(), 5000, 4096));
    int sleeper_slot = bench::login(sleeper, "sleep", "127.0.0.1");
    ASSERT_GT(flooder_slot, 0);
    ASSERT_GT(sleeper_slot, 0);
    std::string why;
    int round = bench::form_round({&flooder, &sleeper}, {flooder_slot, sleeper_slot}, kReplyBound,
                                  &why);
    ASSERT_GT(round, 0) << why;

    Pair pair;
    ASSERT_TRUE(pair.start(server.port(), "pair"));

    // 1500 lines pass on untraced, so thousands cost the server little but its output to the
    // sleeper; a few moves among them go the traced way.
    const std::string chat = "1500" + std::string(480, 'c') + "\n";
    constexpr int kRelays = 20000;
    bool dropped = false;
    std::string line;
    for (int i = 0; i < kRelays && !dropped; ++i) {
        const std::string move = protocol::move_line(round, "f" + std::to_string(i)) + "\n";
        ASSERT_TRUE(flooder.send(i % 500 == 0 ? move : chat, 30000))
            << "the server stopped reading the flooder after " << i << " lines";
        if (i % 1000 == 999) {
            ASSERT_TRUE(pair.play(1)) << "after " << i + 1 << " relays";
            // The sleeper's departure tells the flooder its seat: 0080 and seat 4.
            if (flooder.read_line(line, 0) == LineClient::Got::line)
                dropped = true;
        }
    }
    if (!dropped) {
        ASSERT_EQ(flooder.read_line(line, 15000), LineClient::Got::line)
            << "the never-reader was not dropped after " << kRelays << " relays";
    }
    EXPECT_EQ(line, "00804");
    EXPECT_TRUE(sleeper.wait_closed(30000)) << "the server kept the never-reader's connection";
    ASSERT_TRUE(pair.play(4));
    EXPECT_EQ(settle_fds(server, start_fds + 3), start_fds + 3);
    expect_clean_end(server);
}

TEST(BadPeers, OperatorLinesToANeverReaderDropOnlyIt)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    int start_fds = server.open_fds();
    std::vector<LineClient> readers(2);
    ASSERT_TRUE(log_in_all(readers, server.port(), "reader", nullptr));
    LineClient sleeper;
    ASSERT_TRUE(sleeper.connect_to(server.port(), 5000, 4096));
    ASSERT_GT(bench::login(sleeper, "sleep", "127.0.0.1"), 0);

    // Far more than the sleeper's pending output and the kernel's send buffer (which grows to
    // 4 MiB on this system) can hold: 6 MB.
    constexpr int kLines = 12000;
    auto typed = [](int i) { return "op" + std::to_string(i) + std::string(494, '.'); };
    std::vector<int> seen(readers.size(), 0);
    std::string line;
    auto read_on = [&](int timeout_ms) {
        for (size_t r = 0; r < readers.size(); ++r)
            while (seen[r] < kLines && readers[r].read_line(line, timeout_ms) == LineClient::Got::line) {
                ASSERT_EQ(line, typed(seen[r])) << "reader " << r;  // every line, in order
                ++seen[r];
            }
    };
    for (int i = 0; i < kLines; ++i) {
        ASSERT_TRUE(server.type_line(typed(i) + "\n")) << "the server stopped reading its input";
        if (i % 50 == 49)
            read_on(0);
    }
    double end = testkit::now_ms() + 20000;
    while ((seen[0] < kLines || seen[1] < kLines) && testkit::now_ms() < end)
        read_on(200);
    EXPECT_EQ(seen[0], kLines);
    EXPECT_EQ(seen[1], kLines);
    // Dropped while it still does not read; then it finds its connection ended.
    EXPECT_EQ(settle_fds(server, start_fds + 2), start_fds + 2) << "the never-reader was kept";
    EXPECT_TRUE(sleeper.wait_closed(30000));
    expect_clean_end(server);
}
