// Remaining work per seat, and the score of a position for the seat that searches.
#include "engine/evaluate.h"

#include <algorithm>

#include "engine/movegen.h"

namespace engine {

namespace {

// Distance sum of ten pieces in their home triangle (rows 13 to 16 steps from the target tip).
constexpr int kStartDistance = 4 * 13 + 3 * 14 + 2 * 15 + 16;  // 140
constexpr int kCrossing = kStartDistance - kFinishedDistance;    // 120

// Steps made since the start, 0 to kCrossing.
int progress(const Position &pos, int seat)
{
    return std::clamp(kStartDistance - pos.distance_sum(seat), 0, kCrossing);
}

}  // namespace

// Moves a piece still costs at each distance from the target's far tip, in units (96 to a
// move, six steps' worth), from a least-squares fit of the planner's crossing lengths.
constexpr int kPieceCost[17] = {0, 0, 10, 5, 53, 91, 115, 122, 122, 122, 122, 122, 110, 110, 110, 110, 110};

int work(const Position &pos, int seat, const Weights &w)
{
    const int count = pos.pieces(seat);
    if (count == 0 || pos.finished(seat))
        return 0;
    const Star &s = star();
    const int sum = pos.distance_sum(seat);
    int rear = 0;
    int at_home = 0;
    int strangers = 0;
    int astray = 0;
    int cost = 0;
    for (int i = 0; i < count; ++i) {
        const int h = pos.piece(seat, i);
        cost += kPieceCost[std::min<int>(s.distance[seat][h], 16)];
        if (!s.target[seat][h] && !s.home[seat][h])
            astray += std::max(0, s.off_axis[seat][h] - w.aside_slack);
        rear = std::max(rear, static_cast<int>(s.distance[seat][h]));
        at_home += s.home[seat][h];
        const int owner = s.target_of[h];
        strangers += owner != 0 && owner != seat && pos.pieces(owner) > 0;
    }
    int units = w.per_piece ? cost + w.per_piece * std::max(0, sum - kFinishedDistance)
                            : kUnit * std::max(0, sum - kFinishedDistance);
    units += w.outside * (count - pos.in_target(seat));
    units += w.stranger * strangers;
    units += w.aside * astray;
    // rear - mean - slack, kept in units to stay in integers.
    const int lag = kUnit * rear - kUnit * sum / count - kUnit * w.rear_slack;
    if (lag > 0)
        units += w.rear * lag / kUnit;
    if (at_home > 0)
        units += w.home * at_home * progress(pos, seat) / kCrossing;
    return units;
}

namespace {

bool touches(const Position &pos, int h, int seat)
{
    const Star &s = star();
    for (int d = 0; d < kDirections; ++d)
        if (s.ray_length[h][d] > 0 && pos.occupant(s.ray[h][d][0]) == seat)
            return true;
    return false;
}

}  // namespace

// The foreign pieces in seat's target, and how many of them touch one of seat's pieces and
// cannot move: walled in by its own crowd at the start is no deadlock, by ours it can be.
void foreign_in_target(const Position &pos, int seat, int &foreign, int &trapped)
{
    const Star &s = star();
    foreign = 0;
    trapped = 0;
    for (int i = 0; i < kTriangle; ++i) {
        const int h = s.target_holes[seat][i];
        const int code = pos.occupant(h);
        if (code == rules::kEmpty || code == seat)
            continue;
        ++foreign;
        if (touches(pos, h, seat) && !can_move(pos, h))
            ++trapped;
    }
}

int evaluate(const Position &pos, int root, const int *opponents, int opponent_count,
             const Weights &w)
{
    int foreign = 0;
    int trapped = 0;
    foreign_in_target(pos, root, foreign, trapped);
    int score = -work(pos, root, w) - w.trap * trapped;
    score -= w.blocked * foreign;
    if (opponent_count > 0 && w.others > 0) {
        int best = work(pos, opponents[0], w);
        for (int i = 1; i < opponent_count; ++i)
            best = std::min(best, work(pos, opponents[i], w));
        score += w.others * best / 100;
    }
    return score;
}

}  // namespace engine
