// Silent connections: a connection that sends no login line is closed after 30 seconds, so
// silent peers cannot hold the slots; logged-in clients play on meanwhile.
#include "bench/tests/harness.h"

#include <string>
#include <vector>

using bench::LineClient;

TEST(LoginTimeout, SilentConnectionsAreClosedAfterThirtySeconds)
{
    testing::ScratchDir scratch;
    testing::ServerProcess server;
    START_STARHOPD(server, scratch);
    std::vector<LineClient> pair(2);
    std::vector<int> slots;
    ASSERT_TRUE(log_in_all(pair, server.port(), "p", &slots));
    std::string why;
    int round = bench::form_round({&pair[0], &pair[1]}, slots, 5000, &why);
    ASSERT_GT(round, 0) << why;

    double opened = testing::now_ms();
    std::vector<LineClient> silent(5);
    for (auto &c : silent)
        ASSERT_TRUE(c.connect_to(server.port()));
    ASSERT_TRUE(silent[4].send("07ab"));  // half a login line is no login either

    // Every second a move, until the silent ones are gone.
    size_t mover = 0;
    std::vector<double> closed_after(silent.size(), -1);
    while (testing::now_ms() - opened < 45000) {
        ASSERT_TRUE(bench::play_moves({&pair[0], &pair[1]}, round, 1, 5000, &mover, &why)) << why;
        bool all = true;
        for (size_t i = 0; i < silent.size(); ++i) {
            if (closed_after[i] < 0 && silent[i].wait_closed(0))
                closed_after[i] = testing::now_ms() - opened;
            all = all && closed_after[i] >= 0;
        }
        if (all)
            break;
        testing::sleep_ms(500);
    }
    for (size_t i = 0; i < silent.size(); ++i) {
        EXPECT_GE(closed_after[i], 25000) << "connection " << i << " closed too early";
        EXPECT_GE(closed_after[i], 0) << "connection " << i << " still open after 45 s";
    }
    // The slots came free: a newcomer gets the slot after the pair's.
    LineClient late;
    ASSERT_TRUE(late.connect_to(server.port()));
    EXPECT_EQ(bench::login(late, "late", "127.0.0.1"), 3);
    expect_clean_end(server);
}
