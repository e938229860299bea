// The times of the tries for a new connection (see reconnect.h).
#include "room/reconnect.h"

#include <algorithm>

namespace room {

void Reconnect::start(long long now_ms, int grace_ms)
{
    next_ = now_ms;
    // A grace of 60000 lets tries start until 70000 ms after the loss.
    until_ = now_ms + grace_ms + kMarginMs;
    wait_ = kFirstWaitMs;
    trying_ = false;
}

bool Reconnect::due(long long now_ms) const
{
    return active() && !trying_ && now_ms >= next_ && now_ms < until_;
}

long long Reconnect::failed(long long now_ms)
{
    trying_ = false;
    const long long wait = wait_;
    next_ = now_ms + wait;
    // The waits run 250, 500, 1000, 2000, 4000, then stay at 8000.
    wait_ = std::min<long long>(wait_ * 2, kMaxWaitMs);
    return wait;
}

long long Reconnect::next_tick() const
{
    if (!active())
        return kNever;
    // Between tries the end may come before the next try, and over() must be noticed then.
    return trying_ ? until_ : std::min(next_, until_);
}

}  // namespace room
