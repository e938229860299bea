// The computer player: the one header the desktop game, the terminal client and the match
// program include. choose_move() takes the position as the rules keep it and gives a whole
// move as a rules::Path; it is pure (no globals that change, no I/O), may run on a worker
// thread, and stops early when the caller raises its stop flag. For a given seed it is
// deterministic whenever no clock limits it (node budgets, as the tests use).
//
// Inside: star.h (holes, rays, distance tables), position.h (the board in hole numbers),
// movegen.h (legal moves), evaluate.h (work left per seat), search.h (alpha-beta).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/search.h"
#include "rules/path.h"

namespace engine {

// expert is hard's search on every core the process may use, with four times its time.
enum class Level { easy, medium, hard, expert };

// Everything that makes a player: how it searches and where it stops.
struct Config {
    SearchSettings settings;
    SearchLimits limits;
    // The moves the game has had so far, every seat's. Two careful players can wait on each
    // other for ever (each advance lends the other a ladder); past kStandOffMoves a seat in
    // play, hindering the others counts no more and every seat races home.
    int moves_played = 0;
};

constexpr int kStandOffMoves = 100;

// How many cores this process may run on (its affinity mask), 1 to 64: expert's threads.
int usable_cores();

// The settings and the time budget of a level for a game of player_count players.
Config level_config(Level level, int player_count);

// The level's move for seat, or an empty path when the seat has no legal move (or is no seat
// of this game, or has finished). win is the finish flags, element 0 unused.
rules::Path choose_move(const int board[rules::kCells], int player_count, int seat,
                        const int win[rules::kSeats + 1], Level level, std::uint64_t seed,
                        const std::atomic<bool> *stop = nullptr);

// The same with every knob in the caller's hands (tests, benchmarks, the match program).
rules::Path choose_move(const int board[rules::kCells], int player_count, int seat,
                        const int win[rules::kSeats + 1], const Config &config,
                        std::uint64_t seed, SearchResult *report = nullptr);

// Every legal move of seat: one path per piece and destination.
std::vector<rules::Path> legal_moves(const int board[rules::kCells], int seat);

// Steps a lone piece of seat needs from hole (x, y) to the far tip of its target; -1 off the star.
int target_distance(int seat, int x, int y);

}  // namespace engine
