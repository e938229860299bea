// The crossing planner: a beam search over one seat's own moves with every other piece standing
// still, for a short way to bring the seat's pieces home. Alone on the board, or once the
// seats have passed each other, the race is a puzzle of one seat's moves, and depth of a few
// moves (what alpha-beta reaches) misses the long ladders a whole plan finds. Each layer keeps
// the `width` most promising distinct piece sets one move deeper than the last. Start reading
// at plan_crossing().
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/position.h"

namespace engine {

// How a layer's piece sets are ranked, in sixteenths of a step: the distance still to go,
// and the rearmost piece's lag behind the mean beyond a slack (a lone straggler has nobody
// to jump over and crawls).
struct PlanWeights {
    int rear = 0;
    int rear_slack = 2;
    int outside = 0;              // per piece outside the target
    int square = 4;               // per square step of each piece's distance, in 1/256
};

struct PlanLimits {
    PlanWeights weights;
    int width = 400;              // piece sets kept per layer
    int max_moves = 60;           // layers at most
    std::int64_t nodes = 0;       // expansions at most (0: no budget)
    int time_ms = 0;              // 0: no clock
    const std::atomic<bool> *stop = nullptr;
};

struct Plan {
    bool found = false;           // a finish within the layers searched
    bool has_move = false;        // false: the seat cannot move at all
    Move first;                   // the plan's first move
    int moves = 0;                // its length (when found)
    std::int64_t nodes = 0;
};

// A short way for seat to fill its target with every other piece fixed. When none is found
// within the limits, first is the first move of the best line seen.
Plan plan_crossing(const Position &pos, int seat, const PlanLimits &limits);

// Plans of growing width, up to limits.width, as long as the clock or the node budget allows
// the next; the shortest plan found (the widest among equals). A plan cut short by the
// budget counts only when no whole one was made.
Plan plan_widening(const Position &pos, int seat, const PlanLimits &limits);

// True when no piece of another seat still racing (done[s] set for those that are not) can
// meet seat's pieces again: every such piece, and every hole of such a seat's target, lies
// further from seat's target than seat's rearmost piece. From then on the race is seat's
// own puzzle.
bool race_is_separate(const Position &pos, int player_count, int seat,
                      const int done[rules::kSeats + 1]);

}  // namespace engine
