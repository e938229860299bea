// Connection churn: ten thousand connections come and go, with and without a login, closed
// politely or reset, and the server's descriptors end where they started plus the live clients.
#include "bench/tests/abuse_setup.h"

#include <string>
#include <vector>

using bench::LineClient;

namespace {

enum class Cycle { silent_close, login_close, login_reset, half_login_close, login_no_read };

Cycle cycle_kind(int i)
{
    static const Cycle order[] = {Cycle::silent_close, Cycle::login_close, Cycle::login_reset,
                                  Cycle::half_login_close, Cycle::login_no_read};
    return order[i % 5];
}

// One connection's life; false with *why when the server misbehaved.
bool run_cycle(int port, int i, std::string *why)
{
    LineClient c;
    if (!c.connect_to(port, 10000)) {
        *why = "cycle " + std::to_string(i) + ": no connection";
        return false;
    }
    switch (cycle_kind(i)) {
    case Cycle::silent_close:
        c.close_now();
        return true;
    case Cycle::half_login_close:
        c.send("05al");
        c.close_now();
        return true;
    case Cycle::login_no_read:
        // Gone before the reply is written: the server's write meets a closed peer.
        bench::send_line(c, protocol::login_line("churn", "127.0.0.1"));
        c.reset();
        return true;
    case Cycle::login_close:
    case Cycle::login_reset: {
        int slot = bench::login(c, "churn" + std::to_string(i), "127.0.0.1", 10000);
        if (slot <= 0) {
            *why = "cycle " + std::to_string(i) + ": no 0010 for the login";
            return false;
        }
        if (cycle_kind(i) == Cycle::login_reset)
            c.reset();
        return true;
    }
    }
    return true;
}

}  // namespace

TEST(Churn, DescriptorsReturnAfterTenThousandCycles)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    int start_fds = server.open_fds();
    ASSERT_GT(start_fds, 0);

    std::vector<LineClient> live(2);
    std::vector<int> slots;
    ASSERT_TRUE(log_in_all(live, server.port(), "live", &slots));

    constexpr int kCycles = 10000;
    std::string why;
    for (int i = 0; i < kCycles; ++i)
        ASSERT_TRUE(run_cycle(server.port(), i, &why)) << why;

    EXPECT_EQ(settle_fds(server, start_fds + 2), start_fds + 2)
        << "descriptors of departed connections stay open";

    // The live clients are still served, and the count of users is back to the two of them.
    std::string got;
    char want[16];
    std::snprintf(want, sizeof want, "0010002%3d", slots[1]);
    ASSERT_TRUE(live[1].send("1010\n"));
    EXPECT_TRUE(live[1].expect(want, 10000, &got)) << got;

    // A newcomer gets the lowest free slot again.
    LineClient late;
    ASSERT_TRUE(late.connect_to(server.port()));
    EXPECT_EQ(bench::login(late, "late", "127.0.0.1"), 3);
    expect_clean_end(server);
}
