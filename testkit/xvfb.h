// A private Xvfb for one test process: started on a free display number, ended with the process.
//
// Xvfb picks the number itself (-displayfd), so tests running in parallel never collide. The
// server ends when this object is destroyed (politely, so that it removes its lock file), and
// also when the test process dies without destroying it (a crash, a time-out's kill): the
// server follows the thread that started it, so start it on the main thread. A process forked
// from the test (a death test) shares the object but never ends the server.
#pragma once

#include <string>

#include "testkit/process.h"

namespace testkit {

class Xvfb {
public:
    // depth 24 for TrueColor; 8 gives a PseudoColor screen. Sets DISPLAY to the new server.
    explicit Xvfb(int depth = 24, const char *size = "1024x800");
    ~Xvfb();
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string &display() const { return display_; }
    // Why the server did not start, when it did not.
    const std::string &error() const { return error_; }

private:
    Process server_;
    std::string display_;
    std::string error_;
};

}  // namespace testkit
