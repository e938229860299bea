// A position in hole numbers: who stands where, each seat's piece list, and the running sums
// the evaluation and the finish test need (distance to target, pieces in target), with a
// Zobrist hash kept in step by play() and undo(). Start reading at Position::Position.
#pragma once

#include <cstdint>

#include "engine/star.h"

namespace engine {

// Code for a piece of no seat (a board code above 6): it blocks and can be jumped, never moves.
constexpr int kStranger = rules::kSeats + 1;

struct Move {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t seat = 0;
};

inline bool operator==(const Move &a, const Move &b)
{
    return a.from == b.from && a.to == b.to && a.seat == b.seat;
}

class Position {
public:
    explicit Position(const int board[rules::kCells]);

    void play(const Move &m);
    void undo(const Move &m);

    int occupant(int hole) const { return occ_[hole]; }
    int pieces(int seat) const { return count_[seat]; }
    int piece(int seat, int i) const { return piece_[seat][i]; }
    int distance_sum(int seat) const { return distance_sum_[seat]; }
    int in_target(int seat) const { return in_target_[seat]; }
    bool finished(int seat) const { return in_target_[seat] == kTriangle; }
    std::uint64_t hash() const { return hash_; }
    // Occupied places of a line, bit i for place i (every piece, of any seat).
    std::uint16_t line_bits(int axis, int line) const { return lines_[axis][line]; }

private:
    void move_piece(int seat, int from, int to);

    std::int8_t occ_[kHoles];
    std::uint8_t slot_[kHoles];                     // index of the piece on a hole in its list
    std::uint8_t piece_[rules::kSeats + 1][kHoles];
    int count_[rules::kSeats + 1] = {};
    int distance_sum_[rules::kSeats + 1] = {};
    int in_target_[rules::kSeats + 1] = {};
    std::uint64_t hash_ = 0;
    std::uint16_t lines_[kAxes][kMaxLines] = {};
};

// A key per (hole, code) and per side to move, fixed for every run.
std::uint64_t zobrist(int hole, int code);
std::uint64_t zobrist_turn(int layer);

}  // namespace engine
