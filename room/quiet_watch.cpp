// The quiet watch's times (see quiet_watch.h).
#include "room/quiet_watch.h"

namespace room {

bool QuietWatch::tick(long long now_ms, bool watched)
{
    if (!watched) {
        watched_ = false;
        heard_ = false;
        quiet_since_ = due_ = asked_at_ = kNever;
        return false;
    }
    // heard() has no clock, so what was heard is dated by this tick.
    if (!watched_ || heard_) {
        watched_ = true;
        heard_ = false;
        quiet_since_ = now_ms;
        due_ = now_ms + quiet_ms_;
        asked_at_ = kNever;
        return false;
    }
    if (asked_at_ != kNever) {
        // An ask at 60000 is given up at 70000, and a whole quiet period follows.
        if (now_ms - asked_at_ >= kAnswerMs) {
            asked_at_ = kNever;
            due_ = now_ms + quiet_ms_;
        }
        return false;
    }
    if (now_ms < due_)
        return false;
    asked_at_ = now_ms;
    return true;
}

long long QuietWatch::answered()
{
    const long long quiet = asked_at_ - quiet_since_;
    // Call this only while an ask is pending. quiet_since_ stays, so the quiet reported keeps
    // growing from one listing to the next.
    due_ = asked_at_ + quiet_ms_;
    asked_at_ = kNever;
    return quiet;
}

long long QuietWatch::next_tick() const
{
    if (!watched_)
        return kNever;
    return asked_at_ != kNever ? asked_at_ + kAnswerMs : due_;
}

}  // namespace room
