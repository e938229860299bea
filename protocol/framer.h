// Line framing for a byte stream: bytes go in as they arrive, complete lines come out.
//
// Pure: no descriptors and no clock; the caller reads and appends. A line longer than the
// limit is handled by the policy the framer is made with, and every program names its own:
//   kCut   a line is complete at its newline or once it holds max_bytes bytes, whichever comes
//          first; the rest of a longer line comes out as the next line(s). The server reads so
//          at 511 bytes (readline() into a 512-byte buffer), and the bench's bare relay with it;
//          the test line clients (testkit/line_client.h) at 1 MiB, so that nothing a server
//          writes is cut.
//   kDrop  a line that would take more than max_bytes bytes with its newline is dropped whole:
//          its bytes are let go as they arrive, up to its newline, and it is counted once.
//          The terminal client, for the server's lines and the keyboard's.
// A reader that wants bytes rather than lines (a test comparing what a server wrote byte for
// byte) takes them with take_bytes(). Start reading at append() and next_raw().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

enum class LongLines { kCut, kDrop };

class Framer {
public:
    Framer(LongLines policy, std::size_t max_bytes);

    // Bytes as they arrive, any amount. With kCut everything is kept until it is taken, so a
    // caller that must stay within a bound appends only while no line is waiting.
    void append(const char *data, std::size_t count);

    // Bytes held that no line has taken yet.
    std::size_t pending() const { return data_.size() - start_; }
    bool has_line() const { return line_length() != 0; }

    // The next complete line as framed: its bytes with the newline that ended it (a piece cut
    // at the limit has none). The view lasts until the next append() or clear().
    bool next_raw(std::string_view &line);
    // The next complete line without its newline.
    bool next(std::string &line);

    // At the end of input, once no complete line is left: the unfinished last line (kDrop: not
    // one that is being dropped). Empties the framer; false when there is nothing.
    bool rest(std::string &line);

    // The first count bytes held (all of them when fewer), taken whatever lines they belong to.
    std::string take_bytes(std::size_t count);

    // How many lines were dropped for their length since the last call (kDrop).
    int take_dropped();

    void clear();

private:
    std::size_t line_length() const;
    std::size_t find_line() const;
    void compact();

    LongLines policy_;
    std::size_t max_bytes_;
    std::string data_;
    std::size_t start_ = 0;         // first byte not yet taken
    std::size_t complete_end_ = 0;  // kDrop: one past the last newline kept
    bool discarding_ = false;       // kDrop: inside a line that is being dropped
    int dropped_ = 0;
    // find_line()'s answer until the bytes held change: a reader asks has_line() often.
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    mutable std::size_t found_ = kNotFound;
};

}  // namespace protocol
