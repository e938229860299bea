// A bot whose round its host ended mid-game (1060: the server tells the other classic members
// nothing) must not wait for ever. The host is a line client of the test's, against the real
// starhopd. The bot is the real starhop-client --bot, or its loop run here in a thread of its
// own as a classic client (one that does not opt in to the protocol's extension), with a
// short quiet period.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "terminal/bot_loop.h"
#include "terminal/tests/client_program.h"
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

    // The host logs in once the bot has, invites it to a game of two and ends the round with
    // 1060 on its own turn, before any move. Its slot is left in host_slot.
    void host_ends_the_round_mid_game(testkit::LineClient &host, int &host_slot)
    {
        ASSERT_TRUE(host.connect_to(server_.port()));
        ASSERT_TRUE(host.send("03ann09127.0.0.1\n"));
        // Two users on line, the host's slot and the bot's, whichever logged in first.
        std::string line;
        ASSERT_EQ(host.read_line(line, kWaitMs), testkit::LineClient::Got::line);
        host_slot = std::atoi(line.substr(7).c_str());
        const testkit::Deadline deadline(kWaitMs);
        while (line.substr(0, 7) != "0010002" && !deadline.passed()) {
            testkit::sleep_ms(20);
            ASSERT_TRUE(host.send("1010\n"));
            ASSERT_EQ(host.read_line(line, kWaitMs), testkit::LineClient::Got::line);
        }
        char invite[32];
        std::snprintf(invite, sizeof invite, "10302%3d%3d\n", host_slot, 3 - host_slot);
        ASSERT_TRUE(host.send(invite));
        ASSERT_TRUE(host.expect("0040  121", kWaitMs, &line)) << line;
        ASSERT_TRUE(host.expect("00501", kWaitMs, &line)) << line;
        ASSERT_TRUE(host.send("1060  1\n"));
        ASSERT_TRUE(host.expect("0070", kWaitMs, &line)) << line;
    }

    // The bot's log once its loop has ended, and its status; what the host does after its
    // 1060 is up to host_after_end.
    template <typename After>
    std::string bot_stranded_by(int quiet_ms, int give_up_ms, int &status, After host_after_end)
    {
        terminal::ServerLink link;
        std::string error;
        EXPECT_TRUE(link.connect("127.0.0.1", std::to_string(server_.port()), error)) << error;
        terminal::ComputerSettings computer;
        computer.level = engine::Level::easy;
        terminal::Bot bot("robot", "127.0.0.1", computer);
        bot.set_patience(quiet_ms, give_up_ms);
        char *text = nullptr;
        std::size_t size = 0;
        std::FILE *log = open_memstream(&text, &size);
        terminal::LoopSettings settings;
        settings.server = "127.0.0.1";
        std::thread loop([&] { status = terminal::run_bot(link, bot, settings, log); });

        testkit::LineClient host;
        int host_slot = 0;
        host_ends_the_round_mid_game(host, host_slot);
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
    const std::string log = bot_stranded_by(200, 60000, status,
                                            [](testkit::LineClient &host) { host.close_now(); });
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("round 1 was ended by another player"), std::string::npos) << log;
}

// The host stays on line. The server lists the members of the ended round ready again, so
// the first quiet period shows the round gone: the bot leaves then, long before its patience
// (a minute here) runs out.
TEST_F(Stranded, ABotLeavesARoundEndedUnderItWithinOneQuietPeriod)
{
    int status = -1;
    const std::string log = bot_stranded_by(200, 60000, status, [](testkit::LineClient &) {});
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("round 1 was ended by another player"), std::string::npos) << log;
    EXPECT_EQ(log.find("the server still lists its players"), std::string::npos) << log;
    EXPECT_EQ(log.find(": left it"), std::string::npos) << log;
}

// The real starhop-client --bot opts in to the extension, so the server tells it of the end
// (0168) at once: it ends with its round, while the host stays on line, listed ready.
TEST_F(Stranded, TheBotProgramEndsWithItsRoundEndedByAHostThatStays)
{
    const char *client = std::getenv("STARHOP_CLIENT_BINARY");
    ASSERT_TRUE(client != nullptr) << "STARHOP_CLIENT_BINARY must be set";
    client_test::ClientProgram robot(
        {client, "--bot", "easy", "127.0.0.1", std::to_string(server_.port()), "robot"});
    ASSERT_TRUE(robot.expect("logged in as user 1")) << robot.transcript();
    testkit::LineClient host;
    int host_slot = 0;
    host_ends_the_round_mid_game(host, host_slot);
    ASSERT_FALSE(HasFatalFailure()) << robot.transcript();
    ASSERT_TRUE(robot.expect("round 1 was ended by another player")) << robot.transcript();
    EXPECT_EQ(robot.status(), 0) << robot.transcript();
    // The bot's own line may still come first, if the server has not seen it go yet.
    std::string line;
    ASSERT_TRUE(host.send("1020\n"));
    ASSERT_EQ(host.read_line(line, kWaitMs), testkit::LineClient::Got::line);
    if (line.substr(0, 7) == "0020001") {
        EXPECT_EQ(line, "0020001  ready    robot@127.0.0.1");
        ASSERT_EQ(host.read_line(line, kWaitMs), testkit::LineClient::Got::line);
    }
    EXPECT_EQ(line, "0020002  ready    ann@127.0.0.1");
}

}  // namespace
