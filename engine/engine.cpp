// The public face of the engine: levels, and moves as the rules write them.
#include "engine/engine.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "engine/movegen.h"

namespace engine {

namespace {

bool seat_may_move(int player_count, int seat, const int win[rules::kSeats + 1])
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(player_count, seats);
    for (int i = 0; i < n; ++i)
        if (seats[i] == seat)
            return win[seat] == 0;
    return false;
}

}  // namespace

int usable_cores()
{
    // The cores this process may run on, not the machine's: a program pinned to two cores
    // (taskset, a container's cpuset) gains nothing from fifteen threads fighting over them.
    cpu_set_t mask;
    CPU_ZERO(&mask);
    int n = 0;
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
        n = CPU_COUNT(&mask);
    if (n <= 0)
        n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 64);
}

Config level_config(Level level, int player_count)
{
    Config c;
    // Weights measured against the sparring partners (bench/README.md): the rearmost piece,
    // every piece outside the target and straying from the middle cost far more than their
    // steps, and the side to move at a leaf is half a move ahead.
    Weights &w = c.settings.weights;
    w.rear = 32;
    w.rear_slack = 0;
    w.outside = 2 * kUnit;
    w.aside = kUnit / 2;
    c.settings.tempo = 3 * kUnit;
    if (player_count == 2) {
        // Hindering the opponent counts nearly as much as our own progress: at 100 the two
        // sides wait on each other for ever, each move lending the other a ladder.
        w.others = 95;
    } else {
        // Best-reply search: the strongest reply of any opponent, against the leader's work.
        c.settings.mode = Mode::best_reply;
        w.others = 100;
        // Our last piece walled in inside a side triangle by the seat that fills it is a
        // deadlock no search undoes later (bench/README.md): keep out of others' targets.
        w.stranger = 3 * kUnit;
        // Near the end the opponents' replies are a hope, not a plan: our own moves alone
        // (the crossing planner) finish soonest, and seats do not wait on each other.
        c.settings.endgame = 16;
    }
    c.settings.wall = level == Level::easy ? 0 : 40 * kUnit;
    switch (level) {
    case Level::easy:
        // A beginner: one move ahead, and blind to long chains and to hops over far pieces.
        c.limits.time_ms = 50;
        c.limits.max_depth = 1;
        c.settings.sight = Sight{3, 3};
        c.settings.noise = kUnit;
        break;
    case Level::medium:
        c.limits.time_ms = 100;
        c.limits.max_depth = 3;
        break;
    case Level::hard:
        c.limits.time_ms = 250;
        c.settings.plan_width = 8192;
        break;
    case Level::expert:
        c.limits.time_ms = 1000;
        c.settings.plan_width = 32768;
        c.settings.threads = usable_cores();
        c.settings.table_bits = 21;
        break;
    }
    return c;
}

rules::Path choose_move(const int board[rules::kCells], int player_count, int seat,
                        const int win[rules::kSeats + 1], const Config &config,
                        std::uint64_t seed, SearchResult *report)
{
    if (!seat_may_move(player_count, seat, win))
        return {};
    const Position pos(board);
    SearchSettings settings = config.settings;
    int seats[rules::kSeats];
    if (config.moves_played >= kStandOffMoves * rules::seats_in_play(player_count, seats))
        settings.weights.others = 0;
    const SearchResult r = search(pos, player_count, seat, win, settings, config.limits, seed);
    if (report)
        *report = r;
    if (!r.has_move)
        return {};
    return path_of(pos, r.move);
}

rules::Path choose_move(const int board[rules::kCells], int player_count, int seat,
                        const int win[rules::kSeats + 1], Level level, std::uint64_t seed,
                        const std::atomic<bool> *stop)
{
    Config config = level_config(level, player_count);
    config.limits.stop = stop;
    return choose_move(board, player_count, seat, win, config, seed);
}

std::vector<rules::Path> legal_moves(const int board[rules::kCells], int seat)
{
    std::vector<rules::Path> paths;
    if (seat < 1 || seat > rules::kSeats)
        return paths;
    const Position pos(board);
    std::vector<Move> moves(kMaxMoves);
    const int n = generate_moves(pos, seat, moves.data());
    for (int i = 0; i < n; ++i)
        paths.push_back(path_of(pos, moves[static_cast<std::size_t>(i)]));
    return paths;
}

int target_distance(int seat, int x, int y)
{
    if (seat < 1 || seat > rules::kSeats || !rules::is_hole(x, y))
        return -1;
    const Star &s = star();
    return s.distance[seat][s.hole[rules::cell_index(x, y)]];
}

}  // namespace engine
