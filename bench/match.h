// Matches between computer players: who plays (an engine level with any knob changed, the
// greedy one-move baseline, random), one game played to its end under a move cap, many games
// with seats rotated over worker threads, and the figures: first places with a 95% interval,
// moves per game, milliseconds per move, the share of games that ended. starhop-match
// (match_main.cpp) is the command line over it. Start reading at play_game().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/sparring.h"
#include "engine/engine.h"

namespace bench {

// One side of a match: what plays its seats.
struct Entrant {
    enum class Kind { engine, sparring, greedy, random };
    Kind kind = Kind::engine;
    engine::Level level = engine::Level::hard;
    SparringConfig sparring;     // Kind::sparring
    std::string text;            // as given, e.g. "hard:ms=100"
    // Overrides of the level's settings, applied for the game's player count (-1: keep).
    int time_ms = -1;
    std::int64_t nodes = -1;
    int depth = -1;
    int beam = -1;
    int noise = -1;
    int endgame = -1;
    int mode = -1;               // engine::Mode as int
    int rear = -1, rear_slack = -1, home = -1, trap = -1, others = -1, blocked = -1, outside = -1;
    int stranger = -1;
    int plan = -1;               // widest crossing plan
    int tempo = -1;
    int aside = -1, aside_slack = -1, per_piece = -1;
    int reductions = -1;
    int threads = -1;
    int wall = -1;
    int legs = -1, reach = -1;   // sight
};

// "hard", "medium", "easy", "greedy" or "random", then options ":name=value" among ms, nodes,
// depth, beam, noise, mode (brs, paranoid, solo, racers), and the weights rear, slack, home,
// trap, blocked, others, outside, stranger. The sparring partners "ab", "brs" and "paranoid"
// take ms, nodes and depth.
bool parse_player(const std::string &text, Entrant &entrant, std::string &error);

// The engine configuration an entrant stands for in a game of player_count players.
engine::Config player_config(const Entrant &entrant, int player_count);

struct SeatFigures {
    int moves = 0;
    double ms = 0;               // wall time spent choosing
    double cpu_ms = 0;           // this thread's CPU time spent choosing
    double max_cpu_ms = 0;       // the most CPU time one move took
    double max_ms = 0;           // the most wall time one move took
    long depth_sum = 0;          // engines: deepest finished iteration, summed over moves
};

struct GameRecord {
    bool ended = false;          // every seat finished within the cap
    bool capped = false;         // stopped by the move cap
    std::string error;           // an illegal move, named; the game stops there
    int moves = 0;
    int seat_of_a = 0;
    std::vector<int> finish_order;  // seats as they finished
    std::vector<int> finish_moves;  // the seat's own moves when it finished, in the same order
    SeatFigures a, b;            // player A's seat, and all of B's seats together
    std::string final_board;     // rules::board_text of the last position
};

// One game: A on seat_of_a, B on every other seat, from the starting layout after
// opening_moves moves drawn by opening_seed (each seat in turn, a random move among those that
// gain at least two steps, or any forward move), so that games differ from the start and
// the games that share an opening give it to each seat once; seed drives the players. Stops
// when every seat has finished or after move_cap moves (the opening's count).
struct GameSetup {
    int player_count = 2;
    int seat_of_a = 1;
    std::uint64_t seed = 1;
    std::uint64_t opening_seed = 1;
    int opening_moves = 0;
    int move_cap = 2000;
    int opening = -1;            // random opening moves per seat (-1: 2 for two players, else 1)
};
// With log, every move is written to it with the board after it.
GameRecord play_game(const Entrant &a, const Entrant &b, const GameSetup &setup,
                     std::string *log = nullptr);

// One player alone on the board: seat 1's ten pieces and nothing else, moved until they are
// all across (or 200 moves).
struct SoloRecord {
    bool finished = false;
    int moves = 0;
    SeatFigures figures;
};
SoloRecord play_solo(const Entrant &who, std::uint64_t seed);

struct MatchOptions {
    int player_count = 2;
    int games = 100;
    int jobs = 1;
    std::uint64_t seed = 1;
    int move_cap = 2000;
    int opening = -1;            // random opening moves per seat (-1: 2 for two players, else 1)
};

// Game i puts A on the (i mod count)-th seat in play, with a seed of its own; the games
// i / count share an opening.
std::vector<GameRecord> play_match(const Entrant &a, const Entrant &b, const MatchOptions &o);

// Game i of such a match alone, with its log.
GameRecord replay_game(const Entrant &a, const Entrant &b, const MatchOptions &o, int i,
                       std::string &log);

// A fixed set of positions for the speed benchmark: for each player count, snapshots of
// games in which every seat plays greedily with a random move now and then.
struct SampledPosition {
    int board[rules::kCells];
    int player_count;
    int win[rules::kSeats + 1];
};
std::vector<SampledPosition> sample_positions(int per_count, std::uint64_t seed);

// The 95% Wilson interval of a share wins/n, as two fractions.
void wilson_interval(int wins, int n, double &low, double &high);

// The figures of a match as printed by starhop-match.
std::string match_report(const Entrant &a, const Entrant &b, const MatchOptions &o,
                         const std::vector<GameRecord> &games);

}  // namespace bench
