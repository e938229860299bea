// Evaluation: how much work a seat has left, from the per-seat distance tables, with the
// refinements that keep a racing engine from losing the two known ways (a piece left behind,
// a target it can never complete). Scores are in units of 1/16 step. Start reading at work().
#pragma once

#include "engine/position.h"

namespace engine {

constexpr int kUnit = 16;  // one step of distance

struct Weights {
    // Per piece outside the target: each needs a move of its own however close it stands,
    // which distance alone undervalues at the end (four pieces one step away are four moves).
    int outside = 0;
    // Per step the rearmost piece trails the seat's mean distance by more than rear_slack:
    // a lone piece far behind has nobody left to jump over and crawls home step by step.
    int rear = 12;
    int rear_slack = 3;
    // Per piece still in the home triangle, growing with the seat's progress from nothing at
    // the start to `home` when the others are in: a piece that never leaves home keeps its
    // own seat from finishing and blocks its partner's target.
    int home = 96;
    // Per foreign piece in the seat's target that has no move at all: our own pieces have
    // walled it in, and neither it nor we can ever finish.
    int trap = 40 * kUnit;
    // Per foreign piece in the seat's target: we cannot finish before it leaves, so its
    // leaving is progress of ours. Without it the opponent's gain from leaving counts against
    // us, and we learn to keep its way out shut.
    int blocked = 6 * kUnit;
    // Share (percent) of the best opponent's work counted for us. At 100 (a zero-sum race)
    // two engines fall into stand-offs: every advance lends the other a ladder worth as much,
    // so neither advances and the game never ends. Below it, our own progress weighs more.
    int others = 75;
    // Per piece of ours resting in the target of another seat in play (a side triangle): that
    // seat fills its target around it, and a piece walled in there in the hole the other seat
    // needs last leaves neither seat a way to finish.
    int stranger = 0;
    // Per step a piece on its way (outside both triangles) strays from the line between the
    // seat's tips beyond aside_slack: off the middle the lines to jump along are short.
    int aside = 0;
    int aside_slack = 2;
    // Count each piece by the moves it still costs at its distance (a table fitted to the
    // planner's crossings) and per_piece units a step, instead of 16 units a step: with long
    // hops a piece far away costs little more than one halfway. 0: by steps.
    int per_piece = 0;
};

// The seat's remaining work: 0 exactly when it has finished.
int work(const Position &pos, int seat, const Weights &w);

// The foreign pieces in seat's target, and how many of them touch one of seat's pieces and
// cannot move.
void foreign_in_target(const Position &pos, int seat, int &foreign, int &trapped);

// The score of pos for root (higher is better for root) against the opponents still racing.
int evaluate(const Position &pos, int root, const int *opponents, int opponent_count,
             const Weights &w);

}  // namespace engine
