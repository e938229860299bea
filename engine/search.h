// Search: alpha-beta with iterative deepening (principal variation search, late-move
// reductions), a transposition table keyed by the Zobrist hash and move ordering (the table's
// move, killer moves, the history heuristic, then distance gained), scored from the searching
// seat's side. With two players it is plain alpha-beta; with more, the opponents are taken as
// one side in one of four ways (Mode). Several threads can search one position sharing one
// table (threads > 1). It stops on a node budget, a clock or a stop flag and always has a
// legal move to give once one exists. Start reading at search().
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/evaluate.h"
#include "engine/movegen.h"

namespace engine {

enum class Mode {
    best_reply,  // one opponent level: the single strongest reply of any opponent
    paranoid,    // every opponent in turn order, each playing against us
    solo,        // the opponents stand still: our own moves only
    racers,      // every opponent in turn order makes its own best race move, foreseen
};

struct SearchSettings {
    Mode mode = Mode::best_reply;
    int beam = 0;        // moves tried below the root after ordering (0: all)
    int noise = 0;       // amplitude of a seeded error added to every leaf score, in units
    // Below this much distance left (steps beyond the finished 20) our own moves are searched
    // alone: the opponents' pieces are far away by then and depth finds the quickest finish.
    int endgame = 0;
    // Widest crossing plan (plan.h) once the race is the seat's own (0: never plan).
    int plan_width = 0;
    // Credit for the side to move at a leaf, in units: a line cut off after
    // our move is a move ahead of one cut off after theirs.
    int tempo = 0;
    bool reductions = true;
    // Bonus at the root for a move that frees a foreign piece our pieces wall in inside our
    // target (half for a move that lets the next one free it; the same taken from a move that
    // walls one in), in units; 0: none.
    int wall = 0;  // late quiet moves searched a ply shallower first
    Weights weights;
    int table_bits = 18; // transposition table of 2^table_bits entries
    int threads = 1;     // searching threads sharing the table (lazy parallel search), when
                         // no node budget is given
    Sight sight;         // the jumps the player sees (movegen.h)
};

struct SearchLimits {
    int time_ms = 0;            // 0: no clock
    std::int64_t nodes = 0;     // 0: no node budget
    int max_depth = 24;
    const std::atomic<bool> *stop = nullptr;
};

struct SearchResult {
    bool has_move = false;      // false: the seat has no legal move at all
    Move move;
    int score = 0;
    int depth = 0;              // deepest iteration that finished (or gave the move)
    std::int64_t nodes = 0;
};

// Scores at or above this mean the searching seat finishes within the horizon.
constexpr int kWin = 1000000;
constexpr int kMaxPly = 32;

// The move for seat `root` in a game of player_count players with finish flags win. seed
// breaks ties among equal moves (and drives the noise); with no clock the result is a
// function of the arguments alone.
SearchResult search(const Position &pos, int player_count, int root, const int win[rules::kSeats + 1],
                    const SearchSettings &settings, const SearchLimits &limits, std::uint64_t seed);

}  // namespace engine
