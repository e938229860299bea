// Line framing for a byte stream (the server connection, standard input).
//
// Bytes go in as they arrive; complete lines come out without their newline. A line that
// grows past the limit is not kept: its first part is dropped at once and the rest up to the
// next newline is thrown away, and the caller hears of it once per such line.
#pragma once

#include <cstddef>
#include <string>

class LineBuffer {
public:
    explicit LineBuffer(std::size_t max_line) : max_line_(max_line) {}

    void append(const char *data, std::size_t count);

    // The next complete line into line; false when there is none yet.
    bool next(std::string &line);

    // How many lines were dropped for their length since the last call.
    int take_dropped();

    // Whatever is left of an unfinished last line, at end of input.
    bool rest(std::string &line);

private:
    std::size_t max_line_;
    std::string pending_;     // bytes after the last newline handed out
    std::string ready_;       // complete lines, each ended by '\n'
    bool discarding_ = false; // inside an over-long line
    int dropped_ = 0;
};
