// The pipe that wakes the main loop: a poke makes it readable until drained, from another
// thread too, and a worker poking a pipe nobody drains never waits.
#include "play/wake_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace play {
namespace {

bool readable(const WakePipe &pipe)
{
    pollfd fd = {pipe.read_fd(), POLLIN, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

TEST(WakePipe, APokeWakesUntilDrainedAndAFullPipeNeverBlocks)
{
    WakePipe pipe;
    ASSERT_GE(pipe.read_fd(), 0);
    EXPECT_FALSE(readable(pipe));
    std::thread([&pipe] { pipe.poke(); }).join();
    EXPECT_TRUE(readable(pipe));
    pipe.drain();
    EXPECT_FALSE(readable(pipe));
    // Far more bytes than a pipe holds: a poke on a full pipe returns at once.
    for (int i = 0; i < 200000; ++i)
        pipe.poke();
    EXPECT_TRUE(readable(pipe));
    pipe.drain();
    EXPECT_FALSE(readable(pipe)) << "drain() reads until the pipe is empty";
}

}  // namespace
}  // namespace play
