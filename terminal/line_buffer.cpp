// Line framing with a length limit.
#include "terminal/line_buffer.h"

// Splits a byte stream into lines: bytes gather in pending_ until a newline moves them to ready_,
// and next() takes lines from its front. Since pending_ and discarding_ outlive a call, a line may
// arrive in pieces.
void LineBuffer::append(const char *data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const char c = data[i];
        if (c == '\n') {
            if (!discarding_)
                ready_ += pending_ + '\n';
            pending_.clear();
            discarding_ = false;
            continue;
        }
        if (discarding_)
            continue;
        // Tested before the byte is added, so with a limit of 3 "abc" is kept and "abcd" dropped.
        if (pending_.size() == max_line_) {
            pending_.clear();
            discarding_ = true;
            ++dropped_;
            continue;
        }
        pending_ += c;
    }
}

bool LineBuffer::next(std::string &line)
{
    const std::size_t end = ready_.find('\n');
    if (end == std::string::npos)
        return false;
    line = ready_.substr(0, end);
    ready_.erase(0, end + 1);
    return true;
}

int LineBuffer::take_dropped()
{
    const int n = dropped_;
    dropped_ = 0;
    return n;
}

bool LineBuffer::rest(std::string &line)
{
    if (discarding_ || pending_.empty())
        return false;
    line = pending_;
    pending_.clear();
    return true;
}
