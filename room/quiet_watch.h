// When a room that waits on others (for their moves, or for the start of a round) has heard
// nothing for long enough to look into it: a clock of the front end's, fed in, and no clock of
// its own. The room asks the server for the user listing when tick() says so and reads the
// listing that answers; the watch only keeps the times. Start reading at tick().
#pragma once

namespace room {

class QuietWatch {
public:
    static constexpr long long kNever = -1;
    // A listing that has not come this long after the ask is given up; the next period starts.
    static constexpr int kAnswerMs = 10000;

    explicit QuietWatch(int quiet_ms) : quiet_ms_(quiet_ms) {}
    void set_quiet_ms(int ms) { quiet_ms_ = ms; }
    int quiet_ms() const { return quiet_ms_; }

    // A line of the round, or an intent of ours that the others answer.
    void heard() { heard_ = true; }
    // now_ms: the front end's steady clock; watched: the room waits on others now. True when
    // the room is to ask for the listing (once per quiet period).
    bool tick(long long now_ms, bool watched);
    // The listing asked for is being read: whether one was asked for and is still wanted (a
    // line of the round since makes it moot).
    bool asked() const { return asked_at_ != kNever && !heard_; }
    // It has come: how long it had been quiet when asked; the next period starts then.
    long long answered();
    // When the next tick is wanted (kNever while nothing is watched).
    long long next_tick() const;

private:
    int quiet_ms_;
    bool watched_ = false;
    bool heard_ = false;
    long long quiet_since_ = kNever;  // the last thing heard, as of the tick after it
    long long due_ = kNever;          // the next ask
    long long asked_at_ = kNever;     // an ask whose listing has not come
};

}  // namespace room
