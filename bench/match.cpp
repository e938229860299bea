// Players, games and matches for starhop-match.
#include "bench/match.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/level_names.h"
#include "engine/mix.h"
#include "rules/board_text.h"
#include "rules/path.h"

namespace bench {

namespace {

using engine::mix;

// Counts only processor time of the calling thread, so waiting for a core while other games run
// does not add to it, and neither does work handed to other threads. Only the difference between
// two readings on the same thread means anything.
double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Uses the steady clock, which never jumps back when the system time is changed, so the difference
// of two readings cannot be negative. The absolute value has no meaning.
double wall_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Accepts one to twelve decimal digits and nothing else: no sign, space or point. The length limit
// keeps the running product well inside 64 bits, so no overflow test is needed. As a minus sign is
// refused, no option can produce the negative values that player_config reads as "not set". On
// failure value may already have changed: "12x" leaves 12 in it.
bool parse_number(const std::string &text, std::int64_t &value)
{
    if (text.empty() || text.size() > 12)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The move that gains most distance towards the seat's target; ties drawn by the seed.
rules::Path greedy_move(const std::vector<rules::Path> &moves, int seat, std::uint64_t seed)
{
    int best = -1000;
    std::vector<std::size_t> ties;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const rules::Cell &from = moves[i].front();
        const rules::Cell &to = moves[i].back();
        const int gain = engine::target_distance(seat, from.x, from.y) -
                         engine::target_distance(seat, to.x, to.y);
        // A better gain empties the list and the next test then adds the move itself. Gains of 1,
        // 3, 3 leave the indexes 1 and 2 in ties.
        if (gain > best) {
            best = gain;
            ties.clear();
        }
        if (gain == best)
            ties.push_back(i);
    }
    // The remainder needs at least one tie, so callers must not pass an empty move list; choose
    // returns before calling in that case. The same seed and the same list give the same move.
    return moves[ties[mix(seed) % ties.size()]];
}

// Single entry point for asking a player for a move, whatever its kind. An empty path means no
// move was found, which play_game treats as a pass. Only the engine branch reads config, and only
// the two searching kinds report a depth.
rules::Path choose(const Entrant &entrant, const engine::Config &config,
                   const int board[rules::kCells], int count, int seat,
                   const int win[rules::kSeats + 1], std::uint64_t seed, int &depth)
{
    depth = 0;
    if (entrant.kind == Entrant::Kind::sparring) {
        SparringReport report;
        rules::Path path = sparring_move(board, count, seat, win, entrant.sparring, seed, &report);
        depth = report.depth;
        return path;
    }
    if (entrant.kind == Entrant::Kind::engine) {
        engine::SearchResult report;
        rules::Path path = engine::choose_move(board, count, seat, win, config, seed, &report);
        depth = report.depth;
        return path;
    }
    // Greedy and random players need just the list of legal moves, so they share it and leave
    // depth at 0.
    const std::vector<rules::Path> moves = engine::legal_moves(board, seat);
    if (moves.empty())
        return {};
    if (entrant.kind == Entrant::Kind::random)
        return moves[mix(seed) % moves.size()];
    return greedy_move(moves, seat, seed);
}

}  // namespace

// Reads a player written as a name followed by colon-separated options, such as
// "medium:ms=50:beam=4". On failure it returns false with a message in error, and entrant may be
// partly filled in. When an option is repeated the later one wins: "ab:depth=3:depth=5" ends with
// 5.
bool parse_player(const std::string &text, Entrant &entrant, std::string &error)
{
    // Starts from the defaults so that nothing from an earlier use of the same object survives.
    entrant = Entrant{};
    entrant.text = text;
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (true) {
        const std::size_t colon = text.find(':', begin);
        // Without a further colon the length is npos, which takes the rest of the text. Even an
        // empty text yields one part, so parts[0] exists. A trailing colon yields an empty last
        // part, which the option loop rejects.
        parts.push_back(text.substr(begin, colon == std::string::npos ? colon : colon - begin));
        if (colon == std::string::npos)
            break;
        begin = colon + 1;
    }
    // Fixed names are tried first and level names last. A level name fills in entrant.level but
    // leaves kind at its default, which the option loop below depends on.
    const std::string &name = parts[0];
    if (name == "greedy") {
        entrant.kind = Entrant::Kind::greedy;
    } else if (name == "random") {
        entrant.kind = Entrant::Kind::random;
    } else if (name == "ab" || name == "brs" || name == "paranoid") {
        entrant.kind = Entrant::Kind::sparring;
        entrant.sparring.kind = name == "ab"    ? SparringKind::alphabeta
                                : name == "brs" ? SparringKind::brs
                                                : SparringKind::paranoid;
    } else if (!engine::parse_level(name, entrant.level)) {
        error = "unknown player \"" + name +
                "\" (easy, medium, hard, ab, brs, paranoid, greedy, random)";
        return false;
    }
    // Ties an option name to the field it fills. Exactly one of the two pointers is set: wide for
    // the 64-bit node count, narrow for the int fields.
    struct Knob {
        const char *name;
        std::int64_t *wide;
        int *narrow;
    };
    // The pointers lead into the caller's entrant, so the table has to be built on each call. A
    // new numeric option needs a row here and a matching line in player_config, or it is parsed
    // without effect.
    const Knob knobs[] = {
        {"ms", nullptr, &entrant.time_ms},   {"nodes", &entrant.nodes, nullptr},
        {"depth", nullptr, &entrant.depth},  {"beam", nullptr, &entrant.beam},
        {"noise", nullptr, &entrant.noise},  {"endgame", nullptr, &entrant.endgame},  {"rear", nullptr, &entrant.rear},
        {"slack", nullptr, &entrant.rear_slack}, {"home", nullptr, &entrant.home},
        {"trap", nullptr, &entrant.trap},    {"others", nullptr, &entrant.others},
        {"blocked", nullptr, &entrant.blocked},
        {"outside", nullptr, &entrant.outside}, {"stranger", nullptr, &entrant.stranger},
        {"plan", nullptr, &entrant.plan},     {"tempo", nullptr, &entrant.tempo},
        {"aside", nullptr, &entrant.aside}, {"aslack", nullptr, &entrant.aside_slack},
        {"perpiece", nullptr, &entrant.per_piece},
        {"reductions", nullptr, &entrant.reductions}, {"threads", nullptr, &entrant.threads},
        {"wall", nullptr, &entrant.wall},     {"legs", nullptr, &entrant.legs},
        {"reach", nullptr, &entrant.reach},
    };
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        const std::size_t eq = part.find('=');
        // With no equals sign eq is npos, so key is the whole part and value is empty.
        // parse_number refuses an empty text, so a bare "ms" is reported as a bad option.
        const std::string key = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        // Sparring partners keep their limits in a separate structure and know three options, so
        // they are dealt with here and never reach the engine's table.
        if (entrant.kind == Entrant::Kind::sparring) {
            std::int64_t number = 0;
            if (!parse_number(value, number) || (key != "ms" && key != "nodes" && key != "depth")) {
                error = "bad option \"" + part + "\" (sparring partners take ms, nodes, depth)";
                return false;
            }
            if (key == "ms")
                entrant.sparring.time_ms = static_cast<int>(number);
            else if (key == "nodes")
                entrant.sparring.nodes = number;
            else
                entrant.sparring.max_depth = static_cast<int>(number);
            continue;
        }
        // Sparring was handled above, so what stops here is greedy or random with any option at
        // all.
        if (entrant.kind != Entrant::Kind::engine) {
            error = "\"" + name + "\" takes no options";
            return false;
        }
        // The one option whose value is a word. It is stored as an int, not as the enum, so that a
        // negative number can stand for "keep the mode of the level".
        if (key == "mode") {
            if (value == "brs")
                entrant.mode = static_cast<int>(engine::Mode::best_reply);
            else if (value == "paranoid")
                entrant.mode = static_cast<int>(engine::Mode::paranoid);
            else if (value == "solo")
                entrant.mode = static_cast<int>(engine::Mode::solo);
            else if (value == "racers")
                entrant.mode = static_cast<int>(engine::Mode::racers);
            else {
                error = "mode is brs, paranoid, solo or racers";
                return false;
            }
            continue;
        }
        const Knob *knob = nullptr;
        for (const Knob &k : knobs)
            if (key == k.name)
                knob = &k;
        std::int64_t number = 0;
        // An unknown key and a malformed number give the same message, which quotes the whole
        // part.
        if (!knob || !parse_number(value, number)) {
            error = "bad option \"" + part + "\"";
            return false;
        }
        if (knob->wide)
            *knob->wide = number;
        else
            *knob->narrow = static_cast<int>(number);
    }
    return true;
}

// Builds the engine settings in two layers: first the defaults of the level for this number of
// players, then each option the entrant carries. The player count therefore has to be that of the
// game to be played.
engine::Config player_config(const Entrant &entrant, int player_count)
{
    engine::Config c = engine::level_config(entrant.level, player_count);
    // A negative value leaves the default of the level alone. Zero is a real setting and overrides
    // it.
    auto set = [](int from, int &to) {
        if (from >= 0)
            to = from;
    };
    set(entrant.time_ms, c.limits.time_ms);
    // Written out because the node count is 64 bits wide and the helper above takes an int.
    if (entrant.nodes >= 0)
        c.limits.nodes = entrant.nodes;
    set(entrant.depth, c.limits.max_depth);
    set(entrant.beam, c.settings.beam);
    set(entrant.noise, c.settings.noise);
    set(entrant.endgame, c.settings.endgame);
    if (entrant.mode >= 0)
        c.settings.mode = static_cast<engine::Mode>(entrant.mode);
    set(entrant.rear, c.settings.weights.rear);
    set(entrant.rear_slack, c.settings.weights.rear_slack);
    set(entrant.home, c.settings.weights.home);
    set(entrant.trap, c.settings.weights.trap);
    set(entrant.others, c.settings.weights.others);
    set(entrant.blocked, c.settings.weights.blocked);
    set(entrant.outside, c.settings.weights.outside);
    set(entrant.stranger, c.settings.weights.stranger);
    set(entrant.plan, c.settings.plan_width);
    set(entrant.tempo, c.settings.tempo);
    set(entrant.aside, c.settings.weights.aside);
    set(entrant.aside_slack, c.settings.weights.aside_slack);
    set(entrant.per_piece, c.settings.weights.per_piece);
    set(entrant.threads, c.settings.threads);
    set(entrant.wall, c.settings.wall);
    set(entrant.legs, c.settings.sight.max_legs);
    set(entrant.reach, c.settings.sight.max_reach);
    // The target is a flag, so the helper cannot be used: 0 switches it off, a positive number
    // switches it on, and a negative one keeps the default.
    if (entrant.reductions >= 0)
        c.settings.reductions = entrant.reductions != 0;
    return c;
}

namespace {

// A random move among those gaining two steps or more (else among the forward ones, else any).
rules::Path opening_move(const int board[rules::kCells], int seat, std::uint64_t seed)
{
    const std::vector<rules::Path> moves = engine::legal_moves(board, seat);
    if (moves.empty())
        return {};
    // Each pass lowers the demand and the first one with a candidate decides. With gains of 1, 1
    // and -2 the first pass finds nothing and the second draws between the first two moves.
    for (int least : {2, 1, -100}) {
        std::vector<std::size_t> pick;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const rules::Cell &from = moves[i].front();
            const rules::Cell &to = moves[i].back();
            if (engine::target_distance(seat, from.x, from.y) -
                    engine::target_distance(seat, to.x, to.y) >= least)
                pick.push_back(i);
        }
        if (!pick.empty())
            return moves[pick[mix(seed) % pick.size()]];
    }
    return {};
}

}  // namespace

// Plays one game from the starting board. Entrant a holds the single seat seat_of_a and b holds
// all the others. Each turn gets a path from opening_move or choose, checks it, applies it, and
// then passes the turn on. The text in log is optional; a null pointer turns it off.
GameRecord play_game(const Entrant &a, const Entrant &b, const GameSetup &setup, std::string *log)
{
    const int player_count = setup.player_count;
    const int seat_of_a = setup.seat_of_a;
    const std::uint64_t seed = setup.seed;
    const int move_cap = setup.move_cap;
    GameRecord record;
    record.seat_of_a = seat_of_a;
    engine::Config config_a = player_config(a, player_count);
    engine::Config config_b = player_config(b, player_count);
    int board[rules::kCells];
    rules::initialize(board, player_count);
    // Indexed by seat number, so element 0 is unused. A seat is marked once it has finished, and
    // both the players and the turn order read these marks.
    int win[rules::kSeats + 1] = {};
    int seat = 1;
    int passes = 0;  // turns in a row without a move: all of them means nobody can move
    int own_moves[rules::kSeats + 1] = {};
    // The game stops when no seat is left to play, when the cap on moves is reached, or when every
    // player in turn has passed. In the last case neither ended nor capped is set, provided the
    // cap was not reached as well.
    while (seat != 0 && record.moves < move_cap && passes < player_count) {
        const bool is_a = seat == seat_of_a;
        const bool opening = record.moves < setup.opening_moves;
        // Both engines are told the moves of the whole game so far, over all seats and including
        // the opening, not just their own.
        config_a.moves_played = config_b.moves_played = record.moves;
        // Derived from the game's seed and the move number alone, so a replay of the game hands
        // out the same seeds.
        const std::uint64_t move_seed = mix(seed ^ mix(static_cast<std::uint64_t>(record.moves)));
        const double wall0 = wall_ms();
        const double cpu0 = thread_cpu_ms();
        int depth = 0;
        // Opening moves draw from their own seed, so games that share opening_seed start alike
        // even though their seeds differ. They are played for both entrants by the same rule,
        // whatever the entrant's kind.
        const rules::Path path =
            opening ? opening_move(board, seat,
                                   mix(setup.opening_seed ^ mix(static_cast<std::uint64_t>(record.moves))))
                    : choose(is_a ? a : b, is_a ? config_a : config_b, board, player_count, seat,
                             win, move_seed, depth);
        SeatFigures &figures = is_a ? record.a : record.b;
        // Opening moves say nothing about a player's speed, so they are kept out of times and
        // depths, and out of figures.moves below to keep the averages consistent. A turn that ends
        // in a pass still adds its time.
        if (!opening) {
            const double wall = wall_ms() - wall0;
            figures.ms += wall;
            figures.max_ms = std::max(figures.max_ms, wall);
            const double cpu = thread_cpu_ms() - cpu0;
            figures.cpu_ms += cpu;
            figures.max_cpu_ms = std::max(figures.max_cpu_ms, cpu);
            figures.depth_sum += depth;
        }
        // A pass hands on the turn without touching the board or the move count.
        if (path.empty()) {
            ++passes;
            seat = rules::next_player_no(player_count, seat, win);
            continue;
        }
        std::string error;
        // Tested before the board is changed. A refused path ends the game at once, with the
        // position before that move in final_board and with ended and capped both false.
        if (!rules::check_path(board, seat, path, error)) {
            record.error = (is_a ? a.text : b.text) + " on seat " + std::to_string(seat) +
                           " after " + std::to_string(record.moves) + " moves: " + error;
            record.final_board = rules::board_text(board);
            return record;
        }
        passes = 0;
        if (log) {
            *log += "move " + std::to_string(record.moves + 1) + ": seat " + std::to_string(seat) +
                    (opening ? std::string(" (opening)")
                             : " (" + (is_a ? a.text : b.text) + ", depth " + std::to_string(depth) + ")");
            for (const rules::Cell &cell : path)
                *log += " " + rules::cell_text(cell);
            *log += "\n";
        }
        figures.moves += !opening;
        ++record.moves;
        // Opening moves count here, unlike in figures.moves, so finish_moves holds the full number
        // of moves a seat needed.
        ++own_moves[seat];
        rules::apply_path(board, seat, path);
        if (rules::check_win(board, seat)) {
            // Must be set before next_player_no runs below, as that call takes its turn order from
            // win. The two lists that follow grow together: entry i of each belongs to the same
            // seat, in order of finishing.
            win[seat] = 1;
            record.finish_order.push_back(seat);
            record.finish_moves.push_back(own_moves[seat]);
        }
        if (log)
            *log += rules::board_text(board);
        seat = rules::next_player_no(player_count, seat, win);
    }
    // A game that ends exactly on the last allowed move counts as ended, not as capped.
    record.ended = seat == 0;
    record.capped = !record.ended && record.moves >= move_cap;
    record.final_board = rules::board_text(board);
    return record;
}

// Measures how many moves a player needs from seat 1 with no opponent on the board. It reuses
// choose with a two-player setup from which the other side has been removed.
SoloRecord play_solo(const Entrant &who, std::uint64_t seed)
{
    SoloRecord record;
    const engine::Config config = player_config(who, 2);
    int board[rules::kCells];
    rules::initialize(board, 2);
    // Clears the pieces of seat 4, so nothing stands in the way and nothing can be jumped except
    // the player's own pieces.
    for (int &cell : board)
        if (cell == 4)
            cell = rules::kEmpty;
    int win[rules::kSeats + 1] = {};
    win[4] = 1;  // nobody else plays
    // The limit ends runs in which the player never gets all its pieces home; finished then stays
    // false.
    while (record.moves < 200 && !record.finished) {
        const double wall0 = wall_ms();
        const double cpu0 = thread_cpu_ms();
        int depth = 0;
        const rules::Path path = choose(who, config, board, 2, 1, win,
                                        mix(seed + static_cast<std::uint64_t>(record.moves)), depth);
        const double cpu = thread_cpu_ms() - cpu0;
        record.figures.ms += wall_ms() - wall0;
        record.figures.cpu_ms += cpu;
        record.figures.max_cpu_ms = std::max(record.figures.max_cpu_ms, cpu);
        std::string error;
        // Having no move and returning an illegal one both end the run unfinished. Unlike in
        // play_game, the error text is dropped.
        if (path.empty() || !rules::check_path(board, 1, path, error))
            break;
        rules::apply_path(board, 1, path);
        ++record.moves;
        record.finished = rules::check_win(board, 1) == 1;
    }
    return record;
}

namespace {

// Gives each game index its own seed, so a game depends on the match seed and its number, not on
// which thread plays it. The product may wrap, which is well defined for unsigned numbers.
std::uint64_t game_seed(const MatchOptions &o, int i)
{
    return mix(o.seed * 0x100000001b3ULL + static_cast<std::uint64_t>(i));
}

// Games come in blocks of n, one for each seat in play. Within a block a moves through the seats
// while the opening seed stays the same, so each opening is met from every seat. With n = 3, games
// 0, 1 and 2 share an opening and game 3 starts the next block.
GameSetup setup_of(const MatchOptions &o, int i)
{
    GameSetup setup;
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(o.player_count, seats);
    setup.player_count = o.player_count;
    setup.seat_of_a = n == 0 ? 0 : seats[i % n];
    setup.seed = game_seed(o, i);
    setup.opening_seed = game_seed(o, 1000003 * (n == 0 ? 0 : i / n) + 7);
    // The option counts opening moves per seat, while the game counts them over all seats. With no
    // option given, two seats get 2 each, 4 in total, and three seats get 1 each, 3 in total. A
    // negative option selects these defaults; 0 means no opening.
    setup.opening_moves = n * (o.opening >= 0 ? o.opening : o.player_count == 2 ? 2 : 1);
    setup.move_cap = o.move_cap;
    return setup;
}

}  // namespace

// Rebuilds the setup that play_match uses for game i, so seat, seeds and opening agree, and
// collects the move text that play_match does not keep.
GameRecord replay_game(const Entrant &a, const Entrant &b, const MatchOptions &o, int i,
                       std::string &log)
{
    return play_game(a, b, setup_of(o, i), &log);
}

std::vector<GameRecord> play_match(const Entrant &a, const Entrant &b, const MatchOptions &o)
{
    // Sized before any thread starts, because a vector that grew would move its elements while
    // others write to them. A negative number of games counts as none.
    std::vector<GameRecord> games(static_cast<std::size_t>(std::max(o.games, 0)));
    if (!rules::valid_player_count(o.player_count))
        return {};
    // Hands out game numbers. The atomic increment gives each index to one worker only, so each
    // writes its own element and no lock is needed. Results are in game order whichever thread
    // finishes first.
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < o.games; i = next++)
            games[static_cast<std::size_t>(i)] = play_game(a, b, setup_of(o, i));
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: 4 jobs mean three extra threads. Zero or
    // fewer jobs behave like one.
    for (int j = 1; j < std::max(o.jobs, 1); ++j)
        threads.emplace_back(worker);
    worker();
    // The workers refer to local variables of this function, so all must have stopped before it
    // returns.
    for (std::thread &t : threads)
        t.join();
    return games;
}

// Collects per_count positions for each player count by playing quick games between greedy and
// random moves. The same seed yields the same positions.
std::vector<SampledPosition> sample_positions(int per_count, std::uint64_t seed)
{
    std::vector<SampledPosition> out;
    Entrant greedy;
    greedy.kind = Entrant::Kind::greedy;
    Entrant random;
    random.kind = Entrant::Kind::random;
    // Only fills a parameter: choose does not read it for greedy or random players.
    const engine::Config unused;
    for (int count : {2, 3, 4, 6}) {
        int taken = 0;
        // New games are started until enough positions are found. One game gives at most 18, so
        // larger requests need several.
        for (std::uint64_t game = 0; taken < per_count; ++game) {
            SampledPosition p{};
            p.player_count = count;
            rules::initialize(p.board, count);
            int seat = 1;
            for (int ply = 0; seat != 0 && ply < 400 && taken < per_count; ++ply) {
                const std::uint64_t s = mix(seed + game * 1000003 + static_cast<std::uint64_t>(ply));
                // Copies the position before plies 7, 30, 53 and so on. The gap keeps samples from
                // one game from being near copies of each other.
                if (ply % 23 == 7) {
                    out.push_back(p);
                    ++taken;
                }
                int depth = 0;
                // About one ply in five is played at random, which spreads the games beyond what
                // greedy play alone would reach.
                const Entrant &who = s % 5 == 0 ? random : greedy;
                const rules::Path path = choose(who, unused, p.board, count, seat, p.win, s, depth);
                if (!path.empty()) {
                    rules::apply_path(p.board, seat, path);
                    if (rules::check_win(p.board, seat))
                        p.win[seat] = 1;
                }
                seat = rules::next_player_no(count, seat, p.win);
            }
        }
    }
    return out;
}

// Wilson score interval at 95% for a share of wins. It stays useful for small n and for shares
// near 0 or 1: 5 wins of 10 give about 0.24 to 0.76, and 0 of 10 give 0 to about 0.28, not a width
// of zero.
void wilson_interval(int wins, int n, double &low, double &high)
{
    // With no games nothing is known, so the interval is the whole range; this also avoids
    // dividing by zero.
    if (n <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double z = 1.959963984540054;
    const double p = static_cast<double>(wins) / n;
    const double denom = 1 + z * z / n;
    const double centre = (p + z * z / (2.0 * n)) / denom;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / denom;
    // Rounding can push a bound slightly past 0 or 1, so both are cut off there.
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

namespace {

// Declared separately to carry the attribute, which lets the compiler check the arguments against
// the format string.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char *fmt, ...)
{
    // Text beyond 511 characters is cut off, not written past the end.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

std::string share_line(const std::string &who, int wins, int n)
{
    double low = 0;
    double high = 0;
    wilson_interval(wins, n, low, high);
    return format("  %-24s %5d of %d  %5.1f%%  (95%% CI %5.1f%% to %5.1f%%)\n", who.c_str(), wins,
                  n, n ? 100.0 * wins / n : 0.0, 100 * low, 100 * high);
}

// Moves are averaged over games, times and depth over the player's own counted moves. Either
// divisor can be 0, for instance when each move was part of the opening, and then 0 is printed.
std::string seat_line(const std::string &who, const SeatFigures &f, bool engine, int games)
{
    std::string line = format(
        "  %-24s %7.1f moves  %7.2f ms/move (max %.1f)  %7.2f cpu ms/move (max %.1f)", who.c_str(),
        games ? static_cast<double>(f.moves) / games : 0.0, f.moves ? f.ms / f.moves : 0.0,
        f.max_ms, f.moves ? f.cpu_ms / f.moves : 0.0, f.max_cpu_ms);
    if (engine)
        line += format("  depth %.2f", f.moves ? static_cast<double>(f.depth_sum) / f.moves : 0.0);
    return line + "\n";
}

}  // namespace

// Adds up the records of a match and formats them as text. Games stopped early still count in n,
// and so lower the shares of both sides.
std::string match_report(const Entrant &a, const Entrant &b, const MatchOptions &o,
                         const std::vector<GameRecord> &games)
{
    const int n = static_cast<int>(games.size());
    int ended = 0;
    int capped = 0;
    int errors = 0;
    int a_first = 0;
    int b_first = 0;
    long moves = 0;
    SeatFigures fa;
    SeatFigures fb;
    int a_done = 0;
    long a_done_moves = 0;
    int b_done = 0;
    long b_done_moves = 0;
    std::string error_lines;
    for (const GameRecord &g : games) {
        ended += g.ended;
        capped += g.capped;
        moves += g.moves;
        if (!g.error.empty()) {
            ++errors;
            // All illegal moves are counted, but only the first five are spelled out.
            if (errors <= 5)
                error_lines += "  illegal move: " + g.error + "\n";
        }
        // The first entry is the winner. A game in which nobody finished goes to neither side, so
        // the two shares can add up to less than 100%.
        if (!g.finish_order.empty()) {
            if (g.finish_order[0] == g.seat_of_a)
                ++a_first;
            else
                ++b_first;
        }
        for (std::size_t i = 0; i < g.finish_order.size(); ++i) {
            if (g.finish_order[i] == g.seat_of_a) {
                ++a_done;
                a_done_moves += g.finish_moves[i];
            } else {
                ++b_done;
                b_done_moves += g.finish_moves[i];
            }
        }
        // Runs the same sums for both players through pointers to the record's figures and to the
        // totals. Sums are added, while the two maxima take the larger value.
        for (auto [from, to] : {std::pair{&g.a, &fa}, std::pair{&g.b, &fb}}) {
            to->moves += from->moves;
            to->ms += from->ms;
            to->cpu_ms += from->cpu_ms;
            to->depth_sum += from->depth_sum;
            to->max_cpu_ms = std::max(to->max_cpu_ms, from->max_cpu_ms);
            to->max_ms = std::max(to->max_ms, from->max_ms);
        }
    }
    // The number of opening moves repeats the default rule of setup_of, so the two have to be
    // changed together.
    std::string out = format(
        "%s vs %s: %d players, %d games, seed %llu, move cap %d, %d opening moves a seat, jobs %d\n",
        a.text.c_str(), b.text.c_str(), o.player_count, n, static_cast<unsigned long long>(o.seed),
        o.move_cap, o.opening >= 0 ? o.opening : o.player_count == 2 ? 2 : 1, o.jobs);
    out += format("ended: %d of %d (%.1f%%), %d stopped by the move cap%s\n", ended, n,
                  n ? 100.0 * ended / n : 0.0, capped,
                  errors ? format(", %d stopped by an illegal move", errors).c_str() : "");
    out += error_lines;
    // Entrant a has one seat among all players, so three players make its fair share 33.3%. The
    // line for b covers all remaining seats together.
    out += format("finished first (fair share of %s: %.1f%%):\n", a.text.c_str(),
                  100.0 / o.player_count);
    out += share_line(a.text, a_first, n);
    out += share_line(b.text + (o.player_count > 2 ? " (any seat)" : ""), b_first, n);
    out += format("moves per game: %.1f\n", n ? static_cast<double>(moves) / n : 0.0);
    // Entrant b fills every other seat: 10 games of three players give it 20 seats that could
    // finish.
    const int b_seats = n * (o.player_count - 1);
    out += format("seats finished: %s %d of %d (%.1f own moves each), %s %d of %d (%.1f)\n",
                  a.text.c_str(), a_done, n, a_done ? static_cast<double>(a_done_moves) / a_done : 0.0,
                  b.text.c_str(), b_done, b_seats,
                  b_done ? static_cast<double>(b_done_moves) / b_done : 0.0);
    out += "per player (moves per game, time per move):\n";
    // The comparison depends on the order in which the kinds are declared: those up to sparring
    // get the depth column.
    out += seat_line(a.text, fa, a.kind <= Entrant::Kind::sparring, n);
    out += seat_line(b.text, fb, b.kind <= Entrant::Kind::sparring, n);
    return out;
}

}  // namespace bench
