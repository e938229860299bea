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

// Every line's occupied places (bit i for place i of a line), as Position keeps them, for
// callers that move pieces about without a Position. The moving piece is lifted off its
// starting hole while its jumps are found: it neither blocks its own way nor serves as the
// piece it jumps.
struct Lines {
    std::uint16_t bits[kAxes][kMaxLines] = {};

    Lines() = default;
    explicit Lines(const Position &pos)
    {
        for (int a = 0; a < kAxes; ++a)
            for (int l = 0; l < kMaxLines; ++l)
                bits[a][l] = pos.line_bits(a, l);
    }
    void toggle(const Star &s, int h)
    {
        for (int a = 0; a < kAxes; ++a)
            bits[a][s.line[h][a]] ^= static_cast<std::uint16_t>(1U << s.place[h][a]);
    }
    bool occupied(const Star &s, int h) const { return (bits[0][s.line[h][0]] >> s.place[h][0]) & 1U; }
};

// The holes a piece on `from` reaches in one move, each once, into out (room for kHoles);
// returns how many. lines is left as it was given.
int destinations(Lines &lines, int from, std::uint8_t *out);

// How far a player looks for jumps: chains of at most max_legs jumps, over pieces at most
// max_reach holes away (0: no bound). A beginner's eye, for the easy level.
struct Sight {
    int max_legs = 0;
    int max_reach = 0;
};

// Appends seat's moves to out (room for kMaxMoves); returns how many. With a sight, only the
// moves within it.
int generate_moves(const Position &pos, int seat, Move *out, const Sight &sight = Sight{});

// True when the piece on hole from has at least one move.
bool can_move(const Position &pos, int from);

// The cells of a shortest legal path for a generated move: the piece, then its landings.
rules::Path path_of(const Position &pos, const Move &m);

}  // namespace engine
