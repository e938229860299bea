// Time for tests and benchmarks: one monotonic millisecond clock, deadlines, and waiting on a
// visible effect instead of sleeping.
#pragma once

#include <functional>

namespace testkit {

// Milliseconds on a monotonic clock (fractions kept: loopback latencies are below one).
double now_ms();

// A point in time some milliseconds from its making.
class Deadline {
public:
    explicit Deadline(double ms) : end_(now_ms() + ms) {}
    bool passed() const { return now_ms() >= end_; }
    // Whole milliseconds left, 0 once passed: ready for poll().
    int left_ms() const;

private:
    double end_;
};

// Polls done() every step_ms until it holds (true) or timeout_ms have passed (false).
bool wait_until(const std::function<bool()> &done, int timeout_ms, int step_ms = 5);

void sleep_ms(int ms);

}  // namespace testkit
