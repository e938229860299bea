// A bot whose round its host ended mid-game (1060: the server tells the others nothing) must
// not wait for ever. The bot's loop runs here in a thread of its own, with a short patience,
// against the real starhopd; the host is a line client of the test's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "terminal/bot_loop.h"
#include "testkit/clock.h"
#include "testkit/line_client.h"
#include "testkit/server_process.h"

namespace {

constexpr int kWaitMs = 15000;

class Stranded : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *server = std::getenv("STARHOPD_BINARY");
        ASSERT_TRUE(server != nullptr) << "STARHOPD_BINARY must be set";
        ASSERT_TRUE(server_.start(server)) << "starhopd does not listen: " << server_.why();
    }
    void TearDown() override { EXPECT_TRUE(server_.stop(kWaitMs)); }

    // The bot's log once its loop has ended, and its status; the host invites it, and what
    // the host does after its 1060 is up to host_after_end.
    template <typename After>
    std::string bot_stranded_by(int give_up_ms, int &status, After host_after_end)
    {
        terminal::ServerLink link;
        std::string error;
        EXPECT_TRUE(link.connect("127.0.0.1", std::to_string(server_.port()), error)) << error;
        terminal::ComputerSettings computer;
        computer.level = engine::Level::easy;
        terminal::Bot bot("robot", "127.0.0.1", computer);
        bot.set_patience(200, give_up_ms);
        char *text = nullptr;
        std::size_t size = 0;
        std::FILE *log = open_memstream(&text, &size);
        terminal::LoopSettings settings;
        settings.server = "127.0.0.1";
        std::thread loop([&] { status = terminal::run_bot(link, bot, settings, log); });

        testkit::LineClient host;
        EXPECT_TRUE(host.connect_to(server_.port()));
        EXPECT_TRUE(host.send("03ann09127.0.0.1\n"));
        // Two users on line, the host's slot and the bot's, whichever logged in first.
        std::string line;
        EXPECT_EQ(host.read_line(line, kWaitMs), testkit::LineClient::Got::line);
        const int slot = std::atoi(line.substr(7).c_str());
        const testkit::Deadline deadline(kWaitMs);
        while (line.substr(0, 7) != "0010002" && !deadline.passed()) {
            testkit::sleep_ms(20);
            EXPECT_TRUE(host.send("1010\n"));
            EXPECT_EQ(host.read_line(line, kWaitMs), testkit::LineClient::Got::line);
        }
        char invite[32];
        std::snprintf(invite, sizeof invite, "10302%3d%3d\n", slot, 3 - slot);
        EXPECT_TRUE(host.send(invite));
        EXPECT_TRUE(host.expect("0040  121", kWaitMs, &line)) << line;
        EXPECT_TRUE(host.expect("00501", kWaitMs, &line)) << line;
        EXPECT_TRUE(host.send("1060  1\n"));  // on its own turn, mid-game
        EXPECT_TRUE(host.expect("0070", kWaitMs, &line)) << line;
        host_after_end(host);
        loop.join();
        std::fclose(log);
        const std::string shown(text, size);
        std::free(text);
        return shown;
    }

    testkit::ServerProcess server_;
};

// The host leaves the server: its slot goes from the listing, and no 0080 came, so the round
// went with it.
TEST_F(Stranded, ABotLeavesARoundWhoseHostEndedItAndWent)
{
    int status = -1;
    const std::string log =
        bot_stranded_by(60000, status, [](testkit::LineClient &host) { host.close_now(); });
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("round 1 was ended by another player"), std::string::npos) << log;
}

// The host stays on line, listed as playing as the server keeps the members of an ended
// round: nothing tells the round is gone, and the bot leaves once its patience runs out.
TEST_F(Stranded, ABotLeavesARoundThatStaysQuietPastItsPatience)
{
    int status = -1;
    const std::string log = bot_stranded_by(1000, status, [](testkit::LineClient &) {});
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("the server still lists its players"), std::string::npos) << log;
    EXPECT_NE(log.find(": left it"), std::string::npos) << log;
}

}  // namespace
