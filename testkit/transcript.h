// A program under test talked to through its standard input, everything it shows collected into
// a transcript that the test reads with a cursor: expect() waits for a text after the cursor
// and moves past it. The terminal client's tests and the end-to-end network test drive
// starhop-client this way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "testkit/clock.h"
#include "testkit/process.h"

namespace testkit {

class Transcript {
public:
    // Starts the program; false with process().error() saying why.
    bool start(const std::vector<std::string> &args, const Streams &streams = Streams());

    // Bytes to its standard input; false once it no longer reads them.
    bool write(const std::string &bytes) { return process_.write_input(bytes); }
    void close_input() { process_.close_input(); }

    // Waits up to wait_ms for text after the cursor and moves the cursor past it.
    bool expect(const std::string &text, int wait_ms);
    // Waits for the first of texts to come after the cursor and moves the cursor past it; its
    // index, -1 when none came.
    int expect_one_of(const std::vector<std::string> &texts, int wait_ms);
    // Everything shown from the cursor up to and including marker (or what is missing).
    std::string until(const std::string &marker, int wait_ms);
    // The `lines` lines after the line that holds marker, the cursor moved past them (or what
    // is missing).
    std::string lines_after(const std::string &marker, int lines, int wait_ms);

    // The exit status, or -1 when the process has not ended within the wait. What it still
    // shows is read meanwhile, so that a full pipe cannot hold it up.
    int status(int wait_ms);

    const std::string &text() const { return transcript_; }
    std::size_t cursor() const { return cursor_; }
    std::string rest() const { return transcript_.substr(cursor_); }
    Process &process() { return process_; }

private:
    bool read_more(const Deadline &deadline);

    Process process_;
    bool started_ = false;
    std::string transcript_;
    std::size_t cursor_ = 0;
};

}  // namespace testkit
