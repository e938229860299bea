// Position: built from a rules board, kept in step move by move.
#include "engine/position.h"

#include "engine/mix.h"

namespace engine {

namespace {

// Codes run from 0 to kStranger, so a stranger indexes the key table like any seat.
constexpr int kCodes = kStranger + 1;
constexpr int kLayers = rules::kSeats + 1;

// SplitMix64: the mixer over a state that advances by the mixer's own step.
std::uint64_t splitmix(std::uint64_t &state)
{
    const std::uint64_t z = mix(state);
    state += 0x9e3779b97f4a7c15ULL;
    return z;
}

struct Keys {
    std::uint64_t piece[kHoles][kCodes];
    std::uint64_t turn[kLayers];
};

const Keys &keys()
{
    // Built once, on the first call; C++ makes other threads wait for that, so the search threads
    // can share it.
    static const Keys table = [] {
        Keys k{};
        std::uint64_t state = 0x5747a2c0ffee1234ULL;
        // The fill order fixes each key: reordering these loops changes every hash, and with it
        // the noise search takes from the hash.
        for (auto &row : k.piece)
            for (auto &key : row)
                key = splitmix(state);
        for (auto &key : k.turn)
            key = splitmix(state);
        return k;
    }();
    return table;
}

}  // namespace

std::uint64_t zobrist(int hole, int code) { return keys().piece[hole][code]; }
std::uint64_t zobrist_turn(int layer) { return keys().turn[layer]; }

Position::Position(const int board[rules::kCells])
{
    const Star &s = star();
    for (int h = 0; h < kHoles; ++h) {
        int code = board[s.cell[h]];
        // After this clamp the code is a valid index for the keys and the per-seat arrays.
        if (code <= 0)
            code = rules::kEmpty;
        else if (code > rules::kSeats)
            code = kStranger;
        occ_[h] = static_cast<std::int8_t>(code);
        slot_[h] = 0;
        if (code == rules::kEmpty)
            continue;
        hash_ ^= zobrist(h, code);
        for (int a = 0; a < kAxes; ++a)
            lines_[a][s.line[h][a]] |= static_cast<std::uint16_t>(1U << s.place[h][a]);
        // Strangers count in the hash and the lines but get no list entry or sums, so move_piece
        // must not be given one.
        if (code == kStranger)
            continue;
        slot_[h] = static_cast<std::uint8_t>(count_[code]);
        piece_[code][count_[code]++] = static_cast<std::uint8_t>(h);
        distance_sum_[code] += s.distance[code][h];
        in_target_[code] += s.target[code][h];
    }
}

// Needs seat's piece on from and to empty; neither is checked, and the XORs below would clear an
// occupied hole's bits.
void Position::move_piece(int seat, int from, int to)
{
    const Star &s = star();
    occ_[from] = rules::kEmpty;
    occ_[to] = static_cast<std::int8_t>(seat);
    // The piece keeps its list index, so undo restores the list order too.
    const int i = slot_[from];
    slot_[to] = static_cast<std::uint8_t>(i);
    piece_[seat][i] = static_cast<std::uint8_t>(to);
    // Going from distance 9 to 6 adds 6 - 9 = -3.
    distance_sum_[seat] += s.distance[seat][to] - s.distance[seat][from];
    in_target_[seat] += s.target[seat][to] - s.target[seat][from];
    hash_ ^= zobrist(from, seat) ^ zobrist(to, seat);
    for (int a = 0; a < kAxes; ++a) {
        lines_[a][s.line[from][a]] ^= static_cast<std::uint16_t>(1U << s.place[from][a]);
        lines_[a][s.line[to][a]] ^= static_cast<std::uint16_t>(1U << s.place[to][a]);
    }
}

void Position::play(const Move &m) { move_piece(m.seat, m.from, m.to); }

// Moves must be undone last first, each from the position its play() left.
void Position::undo(const Move &m) { move_piece(m.seat, m.to, m.from); }

}  // namespace engine
