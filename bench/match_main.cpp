// starhop-match: games between two computer players, or the engine's speed benchmark.
//
//   starhop-match [--games N] [--players 2|3|4|6] [--jobs N] [--seed N] [--cap N]
//                 [--opening N] [--show N] [--trace I] A B
//   starhop-match bench [--seconds S] [--nodes N]
//   starhop-match solo [--width W] [PLAYER...]
//   starhop-match think LEVEL [--players N]
//
// A and B as bench::parse_player reads them ("hard", "greedy", "medium:ms=100", ...). With
// more than two players A takes one seat, rotated from game to game, and B all the others.
// --show N prints the last position of up to N games that did not end; --trace I plays only
// game I of the match and prints every move and position.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/match.h"
#include "engine/movegen.h"
#include "engine/plan.h"

namespace bench {

namespace {

// Prints to stderr, so stdout carries results alone, and hands back exit status 2 so that a caller
// can end with "return usage();".
int usage()
{
    std::fprintf(stderr,
                 "usage: starhop-match [--games N] [--players 2|3|4|6] [--jobs N] [--seed N] "
                 "[--cap N] [--opening N] [--show N] [--trace I] PLAYER_A PLAYER_B\n"
                 "       starhop-match bench [--seconds S] [--nodes N]\n"
                 "       starhop-match solo [--width W] [PLAYER...]\n"
                 "       starhop-match think LEVEL [--players N]\n"
                 "players: easy, medium, hard, greedy, random; engines take options such as\n"
                 "  hard:ms=100:nodes=50000:depth=4:beam=20:endgame=16:mode=brs|paranoid|solo|racers\n");
    return 2;
}

// The steady clock keeps an interval right even if the system time is set while it runs; the
// result is in seconds with fractions.
double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Moves generated per second over a fixed set of positions (every seat still racing in each),
// then the search's nodes per second on the two-player ones with a fixed node budget.
int run_bench(double seconds, long nodes)
{
    // The seed is a constant, so two runs of the benchmark measure the same positions and their
    // figures can be compared.
    const std::vector<SampledPosition> positions = sample_positions(24, 12345);
    // Allocated once at the largest size, before the clock starts, so the loop times move
    // generation and not the heap.
    std::vector<engine::Move> buffer(engine::kMaxMoves);
    long generations = 0;
    long moves = 0;
    const auto start = std::chrono::steady_clock::now();
    // The clock is looked at only between whole passes, so every position counts equally in the
    // averages. The loop therefore overshoots the requested time by up to one pass.
    while (seconds_since(start) < seconds) {
        for (const SampledPosition &p : positions) {
            const engine::Position pos(p.board);
            int seats[rules::kSeats];
            const int n = rules::seats_in_play(p.player_count, seats);
            for (int i = 0; i < n; ++i) {
                // A nonzero win entry marks a seat that has finished; it has no further moves to
                // choose and would skew the moves per generation.
                if (p.win[seats[i]])
                    continue;
                moves += engine::generate_moves(pos, seats[i], buffer.data());
                ++generations;
            }
        }
    }
    // The rates divide by the time really spent, not by the requested seconds, because the last
    // pass runs past the limit.
    const double spent = seconds_since(start);
    std::printf("movegen: %zu positions, %ld seat generations, %ld moves in %.2f s: "
                "%.0f moves/s, %.0f generations/s, %.1f moves per generation\n",
                positions.size(), generations, moves, spent, moves / spent, generations / spent,
                static_cast<double>(moves) / static_cast<double>(generations));

    // The second figure is for the move list that also carries each move's path. It takes a single
    // pass and includes finished seats, so its move total is not the one above divided by the
    // passes.
    long paths = 0;
    const auto path_start = std::chrono::steady_clock::now();
    for (const SampledPosition &p : positions) {
        int seats[rules::kSeats];
        const int n = rules::seats_in_play(p.player_count, seats);
        for (int i = 0; i < n; ++i)
            paths += static_cast<long>(engine::legal_moves(p.board, seats[i]).size());
    }
    const double path_spent = seconds_since(path_start);
    std::printf("legal_moves with paths: %ld moves in %.3f s: %.0f moves/s\n", paths, path_spent,
                paths / path_spent);

    // Settings depend on the player count, so each count gets a configuration, a clock and an
    // output line of its own.
    for (int count : {2, 3, 4, 6}) {
        engine::Config config = engine::level_config(engine::Level::hard, count);
        // The level's own time and node limits are both replaced, so that the budget of a search
        // is the nodes argument and not the time the level would allow.
        config.limits.time_ms = 0;
        config.limits.nodes = nodes;
        long total = 0;
        int searched = 0;
        const auto search_start = std::chrono::steady_clock::now();
        for (const SampledPosition &p : positions) {
            if (p.player_count != count)
                continue;
            // Seat 1 is the one that searches, so positions where it has already finished are left
            // out. The printed number of positions can thus be lower than the number sampled.
            if (p.win[1])
                continue;
            engine::SearchResult r;
            engine::choose_move(p.board, count, 1, p.win, config, 7, &r);
            total += r.nodes;
            ++searched;
        }
        const double search_spent = seconds_since(search_start);
        std::printf("search (%d players, hard settings, %ld nodes each): %d positions, %ld nodes "
                    "in %.2f s: %.0f nodes/s\n",
                    count, nodes, searched, total, search_spent, total / search_spent);
    }
    return 0;
}

// The crossing alone: seat 1's ten pieces and nothing else on the board, each player moving
// until it has finished; and the planner's own plan from the start at a few widths.
int run_solo(const std::vector<std::string> &players, long width, const engine::PlanWeights &weights)
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    // A two-player start has the pieces of seats 1 and 4. Emptying the cells that hold 4 leaves
    // seat 1 alone on the board.
    for (int &cell : board)
        if (cell == 4)
            cell = rules::kEmpty;
    const engine::Position start(board);
    // A quarter, the whole and four times the given width show what a wider plan gains and costs:
    // 400 gives 100, 400 and 1600. For widths below 4 the integer quarter is 0, and the check
    // below skips it.
    for (long w : {width / 4, width, width * 4}) {
        if (w < 1)
            continue;
        engine::PlanLimits limits;
        limits.width = static_cast<int>(w);
        limits.weights = weights;
        const auto t = std::chrono::steady_clock::now();
        const engine::Plan plan = engine::plan_crossing(start, 1, limits);
        std::printf("planner, width %ld: %d moves (%s), %lld expansions, %.3f s\n", w, plan.moves,
                    plan.found ? "found" : "not found", static_cast<long long>(plan.nodes),
                    seconds_since(t));
    }
    for (const std::string &text : players) {
        Entrant who;
        std::string error;
        // Players are parsed one at a time, so a bad name ends the run with status 2 only after
        // the planner's lines and the earlier players' results have been printed.
        if (!parse_player(text, who, error)) {
            std::fprintf(stderr, "starhop-match: %s\n", error.c_str());
            return 2;
        }
        // Every player gets the same seed, so repeated runs start alike.
        const SoloRecord r = play_solo(who, 1);
        std::printf("%s alone: %d moves%s, %.1f ms and %.1f cpu ms per move (max %.1f)\n",
                    text.c_str(), r.moves, r.finished ? "" : " (not finished)",
                    r.moves ? r.figures.ms / r.moves : 0.0,
                    r.moves ? r.figures.cpu_ms / r.moves : 0.0, r.figures.max_cpu_ms);
    }
    return 0;
}

// The process's peak resident memory so far (VmHWM), in KiB.
long peak_kib()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    // A result of -1 means that the figure could not be had: either the file did not open or no
    // line matched.
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    // The blank in the format matches any run of spaces or tabs before the number. kib is written
    // only when a line matches, so it stays -1 through all the other lines.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

// The memory of one think: the peak resident memory before and after PLAYER chooses a move
// at the start of a game of `count` players (a search), then alone on the board (a plan).
int run_think(const std::string &text, int count)
{
    Entrant who;
    std::string error;
    // Besides names that do not parse, this turns away greedy, random and the sparring partners:
    // the code below needs an engine configuration and a search result.
    if (!parse_player(text, who, error) || who.kind != Entrant::Kind::engine) {
        std::fprintf(stderr, "starhop-match: think takes an engine level (%s)\n", error.c_str());
        return 2;
    }
    const engine::Config config = player_config(who, count);
    int board[rules::kCells];
    rules::initialize(board, count);
    // All zeros: no seat has finished yet.
    const int win[rules::kSeats + 1] = {};
    // The peak never falls, so the differences below show only growth beyond what the process had
    // already reached. A think that fits within an earlier peak adds 0.
    const long before = peak_kib();
    auto t = std::chrono::steady_clock::now();
    engine::SearchResult r;
    engine::choose_move(board, count, 1, win, config, 1, &r);
    const long searched = peak_kib();
    std::printf("%s, %d players, the first move: %.0f ms, depth %d, %lld nodes; peak memory "
                "%ld KiB before, %ld KiB after (%ld KiB more)\n",
                text.c_str(), count, 1e3 * seconds_since(t), r.depth,
                static_cast<long long>(r.nodes), before, searched, searched - before);
    // Cells above 1 hold the other seats' pieces. Testing for that, rather than for seat 4, works
    // for every player count: with four players it clears seats 2, 4 and 5.
    for (int &cell : board)
        if (cell > 1)
            cell = rules::kEmpty;
    int alone[rules::kSeats + 1] = {};
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count, seats);
    // The win array must agree with the emptied board: every other seat in play is marked finished
    // and seat 1 is still racing. For two players that sets alone[4] to 1 and leaves alone[1] at
    // 0.
    for (int i = 0; i < n; ++i)
        alone[seats[i]] = seats[i] != 1;
    t = std::chrono::steady_clock::now();
    engine::choose_move(board, count, 1, alone, config, 1, &r);
    const long planned = peak_kib();
    std::printf("%s alone, the first move (a plan): %.0f ms, %lld nodes; peak memory %ld KiB "
                "(%ld KiB more than before the first think)\n",
                text.c_str(), 1e3 * seconds_since(t), static_cast<long long>(r.nodes), planned,
                planned - before);
    return 0;
}

// Reads the number after the option at argv[i] and moves i onto it, so the caller's loop steps
// past both. It fails at the end of the arguments, on trailing characters ("12x" stops at the x)
// and on negative numbers. After a failure i may already have moved, so callers must give up, not
// go on parsing.
bool number_arg(int &i, int argc, char **argv, long &value)
{
    if (i + 1 >= argc)
        return false;
    char *end = nullptr;
    value = std::strtol(argv[++i], &end, 10);
    return end && *end == '\0' && value >= 0;
}

// The first word picks the mode, and anything else is read as a match. Exit status is 0 for
// success, 1 when a match had a game with an error, and 2 for a bad command line or player.
int run(int argc, char **argv)
{
    if (argc >= 2 && std::string(argv[1]) == "bench") {
        double seconds = 3;
        long nodes = 200000;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            long value = 0;
            // The name is compared first, so number_arg moves i only for the option that matched.
            // If the number is bad, no later name matches either and the chain ends in usage().
            if (arg == "--seconds" && number_arg(i, argc, argv, value))
                seconds = static_cast<double>(value);
            else if (arg == "--nodes" && number_arg(i, argc, argv, value))
                nodes = value;
            else
                return usage();
        }
        return run_bench(seconds, nodes);
    }
    // A bare "think" does not get in here. It falls through to the match parser, which finds one
    // player instead of two and prints the usage.
    if (argc >= 3 && std::string(argv[1]) == "think") {
        long count = 2;
        for (int i = 3; i < argc; ++i) {
            const std::string arg = argv[i];
            long value = 0;
            // The count is checked as it is read, since run_think sets up a board for it without
            // testing it again.
            if (arg == "--players" && number_arg(i, argc, argv, value) &&
                rules::valid_player_count(static_cast<int>(value)))
                count = value;
            else
                return usage();
        }
        return run_think(argv[2], static_cast<int>(count));
    }
    if (argc >= 2 && std::string(argv[1]) == "solo") {
        long width = 400;
        // Starts from the planner's defaults and changes only what is given. These weights reach
        // the planner's own runs, not the players listed after them, which bring their settings in
        // their text.
        engine::PlanWeights weights;
        std::vector<std::string> players;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            long value = 0;
            // A leading "--" that gets past all the named options is either unknown or had a bad
            // number; both print the usage. Whatever is left is a player.
            if (arg == "--width" && number_arg(i, argc, argv, value))
                width = value;
            else if (arg == "--rear" && number_arg(i, argc, argv, value))
                weights.rear = static_cast<int>(value);
            else if (arg == "--slack" && number_arg(i, argc, argv, value))
                weights.rear_slack = static_cast<int>(value);
            else if (arg == "--square" && number_arg(i, argc, argv, value))
                weights.square = static_cast<int>(value);
            else if (arg == "--outside" && number_arg(i, argc, argv, value))
                weights.outside = static_cast<int>(value);
            else if (arg.rfind("--", 0) == 0)
                return usage();
            else
                players.push_back(arg);
        }
        return run_solo(players, width, weights);
    }
    MatchOptions o;
    int show = 0;
    // -1 means no trace. number_arg refuses negative numbers, so every value from the command
    // line, 0 included, names a game.
    int trace = -1;
    std::vector<std::string> players;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        // Every match option takes a number, so it is read before the name is looked at.
        if (arg.rfind("--", 0) == 0) {
            if (!number_arg(i, argc, argv, value))
                return usage();
            if (arg == "--games")
                o.games = static_cast<int>(value);
            else if (arg == "--players")
                o.player_count = static_cast<int>(value);
            else if (arg == "--jobs")
                o.jobs = static_cast<int>(value);
            else if (arg == "--seed")
                o.seed = static_cast<std::uint64_t>(value);
            else if (arg == "--cap")
                o.move_cap = static_cast<int>(value);
            else if (arg == "--opening")
                o.opening = static_cast<int>(value);
            else if (arg == "--show")
                show = static_cast<int>(value);
            else if (arg == "--trace")
                trace = static_cast<int>(value);
            else
                return usage();
        } else {
            players.push_back(arg);
        }
    }
    // Tested after the whole line is read, so options may stand before, between or after the two
    // players.
    if (players.size() != 2 || !rules::valid_player_count(o.player_count) || o.jobs < 1)
        return usage();
    Entrant a;
    Entrant b;
    std::string error;
    if (!parse_player(players[0], a, error) || !parse_player(players[1], b, error)) {
        std::fprintf(stderr, "starhop-match: %s\n", error.c_str());
        return 2;
    }
    // The trace replaces the match. To see a game from an earlier run, give the same players,
    // seed, player count, cap and opening, since the game is made from these.
    if (trace >= 0) {
        std::string log;
        replay_game(a, b, o, trace, log);
        std::fputs(log.c_str(), stdout);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<GameRecord> games = play_match(a, b, o);
    std::fputs(match_report(a, b, o, games).c_str(), stdout);
    std::printf("wall time: %.1f s\n", seconds_since(start));
    int shown = 0;
    // Stops as soon as enough games are shown; with the default of 0 nothing is printed. The index
    // counts from 0, so it can be passed to --trace as it stands.
    for (std::size_t i = 0; i < games.size() && shown < show; ++i) {
        const GameRecord &g = games[i];
        if (g.ended)
            continue;
        ++shown;
        std::printf("game %zu did not end (A on seat %d, %d moves, finished:", i, g.seat_of_a,
                    g.moves);
        for (int seat : g.finish_order)
            std::printf(" %d", seat);
        std::printf(")\n%s", g.final_board.c_str());
    }
    // Looked at last, so a match with an illegal move still prints its full report before the
    // status tells a script about it.
    for (const GameRecord &g : games)
        if (!g.error.empty())
            return 1;
    return 0;
}

}  // namespace

}  // namespace bench

// run sits in an unnamed namespace inside bench, which still lets this file reach it as
// bench::run.
int main(int argc, char **argv) { return bench::run(argc, argv); }
