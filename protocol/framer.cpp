// Line framing with an explicit policy for over-long lines.
#include "protocol/framer.h"

#include <cstring>

namespace protocol {

// Gathers incoming bytes in one buffer and gives them back as lines. Reading just moves start_
// forward; the next append() erases what was read. Under kCut all bytes are stored and an
// over-long line comes out in pieces, while under kDrop append() discards such lines and
// complete_end_ marks the end of the last whole one. found_ remembers line_length()'s answer, so
// code that changes the buffer or start_ must reset it.
Framer::Framer(LongLines policy, std::size_t max_bytes)
    : policy_(policy), max_bytes_(max_bytes < 1 ? 1 : max_bytes)
{
}

void Framer::compact()
{
    found_ = kNotFound;
    if (start_ == 0)
        return;
    data_.erase(0, start_);
    // start_ can lie past complete_end_ under kCut, where append() does not advance it; the
    // unsigned subtraction would then wrap.
    complete_end_ = complete_end_ > start_ ? complete_end_ - start_ : 0;
    start_ = 0;
}

void Framer::append(const char *data, std::size_t count)
{
    compact();
    if (policy_ == LongLines::kCut) {
        data_.append(data, count);
        return;
    }
    std::size_t i = 0;
    while (i < count) {
        const void *found = std::memchr(data + i, '\n', count - i);
        const std::size_t end =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char *>(found) - data) + 1
                             : count;
        if (!discarding_) {
            // Room is kept for the newline: a line of max_bytes - 1 characters still fits.
            const std::size_t chars = end - i - (found != nullptr ? 1 : 0);
            // Counts the part of the line held from earlier calls too. With max_bytes_ 8, seven
            // characters and a newline fit; an eighth character drops the line, counted once.
            if (data_.size() - complete_end_ + chars > max_bytes_ - 1) {
                data_.resize(complete_end_);
                discarding_ = true;
                ++dropped_;
            } else {
                data_.append(data + i, end - i);
                if (found != nullptr)
                    complete_end_ = data_.size();
            }
        }
        if (found != nullptr)
            discarding_ = false;
        i = end;
    }
}

std::size_t Framer::line_length() const
{
    if (found_ == kNotFound)
        found_ = find_line();
    return found_;
}

std::size_t Framer::find_line() const
{
    const char *begin = data_.data() + start_;
    if (policy_ == LongLines::kDrop) {
        if (complete_end_ <= start_)
            return 0;
        // complete_end_ lies just past a newline, so this search finds one.
        const void *newline = std::memchr(begin, '\n', complete_end_ - start_);
        return static_cast<std::size_t>(static_cast<const char *>(newline) - begin) + 1;
    }
    const std::size_t held = pending();
    const std::size_t limit = held < max_bytes_ ? held : max_bytes_;
    const void *newline = std::memchr(begin, '\n', limit);
    if (newline != nullptr)
        return static_cast<std::size_t>(static_cast<const char *>(newline) - begin) + 1;
    // With max_bytes_ 8 and ten bytes without a newline, eight are given out and two wait.
    return held >= max_bytes_ ? max_bytes_ : 0;
}

bool Framer::next_raw(std::string_view &line)
{
    const std::size_t n = line_length();
    if (n == 0)
        return false;
    // The view points into data_ and is good only until the buffer next changes, as in append().
    line = std::string_view(data_.data() + start_, n);
    start_ += n;
    found_ = kNotFound;
    return true;
}

bool Framer::next(std::string &line)
{
    std::string_view raw;
    if (!next_raw(raw))
        return false;
    // A piece cut at max_bytes_ has no newline to remove.
    if (!raw.empty() && raw.back() == '\n')
        raw.remove_suffix(1);
    line.assign(raw.data(), raw.size());
    return true;
}

bool Framer::rest(std::string &line)
{
    if (has_line())
        return false;
    // The tail of a line being discarded is not handed out.
    const bool some = !discarding_ && pending() > 0;
    if (some)
        line.assign(data_, start_, std::string::npos);
    data_.clear();
    start_ = 0;
    complete_end_ = 0;
    discarding_ = false;
    found_ = kNotFound;
    return some;
}

std::string Framer::take_bytes(std::size_t count)
{
    const std::string taken = data_.substr(start_, count);
    start_ += taken.size();
    if (complete_end_ < start_)
        complete_end_ = start_;  // what is left begins a line
    found_ = kNotFound;
    return taken;
}

int Framer::take_dropped()
{
    const int n = dropped_;
    dropped_ = 0;
    return n;
}

void Framer::clear()
{
    found_ = kNotFound;
    data_.clear();
    start_ = 0;
    complete_end_ = 0;
    discarding_ = false;
    dropped_ = 0;
}

}  // namespace protocol
