// The status line's countdowns (see countdowns.h).
#include "play/countdowns.h"

#include <algorithm>

namespace play {

namespace {

bool is_seat(int seat) { return seat >= 1 && seat <= rules::kSeats; }

// A server's figure taken within a day: nothing it may say overflows the clock.
int bounded(int seconds) { return std::clamp(seconds, 0, 86400); }

}  // namespace

void Countdowns::away(int seat, int seconds)
{
    if (is_seat(seat))
        away_[seat] = Count{true, bounded(seconds), kNever};
}

void Countdowns::back(int seat)
{
    if (is_seat(seat))
        away_[seat] = Count();
}

void Countdowns::hurry(int seconds) { hurry_ = Count{true, bounded(seconds), kNever}; }

void Countdowns::date(Count &count)
{
    if (count.on && count.until == kNever)
        count.until = now_ms_ + count.told * 1000LL;
}

void Countdowns::tick(long long now_ms)
{
    now_ms_ = now_ms;
    for (Count &count : away_)
        date(count);
    date(hurry_);
}

int Countdowns::left(const Count &count) const
{
    if (!count.on)
        return -1;
    if (count.until == kNever)
        return count.told;
    const long long ms = count.until - now_ms_;
    return ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
}

int Countdowns::away_left(int seat) const { return is_seat(seat) ? left(away_[seat]) : -1; }

bool Countdowns::counting() const
{
    if (hurry_.on)
        return true;
    for (const Count &count : away_)
        if (count.on)
            return true;
    return false;
}

// The next whole second of any count still running: its number changes then.
long long Countdowns::next_tick() const
{
    long long next = kNever;
    auto consider = [&](const Count &count) {
        if (!count.on)
            return;
        long long at = now_ms_;  // a count not dated yet: at once
        if (count.until != kNever) {
            const long long ms = count.until - now_ms_;
            if (ms <= 0)
                return;
            at = now_ms_ + (ms % 1000 == 0 ? 1000 : ms % 1000);
        }
        if (next == kNever || at < next)
            next = at;
    };
    for (const Count &count : away_)
        consider(count);
    consider(hurry_);
    return now_ms_ == kNever ? kNever : next;
}

}  // namespace play
