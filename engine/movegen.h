// Move generation: every legal move of a seat, one per (piece, destination), and the path of a
// chosen move. Jumps are long hops: over the first piece met on a line at any distance, landing
// as far beyond it, the holes between empty. A piece's landings are found breadth-first with a
// visited set, so each destination comes once however many chains reach it, and the path kept
// is a shortest chain (never longer than a path may be). Start reading at generate_moves().
#pragma once

#include "engine/position.h"
#include "rules/path.h"

namespace engine {

// No seat can have more: pieces times empty holes with pieces + holes <= 121.
constexpr int kMaxMoves = 61 * 61;
// Landings of one move at most: a path is the piece and up to 28 holes.
constexpr int kMaxLegs = rules::kMaxPathCells - 1;

// Appends seat's moves to out (room for kMaxMoves); returns how many.
int generate_moves(const Position &pos, int seat, Move *out);

// True when the piece on hole from has at least one move.
bool can_move(const Position &pos, int from);

// The cells of a shortest legal path for a generated move: the piece, then its landings.
rules::Path path_of(const Position &pos, const Move &m);

}  // namespace engine
