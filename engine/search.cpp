// Iterative deepening alpha-beta over the layers of a multi-player game, seen from one seat.
//
// A layer is who moves at a node: a seat 1..6, or kOpponents for best-reply search's single
// opponent level, whose moves are those of every opponent still racing. Scores are always the
// root seat's: its layers maximise, all others minimise. A seat that finishes inside the tree
// drops out of the turn order there; the root finishing ends the line with a win score that
// prefers the quicker finish. An opponent finishing is no terminal loss: a lost race still has
// a best way to go on, and treating it as a loss teaches the engine to hold a home piece in
// the opponent's target forever, which is how engine games come never to end.
//
// With several threads each runs the same iterative deepening over one shared table, the
// helpers with the root moves in another order, so that they fill the table with what the
// main thread is about to need; the main thread's result is the answer.
#include "engine/search.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/mix.h"
#include "engine/movegen.h"
#include "engine/plan.h"
#include "engine/transposition.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInfinity = 2 * kWin;
constexpr int kOpponents = 0;
constexpr int kClockInterval = 128;  // nodes between looks at the clock and the stop flags
constexpr int kHistoryCap = 1 << 20;
constexpr int kPlanExpansion = 16;

// Win scores are stored relative to the node so that a hit at another ply stays right.
int to_table(int score, int ply)
{
    if (score >= kWin - kMaxPly)
        return score + ply;
    return score;
}

int from_table(int score, int ply)
{
    if (score >= kWin - kMaxPly)
        return score - ply;
    return score;
}

struct Ordered {
    int key;
    Move move;
};

struct RootMove {
    Move move;
    int bonus;  // wall_bonus
    int score;  // of the last iteration
};

class Searcher {
public:
    Searcher(const Position &pos, int player_count, int root, const int win[rules::kSeats + 1],
             const SearchSettings &settings, const SearchLimits &limits, std::uint64_t seed,
             Table &table, const std::atomic<bool> *helpers_stop, Clock::time_point start)
        : pos_(pos), player_count_(player_count), root_(root), settings_(settings),
          limits_(limits), seed_(seed), table_(table), helpers_stop_(helpers_stop),
          moves_(static_cast<std::size_t>(kMaxPly + 1) * kMaxMoves),
          raw_(static_cast<std::size_t>(kMaxPly + 1) * kMaxMoves),
          history_(static_cast<std::size_t>(kHoles) * kHoles, 0), start_(start)
    {
        for (int s = 0; s <= rules::kSeats; ++s)
            done_[s] = win[s] != 0;
        seat_count_ = rules::seats_in_play(player_count, seats_);
        if (pos_.distance_sum(root) - kFinishedDistance < settings_.endgame)
            settings_.mode = Mode::solo;
    }

    // helper: 0 for the main thread, else a helper's number (another root order, and depths
    // that start one further for odd helpers).
    SearchResult run(int helper);

private:
    int alphabeta(int depth, int alpha, int beta, int ply, int layer);
    int order(int layer, int ply, const Move &first);
    int next_layer(int layer, int mover) const;
    bool any_opponent() const;
    int leaf(int layer) const;
    bool halted();
    int child_score(const Move &m, int depth, int alpha, int beta, int ply, int layer);
    int foreseen_reply(int depth, int alpha, int beta, int ply, int layer);
    int wall_bonus(const Move &m, int foreign_before, int trapped_before);
    int gain(const Move &m) const
    {
        const Star &s = star();
        return s.distance[m.seat][m.from] - s.distance[m.seat][m.to];
    }

    Position pos_;
    int player_count_;
    int root_;
    SearchSettings settings_;
    SearchLimits limits_;
    std::uint64_t seed_;
    Table &table_;
    const std::atomic<bool> *helpers_stop_;
    std::vector<Ordered> moves_;  // kMaxMoves per ply, ordered
    std::vector<Move> raw_;       // kMaxMoves per ply, as generated
    std::vector<int> history_;    // per (from, to): how often the move cut the search off
    Move killers_[kMaxPly + 1][2] = {};
    int done_[rules::kSeats + 1] = {};
    int seats_[rules::kSeats] = {};
    int seat_count_ = 0;
    std::int64_t nodes_ = 0;
    bool aborted_ = false;
    Clock::time_point start_;
};

bool Searcher::halted()
{
    if (aborted_)
        return true;
    ++nodes_;
    if (limits_.nodes > 0 && nodes_ >= limits_.nodes)
        aborted_ = true;
    else if (nodes_ % kClockInterval == 0) {
        if ((limits_.stop && limits_.stop->load(std::memory_order_relaxed)) ||
            (helpers_stop_ && helpers_stop_->load(std::memory_order_relaxed)))
            aborted_ = true;
        else if (limits_.time_ms > 0 &&
                 Clock::now() - start_ >= std::chrono::milliseconds(limits_.time_ms))
            aborted_ = true;
    }
    return aborted_;
}

bool Searcher::any_opponent() const
{
    for (int i = 0; i < seat_count_; ++i)
        if (seats_[i] != root_ && !done_[seats_[i]])
            return true;
    return false;
}

int Searcher::next_layer(int layer, int mover) const
{
    switch (settings_.mode) {
    case Mode::solo:
        return root_;
    case Mode::best_reply:
        return layer == root_ && any_opponent() ? kOpponents : root_;
    case Mode::paranoid:
    case Mode::racers:
        break;
    }
    const int next = rules::next_player_no(player_count_, mover, done_);
    return next == 0 ? root_ : next;
}

int Searcher::leaf(int layer) const
{
    int opponents[rules::kSeats];
    int n = 0;
    for (int i = 0; i < seat_count_; ++i)
        if (seats_[i] != root_ && !done_[seats_[i]])
            opponents[n++] = seats_[i];
    int score = evaluate(pos_, root_, opponents, n, settings_.weights);
    if (n > 0 && settings_.tempo != 0)
        score += layer == root_ ? settings_.tempo : -settings_.tempo;
    if (settings_.noise > 0) {
        const auto span = static_cast<std::uint64_t>(2 * settings_.noise + 1);
        score += static_cast<int>(mix(pos_.hash() ^ seed_) % span) - settings_.noise;
    }
    return score;
}

// Generates the layer's moves into this ply's slice, best first: `first` (the table's move)
// leads, then the killers, then the most distance gained with the history among equals, then
// the piece furthest behind. Returns how many of them are to be searched.
int Searcher::order(int layer, int ply, const Move &first)
{
    Ordered *list = &moves_[static_cast<std::size_t>(ply) * kMaxMoves];
    Move *raw = &raw_[static_cast<std::size_t>(ply) * kMaxMoves];
    int n = 0;
    if (layer == kOpponents) {
        for (int i = 0; i < seat_count_; ++i)
            if (seats_[i] != root_ && !done_[seats_[i]])
                n += generate_moves(pos_, seats_[i], raw + n, settings_.sight);
    } else {
        n = generate_moves(pos_, layer, raw, settings_.sight);
    }
    const Star &s = star();
    for (int i = 0; i < n; ++i) {
        const Move &m = raw[i];
        const int from = s.distance[m.seat][m.from];
        int key = (from - s.distance[m.seat][m.to]) * 4096 + from * 128 +
                  std::min(history_[m.from * kHoles + m.to] >> 8, 127);
        if (m == first)
            key = kInfinity;
        else if (m == killers_[ply][0])
            key = kInfinity - 2;
        else if (m == killers_[ply][1])
            key = kInfinity - 3;
        list[i] = Ordered{key, m};
    }
    auto better = [](const Ordered &a, const Ordered &b) { return a.key > b.key; };
    const int limit = settings_.beam;
    if (limit > 0 && limit < n) {
        std::partial_sort(list, list + limit, list + n, better);
        return limit;
    }
    std::stable_sort(list, list + n, better);
    return n;
}

int Searcher::child_score(const Move &m, int depth, int alpha, int beta, int ply, int layer)
{
    pos_.play(m);
    int score;
    if (pos_.finished(m.seat) && m.seat == root_) {
        score = kWin - (ply + 1);
    } else if (pos_.finished(m.seat)) {
        done_[m.seat] = 1;
        score = alphabeta(depth - 1, alpha, beta, ply + 1, next_layer(layer, m.seat));
        done_[m.seat] = 0;
    } else {
        score = alphabeta(depth - 1, alpha, beta, ply + 1, next_layer(layer, m.seat));
    }
    pos_.undo(m);
    return score;
}

// A racing opponent's move is foreseen, not searched: the one that gains it most distance
// (the piece furthest behind among equals). It costs no depth, so the search's depth counts
// our own moves.
int Searcher::foreseen_reply(int depth, int alpha, int beta, int ply, int layer)
{
    Move *raw = &raw_[static_cast<std::size_t>(ply) * kMaxMoves];
    const int n = generate_moves(pos_, layer, raw);
    if (n == 0)
        return alphabeta(depth, alpha, beta, ply + 1, next_layer(layer, layer));
    const Star &s = star();
    int best_key = -kInfinity;
    Move best{};
    for (int i = 0; i < n; ++i) {
        const int from = s.distance[layer][raw[i].from];
        const int key = (from - s.distance[layer][raw[i].to]) * 32 + from;
        if (key > best_key) {
            best_key = key;
            best = raw[i];
        }
    }
    return child_score(best, depth + 1, alpha, beta, ply, layer);  // child_score spends one
}

int Searcher::alphabeta(int depth, int alpha, int beta, int ply, int layer)
{
    if (halted())
        return 0;
    if (depth <= 0 || ply >= kMaxPly - 1)
        return leaf(layer);
    if (settings_.mode == Mode::racers && layer != root_)
        return foreseen_reply(depth, alpha, beta, ply, layer);

    const std::uint64_t key = pos_.hash() ^ zobrist_turn(layer);
    TableHit hit;
    Move first{};
    if (table_.probe(key, hit)) {
        first = hit.move;
        if (hit.depth >= depth) {
            const int stored = from_table(hit.score, ply);
            if (hit.bound == kExact || (hit.bound == kLower && stored >= beta) ||
                (hit.bound == kUpper && stored <= alpha))
                return stored;
        }
    }

    const int n = order(layer, ply, first);
    if (n == 0)  // no move at all: the turn passes
        return alphabeta(depth - 1, alpha, beta, ply + 1, next_layer(layer, layer));

    const Ordered *list = &moves_[static_cast<std::size_t>(ply) * kMaxMoves];
    const bool maximise = layer == root_;
    const int alpha0 = alpha;
    const int beta0 = beta;
    int best = maximise ? -kInfinity : kInfinity;
    Move best_move = list[0].move;
    for (int i = 0; i < n; ++i) {
        const Move m = list[i].move;
        int score;
        if (i == 0) {
            score = child_score(m, depth, alpha, beta, ply, layer);
        } else {
            // A null window around the bound proves the move no better; only a move that
            // might be is searched again with the whole window (and at full depth).
            const int reduce = settings_.reductions && depth >= 3 && i >= 3 &&
                                       list[i].key < kInfinity - 3 && gain(m) <= 0
                                   ? 1
                                   : 0;
            if (maximise) {
                score = child_score(m, depth - reduce, alpha, alpha + 1, ply, layer);
                if (score > alpha && reduce && !aborted_)
                    score = child_score(m, depth, alpha, alpha + 1, ply, layer);
                if (score > alpha && score < beta && !aborted_)
                    score = child_score(m, depth, alpha, beta, ply, layer);
            } else {
                score = child_score(m, depth - reduce, beta - 1, beta, ply, layer);
                if (score < beta && reduce && !aborted_)
                    score = child_score(m, depth, beta - 1, beta, ply, layer);
                if (score < beta && score > alpha && !aborted_)
                    score = child_score(m, depth, alpha, beta, ply, layer);
            }
        }
        if (aborted_)
            return 0;
        if (maximise ? score > best : score < best) {
            best = score;
            best_move = m;
        }
        if (maximise)
            alpha = std::max(alpha, score);
        else
            beta = std::min(beta, score);
        if (alpha >= beta) {
            if (!(m == killers_[ply][0])) {
                killers_[ply][1] = killers_[ply][0];
                killers_[ply][0] = m;
            }
            int &h = history_[m.from * kHoles + m.to];
            h = std::min(h + depth * depth, kHistoryCap);
            break;
        }
    }

    const Bound bound = best <= alpha0 ? kUpper : best >= beta0 ? kLower : kExact;
    table_.store(key, to_table(best, ply), depth, bound, best_move);
    return best;
}

// Our pieces walling a foreign piece in inside our target keep both seats from finishing,
// and a search postpones opening the wall: the foreign piece's escape a ply later looks like
// the other seat's gain, so opening at the horizon looks best, for ever. A bonus at the root
// alone cannot be postponed: moves that free such a piece get it, and moves after which one
// more of ours would free it get half; moves that wall one in lose as much.
int Searcher::wall_bonus(const Move &m, int foreign_before, int trapped_before)
{
    if (settings_.wall <= 0 || foreign_before == 0)
        return 0;
    int foreign = 0;
    int trapped = 0;
    pos_.play(m);
    foreign_in_target(pos_, root_, foreign, trapped);
    int bonus = 0;
    if (trapped < trapped_before) {
        bonus = settings_.wall;
    } else if (trapped > trapped_before) {
        bonus = -settings_.wall;  // walling one in
    } else if (trapped > 0) {
        Move *raw = &raw_[static_cast<std::size_t>(kMaxPly) * kMaxMoves];
        const int n = generate_moves(pos_, root_, raw);
        for (int i = 0; i < n && bonus == 0; ++i) {
            pos_.play(raw[i]);
            foreign_in_target(pos_, root_, foreign, trapped);
            pos_.undo(raw[i]);
            if (trapped < trapped_before)
                bonus = settings_.wall / 2;
        }
    }
    pos_.undo(m);
    return bonus;
}

SearchResult Searcher::run(int helper)
{
    SearchResult result;
    std::vector<Move> moves(kMaxMoves);
    const bool limited = settings_.sight.max_legs > 0 || settings_.sight.max_reach > 0;
    if (limited) {
        // However short its sight, a player sees the move that finishes.
        const int all = generate_moves(pos_, root_, moves.data());
        for (int i = 0; i < all; ++i) {
            const Move m = moves[static_cast<std::size_t>(i)];
            pos_.play(m);
            const bool finishes = pos_.finished(root_);
            pos_.undo(m);
            if (finishes) {
                result.has_move = true;
                result.move = m;
                return result;
            }
        }
    }
    moves.resize(static_cast<std::size_t>(generate_moves(pos_, root_, moves.data(), settings_.sight)));
    if (moves.empty()) {  // nothing in sight: any legal move will do
        moves.resize(kMaxMoves);
        moves.resize(static_cast<std::size_t>(generate_moves(pos_, root_, moves.data())));
    }
    if (moves.empty())
        return result;
    // The seed decides among moves the search cannot tell apart.
    std::uint64_t state = seed_ + static_cast<std::uint64_t>(helper) * 0x9e3779b97f4a7c15ULL;
    for (std::size_t i = moves.size() - 1; i > 0; --i) {
        state = mix(state);
        std::swap(moves[i], moves[state % (i + 1)]);
    }
    if (helper == 0 || helper % 2 == 1)
        std::stable_sort(moves.begin(), moves.end(),
                         [&](const Move &a, const Move &b) { return gain(a) > gain(b); });
    result.has_move = true;
    result.move = moves[0];
    if (moves.size() == 1)
        return result;
    int foreign = 0;
    int trapped = 0;
    foreign_in_target(pos_, root_, foreign, trapped);
    std::vector<RootMove> root(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i)
        root[i] = RootMove{moves[i], wall_bonus(moves[i], foreign, trapped), 0};

    const int after = next_layer(root_, root_);
    const int deepest = std::min(limits_.max_depth, kMaxPly - 1);
    for (int depth = 1 + (helper % 2); depth <= deepest; ++depth) {
        int best = -kInfinity;
        std::size_t best_i = 0;
        std::size_t completed = 0;
        for (std::size_t i = 0; i < root.size(); ++i) {
            const int bonus = root[i].bonus;
            pos_.play(root[i].move);
            int score;
            if (pos_.finished(root_)) {
                score = kWin - 1;
            } else if (i == 0) {
                score = alphabeta(depth - 1, -kInfinity, kInfinity, 1, after) + bonus;
            } else {
                score = alphabeta(depth - 1, best - bonus, best - bonus + 1, 1, after) + bonus;
                if (score > best && !aborted_)
                    score = alphabeta(depth - 1, best - bonus, kInfinity, 1, after) + bonus;
            }
            pos_.undo(root[i].move);
            if (aborted_)
                break;
            root[i].score = score;
            ++completed;
            if (score > best) {
                best = score;
                best_i = i;
            }
        }
        if (completed > 0) {
            // An unfinished iteration still began with the last best move, so its best is
            // at least as well founded.
            result.move = root[best_i].move;
            result.score = best;
            result.depth = depth;
        }
        if (aborted_)
            break;
        // Next iteration: this one's best first, then by score.
        std::swap(root[0], root[best_i]);
        std::stable_sort(root.begin() + 1, root.end(),
                         [](const RootMove &a, const RootMove &b) { return a.score > b.score; });
        if (best >= kWin - kMaxPly)
            break;  // a finish is in reach: no deeper look can beat the quickest one
        if (limits_.time_ms > 0 && helper == 0) {
            const auto spent = Clock::now() - start_;
            // The next iteration costs several times this one: do not start what cannot end.
            if (spent * 3 >= std::chrono::milliseconds(limits_.time_ms))
                break;
        }
    }
    result.nodes = nodes_;
    return result;
}

}  // namespace

SearchResult search(const Position &pos, int player_count, int root, const int win[rules::kSeats + 1],
                    const SearchSettings &settings, const SearchLimits &limits, std::uint64_t seed)
{
    // The budget is the move's: the planner's time, the table's and the searchers' set-up
    // count against it.
    const auto begin = Clock::now();
    const bool endgame = pos.distance_sum(root) - kFinishedDistance < settings.endgame;
    if (settings.plan_width > 0 && (settings.mode == Mode::solo || endgame ||
                                    race_is_separate(pos, player_count, root, win))) {
        PlanLimits plan_limits;
        plan_limits.width = settings.plan_width;
        plan_limits.time_ms = limits.time_ms;
        // An expansion generates a seat's moves and ranks each: about as much work as
        // kPlanExpansion nodes of the search.
        plan_limits.nodes = limits.nodes > 0 ? std::max<std::int64_t>(limits.nodes / kPlanExpansion, 1) : 0;
        plan_limits.stop = limits.stop;
        const Plan plan = plan_widening(pos, root, plan_limits);
        if (!plan.has_move)
            return SearchResult{};
        if (plan.found) {
            SearchResult result;
            result.has_move = true;
            result.move = plan.first;
            result.depth = plan.moves;
            result.nodes = plan.nodes * kPlanExpansion;
            return result;
        }
    }
    Table table(settings.table_bits);
    // A node budget promises the same move on every machine: one thread alone keeps it.
    const int helpers = limits.nodes > 0 ? 0 : std::max(settings.threads, 1) - 1;
    if (helpers == 0) {
        Searcher searcher(pos, player_count, root, win, settings, limits, seed, table, nullptr,
                          begin);
        return searcher.run(0);
    }
    std::atomic<bool> stop_helpers{false};
    std::vector<std::thread> threads;
    std::vector<std::int64_t> helper_nodes(static_cast<std::size_t>(helpers), 0);
    for (int i = 1; i <= helpers; ++i)
        threads.emplace_back([&, i] {
            Searcher helper(pos, player_count, root, win, settings, limits, seed, table,
                            &stop_helpers, begin);
            helper_nodes[static_cast<std::size_t>(i - 1)] = helper.run(i).nodes;
        });
    Searcher main(pos, player_count, root, win, settings, limits, seed, table, nullptr, begin);
    SearchResult result = main.run(0);
    stop_helpers = true;
    for (std::thread &t : threads)
        t.join();
    for (std::int64_t n : helper_nodes)
        result.nodes += n;
    return result;
}

}  // namespace engine
