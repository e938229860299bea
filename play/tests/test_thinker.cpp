// The worker threads behind a computer seat, without X: results come back on the test's own
// thread through the wake pipe, stale results are dropped, and nothing is left running.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "play/thinker.h"
#include "testkit/clock.h"

namespace play {
namespace {

constexpr int kWaitMs = 30000;

// Waits for the pipe and collects; false when nothing woke it in time.
bool wait_and_collect(Thinker &thinker)
{
    pollfd p{thinker.wake_fd(), POLLIN, 0};
    if (poll(&p, 1, kWaitMs) != 1)
        return false;
    thinker.collect();
    return true;
}

rules::Path marker(int n) { return rules::Path{rules::Cell{n, n}}; }

// A job that thinks until it is stopped (or, so that a broken test cannot hang, a long time
// has passed), counting how many such jobs are under way and how many saw the stop.
struct Counters {
    std::atomic<int> started{0};
    std::atomic<int> running{0};
    std::atomic<int> stopped{0};
};

Thinker::Job until_stopped(Counters &c, int n)
{
    return [&c, n](const std::atomic<bool> &stop) {
        ++c.started;
        ++c.running;
        const testkit::Deadline limit(kWaitMs);
        while (!stop.load() && !limit.passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stop.load())
            ++c.stopped;
        --c.running;
        return marker(n);
    };
}

TEST(Thinker, ResultComesBackOnTheCallersThread)
{
    Thinker thinker;
    ASSERT_GE(thinker.wake_fd(), 0);
    std::thread::id worker_id, done_id;
    rules::Path got;
    thinker.start([&](const std::atomic<bool> &) {
        worker_id = std::this_thread::get_id();
        return marker(7);
    }, [&](const rules::Path &p) {
        done_id = std::this_thread::get_id();
        got = p;
    });
    EXPECT_TRUE(thinker.thinking());
    ASSERT_TRUE(wait_and_collect(thinker));
    EXPECT_EQ(got, marker(7));
    EXPECT_EQ(done_id, std::this_thread::get_id());
    EXPECT_NE(worker_id, std::this_thread::get_id());
    EXPECT_FALSE(thinker.thinking());
}

TEST(Thinker, StaleResultsAreDropped)
{
    struct Case {
        const char *name;
        bool start_again;  // false: cancel
    };
    for (const Case &c : {Case{"a new job replaces it", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(c.name);
        Counters counters;
        Thinker thinker;
        std::vector<rules::Path> delivered;
        auto keep = [&](const rules::Path &p) { delivered.push_back(p); };
        thinker.start(until_stopped(counters, 1), keep);
        if (c.start_again)
            thinker.start([](const std::atomic<bool> &) { return marker(2); }, keep);
        else
            thinker.cancel();
        EXPECT_EQ(thinker.thinking(), c.start_again);
        // Both workers end; only the wanted result, if any, arrives.
        while (thinker.busy())
            ASSERT_TRUE(wait_and_collect(thinker));
        EXPECT_EQ(counters.running, 0);
        EXPECT_EQ(counters.started, counters.stopped) << "the replaced job never saw its stop flag";
        if (c.start_again)
            EXPECT_EQ(delivered, std::vector<rules::Path>{marker(2)});
        else
            EXPECT_TRUE(delivered.empty());
    }
}

TEST(Thinker, DoneMayStartTheNextJob)
{
    Thinker thinker;
    std::vector<rules::Path> delivered;
    std::function<void(int)> chain = [&](int n) {
        thinker.start([n](const std::atomic<bool> &) { return marker(n); },
                      [&, n](const rules::Path &p) {
                          delivered.push_back(p);
                          if (n < 3)
                              chain(n + 1);
                      });
    };
    chain(1);
    while (thinker.thinking())
        ASSERT_TRUE(wait_and_collect(thinker)) << "after " << delivered.size() << " results";
    EXPECT_EQ(delivered, (std::vector<rules::Path>{marker(1), marker(2), marker(3)}));
}

TEST(Thinker, StopAllEndsEveryWorkerAtOnce)
{
    Counters counters;
    bool done_called = false;
    {
        Thinker thinker;
        thinker.start(until_stopped(counters, 1), [&](const rules::Path &) { done_called = true; });
        thinker.start(until_stopped(counters, 2), [&](const rules::Path &) { done_called = true; });
        ASSERT_TRUE(testkit::wait_until([&] { return counters.started == 2; }, kWaitMs));
        thinker.stop_all();
        EXPECT_EQ(counters.running, 0);
        EXPECT_FALSE(thinker.thinking());
        EXPECT_FALSE(thinker.busy());
        thinker.start(until_stopped(counters, 3), [&](const rules::Path &) { done_called = true; });
        ASSERT_TRUE(testkit::wait_until([&] { return counters.started == 3; }, kWaitMs));
    }  // the destructor stops the third
    EXPECT_EQ(counters.running, 0);
    EXPECT_EQ(counters.stopped, 3);
    EXPECT_FALSE(done_called);
}

}  // namespace
}  // namespace play
