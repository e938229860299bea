// The times the status line counts down in a round on a server that offers the protocol's
// extension: how long the server still keeps the seat of a player whose connection was lost,
// and how long we have left for our move under a turn limit. Pure, with no clock of its own.
//
// The server says "for N seconds" in a line; the table hears the line before it knows the
// time, so a count is dated at the next tick (the view ticks after every batch of lines), and
// counts down on the ticks' clock from there. next_tick() asks for a tick whenever a shown
// number of seconds changes. Start reading at away().
#pragma once

#include "rules/rules.h"

namespace play {

class Countdowns {
public:
    static constexpr long long kNever = -1;

    // The seat's player is away; the server keeps the seat for seconds more.
    void away(int seat, int seconds);
    // The seat is back, or done with the round.
    void back(int seat);
    // We have seconds left for our move.
    void hurry(int seconds);
    // Our move is made, or the turn is over.
    void calm() { hurry_ = Count(); }
    void clear() { *this = Countdowns(); }

    // The clock of the ticks: counts told since are dated now.
    void tick(long long now_ms);
    // When a shown count next changes (kNever: nothing counts down).
    long long next_tick() const;

    // Whole seconds left, rounded up (0 once over); -1 when nothing counts for it.
    int away_left(int seat) const;
    int hurry_left() const { return left(hurry_); }
    // Some count is on: the status line shows a number.
    bool counting() const;

private:
    struct Count {
        bool on = false;
        int told = 0;               // seconds as the server said them
        long long until = kNever;   // once dated
    };
    int left(const Count &count) const;
    void date(Count &count);

    Count away_[rules::kSeats + 1];
    Count hurry_;
    long long now_ms_ = kNever;
};

}  // namespace play
