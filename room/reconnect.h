// When a room whose connection was lost tries a new one: at once, then after a quarter of a
// second, the wait doubling up to 8 seconds, for as long as the server holds what the room
// wants back (the grace its 0100 gave, and a margin: the server may notice the loss later
// than we do). Times are the front end's, fed in; the room has no clock. Start reading at
// start().
#pragma once

namespace room {

class Reconnect {
public:
    static constexpr long long kNever = -1;
    static constexpr int kFirstWaitMs = 250;
    static constexpr int kMaxWaitMs = 8000;
    static constexpr int kMarginMs = 10000;

    // The connection was lost at now_ms; the server holds the seat for grace_ms.
    void start(long long now_ms, int grace_ms);
    void stop() { *this = Reconnect(); }
    bool active() const { return until_ != kNever; }
    // A try is due (and none is under way): true once, then trying() until failed().
    bool due(long long now_ms) const;
    void trying() { trying_ = true; }
    bool under_way() const { return trying_; }
    // A try failed at now_ms: how long until the next.
    long long failed(long long now_ms);
    // The server no longer holds it: no try is worth making.
    bool over(long long now_ms) const { return active() && now_ms >= until_; }
    // The next time something is due, kNever when nothing is.
    long long next_tick() const;

private:
    long long next_ = kNever;
    long long until_ = kNever;
    long long wait_ = 0;
    bool trying_ = false;
};

}  // namespace room
