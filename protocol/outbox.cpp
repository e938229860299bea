// The bounded output ring.
#include "protocol/outbox.h"

#include <algorithm>
#include <cstring>

namespace protocol {

namespace {

// A ring never starts smaller: one reply line, and most connections need no more.
constexpr std::size_t kFirstRing = 512;
// A drained ring larger than this is given back: an idle peer holds no burst's memory.
constexpr std::size_t kKeptRing = 4096;

}  // namespace

Outbox::Outbox(std::size_t bound) : bound_(bound) {}

void Outbox::grow(std::size_t needed)
{
    const std::size_t size =
        std::min(bound_, std::max({needed, 2 * ring_.size(), kFirstRing}));
    std::vector<char> bigger(size);
    const std::size_t first = std::min(size_, ring_.size() - head_);
    if (size_ > 0) {
        std::memcpy(bigger.data(), ring_.data() + head_, first);
        std::memcpy(bigger.data() + first, ring_.data(), size_ - first);
    }
    ring_.swap(bigger);
    head_ = 0;
}

bool Outbox::append(const char *data, std::size_t count)
{
    if (count > bound_ - size_)
        return false;
    if (count == 0)
        return true;
    if (size_ + count > ring_.size())
        grow(size_ + count);
    const std::size_t tail = (head_ + size_) % ring_.size();
    const std::size_t first = std::min(count, ring_.size() - tail);
    std::memcpy(ring_.data() + tail, data, first);
    std::memcpy(ring_.data(), data + first, count - first);
    size_ += count;
    return true;
}

std::string_view Outbox::front() const
{
    if (size_ == 0)
        return std::string_view();
    return std::string_view(ring_.data() + head_, std::min(size_, ring_.size() - head_));
}

void Outbox::consume(std::size_t count)
{
    count = std::min(count, front().size());
    size_ -= count;
    head_ = size_ == 0 ? 0 : (head_ + count) % ring_.size();
    if (size_ == 0 && ring_.size() > kKeptRing)
        std::vector<char>().swap(ring_);
}

void Outbox::clear()
{
    std::vector<char>().swap(ring_);
    head_ = 0;
    size_ = 0;
}

}  // namespace protocol
