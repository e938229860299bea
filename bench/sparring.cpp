// The sparring partners' board measure and search (see sparring.h).
#include "bench/sparring.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/mix.h"
#include "engine/movegen.h"

namespace bench {

namespace {

using engine::Move;
using engine::Position;

// ---- the board measure: rows to go, straying, stragglers ----

constexpr int kHoles = engine::kHoles;
constexpr int kRowUnit = 4;  // scores in quarter rows

// The first index is the seat, counted from 1, so entry 0 of the two-index tables stays zero.
// Everything here depends on geometry alone and not on where the pieces stand.
struct Measure {
    // Rows from the hole to the seat's target tip along the seat's axis (0 at the tip).
    std::int8_t rows[rules::kSeats + 1][kHoles];
    // Half holes off the tip-to-tip line.
    std::int8_t aside[rules::kSeats + 1][kHoles];
    bool home[rules::kSeats + 1][kHoles];
    std::uint8_t home_of[kHoles];  // the seat whose home triangle holds the hole, 0 for none
};

struct Cube {
    int c[3];
};

// Turns a board cell into three hexagonal coordinates that sum to zero. x counts half holes, so
// the neighbours in a row are 2 apart and x - y is even on a hole: (12, 0) gives (6, 0, -6) and
// (12, 16) gives (-2, 16, -14).
Cube cube_of(int x, int y)
{
    const int q = (x - y) / 2;
    return Cube{{q, y, -q - y}};
}

// The outermost hole of each seat's home triangle, indexed by seat; entry 0 is only filler. The
// order must match the seat numbers in the rules, since build_measure() takes a seat's target from
// its partner's tip.
rules::Cell home_tip(int seat)
{
    static const rules::Cell tips[rules::kSeats + 1] = {
        {0, 0}, {12, 0}, {24, 4}, {24, 12}, {12, 16}, {0, 12}, {0, 4}};
    return tips[seat];
}

// Fills the tables once for each seat by comparing every hole with the seat's target tip. For a
// seat going from (12, 0) to (12, 16), rows comes to 16 - y and aside to |12 - x|.
Measure build_measure()
{
    Measure m{};
    const engine::Star &s = engine::star();
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        const rules::Cell h = home_tip(seat);
        const rules::Cell t = home_tip(rules::partner_seat(seat));
        const Cube home = cube_of(h.x, h.y);
        const Cube tip = cube_of(t.x, t.y);
        // The seat's axis is the coordinate that changes most from tip to tip. From (6, 0, -6) to
        // (-2, 16, -14) the changes are -8, 16 and -8, so the middle one is taken.
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (std::abs(tip.c[i] - home.c[i]) > std::abs(tip.c[axis] - home.c[axis]))
                axis = i;
        // The sign makes rows count down to 0 at the target, whichever way the coordinate runs for
        // this seat.
        const int sign = tip.c[axis] > home.c[axis] ? 1 : -1;
        // The other two coordinates change equally along the tip-to-tip line, so their difference
        // is constant on it, and any departure from that constant measures straying.
        const int a = (axis + 1) % 3;
        const int b = (axis + 2) % 3;
        for (int hole = 0; hole < kHoles; ++hole) {
            const Cube p = cube_of(s.x[hole], s.y[hole]);
            m.rows[seat][hole] = static_cast<std::int8_t>(sign * (tip.c[axis] - p.c[axis]));
            m.aside[seat][hole] =
                static_cast<std::int8_t>(std::abs((p.c[a] - p.c[b]) - (tip.c[a] - tip.c[b])));
            m.home[seat][hole] = rules::home_seat(s.x[hole], s.y[hole]) == seat;
            m.home_of[hole] = static_cast<std::uint8_t>(rules::home_seat(s.x[hole], s.y[hole]));
        }
    }
    return m;
}

// The tables are built on the first call and shared from then on. The search asks for them at
// every node, so they must not be rebuilt.
const Measure &measure()
{
    static const Measure table = build_measure();
    return table;
}

constexpr int kFinishedRows = 20;  // the full target: 0 + 2 * 1 + 3 * 2 + 4 * 3

// What the seat still has to do, in quarter rows; 0 when it has finished.
int seat_work(const Position &pos, int seat)
{
    const int n = pos.pieces(seat);
    if (n == 0 || pos.finished(seat))
        return 0;
    const Measure &m = measure();
    int rows = 0;
    int rear = 0;
    int astray = 0;
    int at_home = 0;
    int parked = 0;
    // One pass collects the sums over the pieces; the weights are applied after it, because the
    // lag and the home penalty need the average of all the pieces.
    for (int i = 0; i < n; ++i) {
        const int h = pos.piece(seat, i);
        const int r = m.rows[seat][h];
        // In a side triangle that another seat must fill: a piece walled in there stops both.
        const int owner = m.home_of[h];
        // A triangle is the target of its owner's partner, so a foreign piece in it counts only if
        // that partner has pieces on the board. The seat's own home and its target are exempt.
        parked += owner != 0 && owner != seat && owner != rules::partner_seat(seat) &&
                  pos.pieces(rules::partner_seat(owner)) > 0;
        rows += r;
        rear = std::max(rear, r);
        // Inside the target, rows 0 to 3, a piece may lie anywhere. Further out the first three
        // half holes are free, which is the half width of the triangle's base, and each one beyond
        // costs a quarter row.
        if (r > 3)
            astray += std::max(0, m.aside[seat][h] - 3);
        at_home += m.home[seat][h];
    }
    // Ten pieces in their home triangle sum to 140 rows, which gives 4 * (140 - 20) = 480 units
    // with nothing added for straying, lag or home.
    int units = kRowUnit * std::max(0, rows - kFinishedRows) + astray + 2 * kRowUnit * parked;
    // The rearmost piece may trail the average by three rows for nothing. With a rear of 16 and 60
    // rows over ten pieces, the lag is 64 - 24 - 12 = 28 units.
    const int lag = kRowUnit * rear - kRowUnit * rows / n - 3 * kRowUnit;
    if (lag > 0)
        units += lag;
    // A piece still at home costs more the further the others are: left to the end, the seat
    // whose target it is walls it in.
    units += at_home * std::max(0, 13 * kRowUnit - kRowUnit * rows / n) / 2;
    return units;
}

// ---- the search ----

using Clock = std::chrono::steady_clock;

// Far above any sum of work, so a win outranks every evaluation, and kInfinity lies above every
// win. A win is kWin less the plies it took; no loss has such a score, since after an opponent
// finishes the search goes on with the work left.
constexpr int kWin = 1 << 24;
constexpr int kInfinity = 1 << 26;
constexpr int kMaxPly = 48;
constexpr int kOpponents = 0;  // best-reply search's layer of every opponent's moves
// Added or taken away according to the side to move, so the two cases lie six rows apart.
constexpr int kTempo = 3 * kRowUnit;

// kLower means the true score is at least the stored one, kUpper that it is at most that; both
// come from searches cut off by their window.
enum Bound : std::uint8_t { kExact, kLower, kUpper };

// One entry of the transposition table. The fresh depth of -1 is below any depth looked up, so an
// empty slot can never answer a search even if its key matches.
struct Slot {
    std::uint64_t key = 0;
    std::int32_t score = 0;
    std::int8_t depth = -1;
    std::uint8_t bound = kExact;
    Move move;
};

constexpr int kTableBits = 19;

// Mixed into the position's hash so that the same board with another layer to move has its own
// entry. Roots stay below 8, so layer * 8 + root is different for each pair.
std::uint64_t layer_key(int layer, int root)
{
    return engine::mix(0x5eed5ba11ULL + static_cast<std::uint64_t>(layer * 8 + root));
}

struct Scored {
    int key;
    Move move;
};

// Searches for one root seat. Scores are always from the root's side: its own layer maximises and
// all the others minimise, so no sign is flipped between plies. The position and done_ are changed
// in place and must be restored on every way out.
class Partner {
public:
    Partner(const Position &pos, int count, int root, const int win[rules::kSeats + 1],
            const SparringConfig &config, std::uint64_t seed)
        : pos_(pos), count_(count), root_(root), config_(config), seed_(seed),
          lists_(static_cast<std::size_t>(kMaxPly + 1) * engine::kMaxMoves),
          raw_(static_cast<std::size_t>(kMaxPly + 1) * engine::kMaxMoves)
    {
        // The storage is kept per thread to save allocating it for each move, but it is wiped
        // here, so an earlier search leaves no trace. Two Partner objects must not be in use at
        // once on one thread, as they would share it.
        static thread_local std::vector<Slot> table;
        table.assign(std::size_t{1} << kTableBits, Slot{});
        table_ = &table;
        static thread_local std::vector<int> history;
        history.assign(static_cast<std::size_t>(kHoles) * kHoles, 0);
        history_ = &history;
        for (int s = 0; s <= rules::kSeats; ++s)
            done_[s] = win[s] != 0;
        seat_count_ = rules::seats_in_play(count, seats_);
        // Two players always get plain alpha-beta. With more players that kind is replaced by
        // best-reply search, and any other kind is kept.
        kind_ = count == 2 ? SparringKind::alphabeta : config.kind;
        if (kind_ == SparringKind::alphabeta && count != 2)
            kind_ = SparringKind::brs;
        start_ = Clock::now();
    }

    Move run(const std::vector<Move> &root_moves, SparringReport &report);

private:
    int search(int depth, int alpha, int beta, int ply, int layer);
    int evaluate(int layer) const;
    int next_layer(int layer, int mover) const;
    bool opponents_left() const;
    int generate(int layer, int ply, const Move &first);
    bool out_of_time();

    Position pos_;
    int count_;
    int root_;
    SparringConfig config_;
    SparringKind kind_;
    std::uint64_t seed_;
    std::vector<Slot> *table_;
    std::vector<int> *history_;
    std::vector<Scored> lists_;
    std::vector<Move> raw_;
    Move killers_[kMaxPly + 1][2] = {};
    int done_[rules::kSeats + 1] = {};
    int seats_[rules::kSeats] = {};
    int seat_count_ = 0;
    std::int64_t nodes_ = 0;
    bool stopped_ = false;
    Clock::time_point start_;
};

// Counts a node and tells whether to give up; once set, the stop holds for the rest of the run.
// The clock is read only every 1024 nodes to keep it cheap, and a limit of 0 means none.
bool Partner::out_of_time()
{
    if (stopped_)
        return true;
    ++nodes_;
    if (config_.nodes > 0 && nodes_ >= config_.nodes)
        stopped_ = true;
    else if (config_.time_ms > 0 && nodes_ % 1024 == 0 &&
             Clock::now() - start_ >= std::chrono::milliseconds(config_.time_ms))
        stopped_ = true;
    return stopped_;
}

bool Partner::opponents_left() const
{
    for (int i = 0; i < seat_count_; ++i)
        if (seats_[i] != root_ && !done_[seats_[i]])
            return true;
    return false;
}

// Gives the layer to move after mover. Best-reply search alternates the root with one joint reply
// by the opponents (1, 0, 1, 0 for root 1), while the other kinds follow the turn order. done_
// must already show whether the mover has just finished.
int Partner::next_layer(int layer, int mover) const
{
    if (kind_ == SparringKind::brs)
        return layer == root_ && opponents_left() ? kOpponents : root_;
    const int next = rules::next_player_no(count_, mover, done_);
    return next == 0 ? root_ : next;
}

// Our work against the leading opponent's, with half a move's credit to the side to move in
// two-player games (a line cut off after our move is a move ahead of one cut off after theirs).
int Partner::evaluate(int layer) const
{
    // The leading opponent is the one with the least work. With 200 units for it and 180 for the
    // root the score is 20, and in a two-player game with the root to move it is 32. If all
    // opponents have finished, 0 stands for their work.
    int best = kInfinity;
    for (int i = 0; i < seat_count_; ++i)
        if (seats_[i] != root_ && !done_[seats_[i]])
            best = std::min(best, seat_work(pos_, seats_[i]));
    if (best == kInfinity)
        best = 0;
    int score = best - seat_work(pos_, root_);
    if (count_ == 2)
        score += layer == root_ ? kTempo : -kTempo;
    return score;
}

// The layer's moves, best first: the table's move, the killers, then history and rows gained.
int Partner::generate(int layer, int ply, const Move &first)
{
    // Each ply has its own stretch of the two buffers, so the deeper calls leave alone the list
    // their caller is still walking through.
    Move *raw = &raw_[static_cast<std::size_t>(ply) * engine::kMaxMoves];
    Scored *list = &lists_[static_cast<std::size_t>(ply) * engine::kMaxMoves];
    int n = 0;
    if (layer == kOpponents) {
        for (int i = 0; i < seat_count_; ++i)
            if (seats_[i] != root_ && !done_[seats_[i]])
                n += engine::generate_moves(pos_, seats_[i], raw + n);
    } else {
        n = engine::generate_moves(pos_, layer, raw);
    }
    const Measure &m = measure();
    const std::vector<int> &history = *history_;
    for (int i = 0; i < n; ++i) {
        const Move &mv = raw[i];
        // A row gained is worth 64 and history adds at most 63, so history only orders moves that
        // gain the same number of rows.
        int key = 64 * (m.rows[mv.seat][mv.from] - m.rows[mv.seat][mv.to]) +
                  std::min(history[mv.from * kHoles + mv.to], 63 * 64) / 64;
        if (mv == first)
            key = kInfinity;
        else if (mv == killers_[ply][0])
            key += 1 << 20;
        else if (mv == killers_[ply][1])
            key += 1 << 19;
        list[i] = Scored{key, mv};
    }
    std::stable_sort(list, list + n, [](const Scored &a, const Scored &b) { return a.key > b.key; });
    return n;
}

// Returns the score of the current position, exact or a bound when it falls outside alpha to beta.
// After a stop the 0 it returns means nothing, so callers must test stopped_ before using it.
int Partner::search(int depth, int alpha, int beta, int ply, int layer)
{
    if (out_of_time())
        return 0;
    if (depth <= 0 || ply >= kMaxPly)
        return evaluate(layer);
    const std::uint64_t key = pos_.hash() ^ layer_key(layer, root_);
    Slot &slot = (*table_)[key & ((std::size_t{1} << kTableBits) - 1)];
    Move first{};
    if (slot.key == key) {
        first = slot.move;
        if (slot.depth >= depth) {
            int s = slot.score;
            // Wins are stored by their distance from the node, not from the root. A score of kWin
            // - 6 found at ply 3 is stored as kWin - 3 and reads as kWin - 10 at ply 7.
            if (s >= kWin - kMaxPly)
                s -= ply;
            if (slot.bound == kExact || (slot.bound == kLower && s >= beta) ||
                (slot.bound == kUpper && s <= alpha))
                return s;
        }
    }
    const int n = generate(layer, ply, first);
    // A layer without moves passes, which still uses up a ply and so cannot recurse for ever.
    if (n == 0)
        return search(depth - 1, alpha, beta, ply + 1, next_layer(layer, layer == 0 ? root_ : layer));
    const Scored *list = &lists_[static_cast<std::size_t>(ply) * engine::kMaxMoves];
    const bool maximise = layer == root_;
    // The loop narrows the window, and the stored bound must be judged against the window the node
    // was given.
    const int alpha0 = alpha;
    const int beta0 = beta;
    int best = maximise ? -kInfinity : kInfinity;
    Move best_move = list[0].move;
    const Measure &m = measure();
    for (int i = 0; i < n; ++i) {
        const Move mv = list[i].move;
        pos_.play(mv);
        int score;
        if (mv.seat == root_ && pos_.finished(root_)) {
            score = kWin - ply - 1;
        } else {
            const bool finished = pos_.finished(mv.seat);
            // Set before next_layer() and the deeper search, which skip finished seats. Resetting
            // it to 0 afterwards is right because only unfinished seats are given moves.
            done_[mv.seat] = finished;
            const int next = next_layer(layer, mv.seat);
            const bool quiet = m.rows[mv.seat][mv.from] - m.rows[mv.seat][mv.to] <= 0;
            // From the fourth move on, a move that gains no rows is tried one ply shallower. If it
            // still beats the bound, it is searched again at full depth.
            int reduce = i >= 3 && depth >= 3 && quiet && list[i].key < (1 << 19) ? 1 : 0;
            if (i == 0) {
                score = search(depth - 1, alpha, beta, ply + 1, next);
            } else if (maximise) {
                // After the first move a window one point wide only asks whether this move is
                // better. A yes that falls inside the real window is followed by a full search for
                // the score.
                score = search(depth - 1 - reduce, alpha, alpha + 1, ply + 1, next);
                if (score > alpha && reduce)
                    score = search(depth - 1, alpha, alpha + 1, ply + 1, next);
                if (score > alpha && score < beta)
                    score = search(depth - 1, alpha, beta, ply + 1, next);
            } else {
                score = search(depth - 1 - reduce, beta - 1, beta, ply + 1, next);
                if (score < beta && reduce)
                    score = search(depth - 1, beta - 1, beta, ply + 1, next);
                if (score < beta && score > alpha)
                    score = search(depth - 1, alpha, beta, ply + 1, next);
            }
            done_[mv.seat] = 0;
        }
        // The move is taken back before the stop is looked at, so an abandoned search still
        // unwinds to the root position.
        pos_.undo(mv);
        if (stopped_)
            return 0;
        if (maximise ? score > best : score < best) {
            best = score;
            best_move = mv;
        }
        if (maximise)
            alpha = std::max(alpha, score);
        else
            beta = std::min(beta, score);
        // The other side already has something better elsewhere, so the remaining moves are
        // skipped. The move that caused it is remembered for this ply and, more strongly at
        // greater depth, in history.
        if (alpha >= beta) {
            if (!(mv == killers_[ply][0])) {
                killers_[ply][1] = killers_[ply][0];
                killers_[ply][0] = mv;
            }
            (*history_)[mv.from * kHoles + mv.to] += depth * depth;
            break;
        }
    }
    // The newest result replaces whatever the slot held. The key is written again because deeper
    // searches may have used the same slot meanwhile.
    slot.key = key;
    slot.score = best >= kWin - kMaxPly ? best + ply : best;
    slot.depth = static_cast<std::int8_t>(depth);
    slot.move = best_move;
    slot.bound = best <= alpha0 ? kUpper : best >= beta0 ? kLower : kExact;
    return best;
}

// Searches depth by depth and returns the best move of the deepest round that gave a result.
// root_moves must not be empty; a single move is returned unsearched, with the report untouched.
Move Partner::run(const std::vector<Move> &root_moves, SparringReport &report)
{
    std::vector<Move> moves = root_moves;
    Move chosen = moves[0];
    if (moves.size() == 1)
        return chosen;
    std::vector<int> scores(moves.size(), 0);
    const int after = next_layer(root_, root_);
    for (int depth = 1; depth <= std::min(config_.max_depth, kMaxPly - 1); ++depth) {
        int alpha = -kInfinity;
        std::size_t best_i = 0;
        std::size_t completed = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            pos_.play(moves[i]);
            int score;
            if (pos_.finished(root_)) {
                score = kWin - 1;
            } else if (i == 0) {
                score = search(depth - 1, -kInfinity, kInfinity, 1, after);
            } else {
                score = search(depth - 1, alpha, alpha + 1, 1, after);
                // A stopped search returns 0, which could look better than a negative alpha, hence
                // the second test.
                if (score > alpha && !stopped_)
                    score = search(depth - 1, alpha, kInfinity, 1, after);
            }
            pos_.undo(moves[i]);
            if (stopped_)
                break;
            scores[i] = score;
            ++completed;
            if (i == 0 || score > alpha) {
                alpha = score;
                best_i = i;
            }
        }
        // An unfinished round still counts once its first move is scored: that is the previous
        // round's best, so anything chosen over it has beaten it at the new depth.
        if (completed > 0) {
            chosen = moves[best_i];
            report.depth = depth;
        }
        if (stopped_ || alpha >= kWin - kMaxPly)
            break;
        // The best first, the rest by their (bound) scores.
        std::swap(moves[0], moves[best_i]);
        std::swap(scores[0], scores[best_i]);
        // Moves and scores are parallel arrays, so an order of indices is sorted and both are
        // rebuilt from it. The best stays in front, as the next round relies on.
        std::vector<std::size_t> order(moves.size() - 1);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i + 1;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
        std::vector<Move> next{moves[0]};
        std::vector<int> next_scores{scores[0]};
        for (std::size_t i : order) {
            next.push_back(moves[i]);
            next_scores.push_back(scores[i]);
        }
        moves.swap(next);
        scores.swap(next_scores);
        // A new round is not begun once a third of the time is gone, as it would probably not
        // finish: with 900 ms, none starts after 300 ms.
        if (config_.time_ms > 0 &&
            (Clock::now() - start_) * 3 >= std::chrono::milliseconds(config_.time_ms))
            break;
    }
    report.nodes = nodes_;
    return chosen;
}

}  // namespace

// Returns the chosen move's path, or an empty one if the seat is not in play, has already finished
// or cannot move.
rules::Path sparring_move(const int board[rules::kCells], int player_count, int seat,
                          const int win[rules::kSeats + 1], const SparringConfig &config,
                          std::uint64_t seed, SparringReport *report)
{
    if (!rules::seat_in_play(player_count, seat) || win[seat])
        return {};
    const Position pos(board);
    std::vector<Move> moves(engine::kMaxMoves);
    moves.resize(static_cast<std::size_t>(engine::generate_moves(pos, seat, moves.data())));
    if (moves.empty())
        return {};
    // The shuffle lets the seed decide between equals: the stable sort below keeps its order among
    // moves gaining the same rows, and the search replaces its choice only for a strictly better
    // score.
    std::uint64_t state = seed;
    for (std::size_t i = moves.size() - 1; i > 0; --i) {
        state = engine::mix(state);
        std::swap(moves[i], moves[state % (i + 1)]);
    }
    const Measure &m = measure();
    std::stable_sort(moves.begin(), moves.end(), [&](const Move &a, const Move &b) {
        return m.rows[seat][a.from] - m.rows[seat][a.to] > m.rows[seat][b.from] - m.rows[seat][b.to];
    });
    // Partner plays on its own copy, so pos is still the position before the move when the path is
    // worked out.
    Partner partner(pos, player_count, seat, win, config, seed);
    SparringReport own;
    const Move chosen = partner.run(moves, report ? *report : own);
    return engine::path_of(pos, chosen);
}

}  // namespace bench
