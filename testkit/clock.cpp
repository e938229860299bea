// The tests' clock and waits.
#include "testkit/clock.h"

#include <chrono>
#include <thread>

namespace testkit {

// Gives tests a steady clock, so that a change of the system's time moves no deadline, and builds
// the deadline arithmetic and the polling wait on it.
double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int Deadline::left_ms() const
{
    const double left = end_ - now_ms();
    // Rounded up: 0.4 ms left gives 1, so a poll() with this value does not spin through the last
    // fraction.
    return left <= 0 ? 0 : static_cast<int>(left) + 1;  // never 0 before it has passed
}

bool wait_until(const std::function<bool()> &done, int timeout_ms, int step_ms)
{
    const Deadline deadline(timeout_ms);
    for (;;) {
        // Asked before the deadline is looked at, so even a timeout of 0 tests the condition once.
        if (done())
            return true;
        if (deadline.passed())
            return false;
        sleep_ms(step_ms);
    }
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace testkit
