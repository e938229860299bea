// Sparring partners: computer players written apart from the engine's search and evaluation, so
// that the engine's strength is measured against play it did not shape. They share the engine's
// move generator (checked against the rules' legal moves) and nothing else: their own board
// measure (rows still to go along the seat's axis, a penalty for straying from the axis, for
// the rearmost piece, for pieces left at home or parked in a side triangle another seat must
// fill), their own alpha-beta (iterative deepening, a transposition table,
// killer moves and the history heuristic, principal variation search with late-move
// reductions). Three ways to see the opponents:
//   alphabeta  for two players: the one opponent replies;
//   brs        best-reply search: one opponent layer, the strongest reply of any opponent;
//   paranoid   every opponent in turn order, all against us.
// With two players the three are the same search. Start reading at sparring_move().
#pragma once

#include <cstdint>

#include "rules/path.h"

namespace bench {

enum class SparringKind { alphabeta, brs, paranoid };

struct SparringConfig {
    SparringKind kind = SparringKind::alphabeta;
    int time_ms = 250;        // 0: no clock
    std::int64_t nodes = 0;   // 0: no node budget
    int max_depth = 40;
};

struct SparringReport {
    int depth = 0;            // deepest iteration that finished
    std::int64_t nodes = 0;
};

// The partner's move for seat, or an empty path when it has none.
rules::Path sparring_move(const int board[rules::kCells], int player_count, int seat,
                          const int win[rules::kSeats + 1], const SparringConfig &config,
                          std::uint64_t seed, SparringReport *report = nullptr);

}  // namespace bench
