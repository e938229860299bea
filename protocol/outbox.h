// Output for a byte stream that must never block: bytes wait here, in order, until the
// descriptor takes them, up to a bound on what waits.
//
// Pure: no descriptors; the caller writes front() and reports what went with consume(). The
// bytes live in a ring that grows only as far as the bound, so what a peer that reads slowly
// costs is the bound, however long it stays behind without ever catching up. The server keeps
// one per connection, the terminal client one for its server. Start reading at append().
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace protocol {

class Outbox {
public:
    explicit Outbox(std::size_t bound);

    // Queues count bytes behind those waiting; false, queueing nothing, when they would take
    // what waits past the bound.
    bool append(const char *data, std::size_t count);
    bool append(std::string_view bytes) { return append(bytes.data(), bytes.size()); }

    // The oldest waiting bytes that lie in one piece (all of them, or up to the ring's end).
    std::string_view front() const;
    // The first count bytes of front() have been written.
    void consume(std::size_t count);

    std::size_t pending() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t bound() const { return bound_; }
    // Bytes held for the ring, never more than the bound.
    std::size_t capacity() const { return ring_.size(); }
    void clear();

private:
    void grow(std::size_t needed);

    std::size_t bound_;
    std::vector<char> ring_;
    std::size_t head_ = 0;  // first waiting byte
    std::size_t size_ = 0;  // bytes waiting
};

}  // namespace protocol
