// The crossing planner (see plan.h).
#include "engine/plan.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// A piece set kept in a layer, with the sums its children's ranks are made from.
struct Node {
    std::uint8_t holes[kTriangle];
    std::uint64_t key;
    Move first;
    int sum;        // distances
    int squares;    // squared distances
    int outside;    // pieces outside the target
    int top;        // the largest distance, top_count pieces at it
    int top_count;
    int second;     // the largest distance below top
};

// A child is only a rank until it is chosen: its parent, which piece went where.
struct Child {
    std::uint64_t rank;  // score, then the child's index: the sort key
    std::uint8_t piece;
    std::uint8_t to;
};

// Open addressing over keys seen in earlier layers and this one: a piece set is worth
// keeping once, at the first layer that reaches it.
class KeySet {
public:
    explicit KeySet(std::size_t at_least)
    {
        std::size_t size = 1024;
        while (size < 2 * at_least)
            size *= 2;
        keys_.assign(size, 0);
    }
    // True when key was new (and is now in); key 0 is taken as always new.
    bool insert(std::uint64_t key)
    {
        if (key == 0)
            return true;
        if (2 * (used_ + 1) > keys_.size())
            grow();
        std::size_t i = key & (keys_.size() - 1);
        while (keys_[i] != 0) {
            if (keys_[i] == key)
                return false;
            i = (i + 1) & (keys_.size() - 1);
        }
        keys_[i] = key;
        ++used_;
        return true;
    }

private:
    void grow()
    {
        std::vector<std::uint64_t> old;
        old.swap(keys_);
        keys_.assign(old.size() * 2, 0);
        for (std::uint64_t k : old) {
            if (k == 0)
                continue;
            std::size_t i = k & (keys_.size() - 1);
            while (keys_[i] != 0)
                i = (i + 1) & (keys_.size() - 1);
            keys_[i] = k;
        }
    }
    std::vector<std::uint64_t> keys_;
    std::size_t used_ = 0;
};

int score(int count, int sum, int squares, int outside, int rear, const PlanWeights &w)
{
    int value = kUnit * (sum - kFinishedDistance) + w.outside * outside + w.square * squares / 16;
    const int lag = kUnit * rear - kUnit * sum / count - kUnit * w.rear_slack;
    if (lag > 0)
        value += w.rear * lag / kUnit;
    return value;
}

void summarise(Node &node, int count, int seat)
{
    const Star &s = star();
    node.sum = node.squares = node.outside = 0;
    node.top = node.second = -1;
    node.top_count = 0;
    for (int i = 0; i < count; ++i) {
        const int d = s.distance[seat][node.holes[i]];
        node.sum += d;
        node.squares += d * d;
        node.outside += !s.target[seat][node.holes[i]];
        if (d > node.top) {
            node.second = node.top;
            node.top = d;
            node.top_count = 1;
        } else if (d == node.top) {
            ++node.top_count;
        } else if (d > node.second) {
            node.second = d;
        }
    }
}

}  // namespace

Plan plan_crossing(const Position &pos, int seat, const PlanLimits &limits)
{
    Plan plan;
    const Star &s = star();
    const int count = pos.pieces(seat);
    if (count == 0)
        return plan;
    const PlanWeights &w = limits.weights;
    // The board without the seat's pieces: theirs are put on per piece set.
    Lines base(pos);
    Node start{};
    for (int i = 0; i < count; ++i) {
        start.holes[i] = static_cast<std::uint8_t>(pos.piece(seat, i));
        base.toggle(s, start.holes[i]);
        start.key ^= zobrist(start.holes[i], seat);
    }
    summarise(start, count, seat);
    const int width = std::max(1, limits.width);
    std::vector<Node> layer{start};
    std::vector<Node> next;
    std::vector<Child> children;
    std::vector<std::uint32_t> parent_of;  // per child, its parent's index in the layer
    children.reserve(static_cast<std::size_t>(width) * 96);
    parent_of.reserve(children.capacity());
    KeySet seen(static_cast<std::size_t>(width) * 8);
    seen.insert(start.key);
    const auto start_time = Clock::now();
    const auto budget = std::chrono::milliseconds(limits.time_ms);
    Clock::duration last_layer{};
    std::uint8_t to[kHoles];
    for (int depth = 1; depth <= limits.max_moves; ++depth) {
        // A layer costs about what the last one did, and its ranking cannot be cut short: one
        // that would end past the budget is not begun.
        const auto layer_start = Clock::now();
        if (limits.time_ms > 0 && depth > 1 && layer_start - start_time + last_layer >= budget)
            break;
        children.clear();
        parent_of.clear();
        bool halted = false;
        for (std::uint32_t p = 0; p < layer.size(); ++p) {
            if ((limits.nodes > 0 && plan.nodes >= limits.nodes) ||
                (limits.stop && limits.stop->load(std::memory_order_relaxed)) ||
                (limits.time_ms > 0 && (plan.nodes & 3) == 0 &&
                 Clock::now() - start_time >= budget)) {
                halted = true;
                break;
            }
            ++plan.nodes;
            const Node &node = layer[p];
            Lines lines = base;
            for (int i = 0; i < count; ++i)
                lines.toggle(s, node.holes[i]);
            for (int i = 0; i < count; ++i) {
                const int from = node.holes[i];
                const int d_from = s.distance[seat][from];
                // The rearmost piece once this one has left.
                const int rear_without = d_from == node.top && node.top_count == 1 ? node.second : node.top;
                const int n = destinations(lines, from, to);
                for (int k = 0; k < n; ++k) {
                    const int d_to = s.distance[seat][to[k]];
                    const int value =
                        score(count, node.sum - d_from + d_to,
                              node.squares - d_from * d_from + d_to * d_to,
                              node.outside - !s.target[seat][from] + !s.target[seat][to[k]],
                              std::max(rear_without, d_to), w);
                    const auto index = static_cast<std::uint64_t>(children.size());
                    children.push_back(Child{(static_cast<std::uint64_t>(value) << 32) | index,
                                             static_cast<std::uint8_t>(i), to[k]});
                    parent_of.push_back(p);
                }
            }
        }
        if (children.empty()) {
            if (depth == 1)
                return plan;  // no move at all
            break;
        }
        if (halted && depth > 1)
            break;  // ranking a layer cut short would only overrun the budget
        // The best `width` distinct piece sets not met before, best first.
        std::size_t sorted = std::min(children.size(), static_cast<std::size_t>(width) * 3);
        auto by_rank = [](const Child &a, const Child &b) { return a.rank < b.rank; };
        if (sorted < children.size())
            std::nth_element(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(sorted),
                             children.end(), by_rank);
        std::sort(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(sorted), by_rank);
        next.clear();
        for (std::size_t i = 0; i < children.size() && next.size() < static_cast<std::size_t>(width); ++i) {
            if (i == sorted) {  // more repeats than foreseen: order the rest too
                std::sort(children.begin() + static_cast<std::ptrdiff_t>(i), children.end(), by_rank);
                sorted = children.size();
            }
            const Child &c = children[i];
            const Node &parent = layer[parent_of[c.rank & 0xffffffffU]];
            const int from = parent.holes[c.piece];
            const std::uint64_t key = parent.key ^ zobrist(from, seat) ^ zobrist(c.to, seat);
            if (!seen.insert(key))
                continue;
            Node child = parent;
            child.holes[c.piece] = c.to;
            child.key = key;
            if (depth == 1)
                child.first = Move{static_cast<std::uint8_t>(from), c.to, static_cast<std::uint8_t>(seat)};
            summarise(child, count, seat);
            next.push_back(child);
        }
        if (depth == 1) {
            plan.has_move = true;
            plan.first = next.empty() ? Move{} : next[0].first;
        }
        if (next.empty())
            break;
        plan.first = next[0].first;
        for (const Node &node : next) {
            if (node.outside == 0) {
                plan.found = count == kTriangle;
                plan.first = node.first;
                plan.moves = depth;
                return plan;
            }
        }
        layer.swap(next);
        if (halted)
            break;
        last_layer = Clock::now() - layer_start;
    }
    return plan;
}

Plan plan_widening(const Position &pos, int seat, const PlanLimits &limits)
{
    const auto start = Clock::now();
    auto elapsed_ms = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    Plan best;
    std::int64_t spent = 0;
    int width = std::min(64, std::max(1, limits.width));
    while (true) {
        PlanLimits run = limits;
        run.width = width;
        if (limits.nodes > 0)
            run.nodes = limits.nodes - spent;
        if (limits.time_ms > 0)
            run.time_ms = std::max(1, limits.time_ms - static_cast<int>(elapsed_ms()));
        const double before = elapsed_ms();
        const Plan plan = plan_crossing(pos, seat, run);
        spent += plan.nodes;
        const bool whole = plan.found && (limits.nodes <= 0 || spent < limits.nodes) &&
                           (limits.time_ms <= 0 || elapsed_ms() < limits.time_ms);
        if (!best.has_move || (whole && (!best.found || plan.moves <= best.moves)))
            best = plan;
        best.nodes = spent;
        if (!plan.has_move || !whole || width >= limits.width)
            break;
        if (limits.stop && limits.stop->load(std::memory_order_relaxed))
            break;
        // The next width as far as what is left allows, the cost growing with the width.
        double room = 4.0;
        if (limits.nodes > 0)
            room = std::min(room, 0.8 * static_cast<double>(limits.nodes - spent) /
                                      static_cast<double>(std::max<std::int64_t>(plan.nodes, 1)));
        if (limits.time_ms > 0)
            room = std::min(room, 0.75 * (limits.time_ms - elapsed_ms()) /
                                      std::max(elapsed_ms() - before, 0.01));
        if (room < 1.5)
            break;
        width = std::min(limits.width, static_cast<int>(width * room));
    }
    return best;
}

bool race_is_separate(const Position &pos, int player_count, int seat,
                      const int done[rules::kSeats + 1])
{
    const Star &s = star();
    int rear = 0;
    for (int i = 0; i < pos.pieces(seat); ++i)
        rear = std::max(rear, static_cast<int>(s.distance[seat][pos.piece(seat, i)]));
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(player_count, seats);
    for (int k = 0; k < n; ++k) {
        const int other = seats[k];
        if (other == seat || done[other])
            continue;
        for (int i = 0; i < pos.pieces(other); ++i)
            if (s.distance[seat][pos.piece(other, i)] <= rear)
                return false;
        for (int i = 0; i < kTriangle; ++i)
            if (s.distance[seat][s.target_holes[other][i]] <= rear)
                return false;
    }
    return true;
}

}  // namespace engine
