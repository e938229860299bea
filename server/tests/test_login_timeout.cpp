// A connection that never sends its login line is closed after 30 seconds, so silent
// connections cannot hold the client slots. (Its own test program: it waits half a minute.)
#include <gtest/gtest.h>

#include "server/tests/harness.h"
#include "testing/clock.h"

using harness::Client;
using harness::Server;

TEST(LoginTimeout, SilentConnectionIsClosedAndItsSlotFreed)
{
    ASSERT_FALSE(harness::binary().empty()) << "STARHOPD_BINARY is not set";
    Server server;
    Client first;
    ASSERT_TRUE(server.start(first));
    ASSERT_EQ(harness::log_in(first, "ann"), "0010001  1\n");
    Client silent;
    ASSERT_TRUE(silent.connect_to(server.port));
    silent.send("05bo");  // half a login line, then nothing
    const long long since = testing::now_ms();
    EXPECT_FALSE(silent.wait_closed(25000)) << "closed too early";
    EXPECT_TRUE(silent.wait_closed(10000));
    EXPECT_GE(testing::now_ms() - since, 29000);
    // Its slot is free again.
    Client next;
    ASSERT_TRUE(next.connect_to(server.port));
    EXPECT_EQ(harness::log_in(next, "bob"), "0010002  2\n");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_NE(server.trace().find("client 2 sent no login line in time: connection closed\n"),
              std::string::npos);
}
