// The transposition table: what a search learnt about a position (a score, how deep, which
// bound, the best move), by Zobrist key. Several searching threads may share one table:
// entries are two atomic words, the key stored XORed with the data, so a half-written
// entry reads as a miss rather than as another position's. Start reading at Table::probe.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/position.h"

namespace engine {

enum Bound : std::uint8_t { kExact, kLower, kUpper };

struct TableHit {
    int score = 0;
    int depth = -1;
    Bound bound = kExact;
    Move move;
};

class Table {
public:
    explicit Table(int bits);

    bool probe(std::uint64_t key, TableHit &hit) const;
    void store(std::uint64_t key, int score, int depth, Bound bound, const Move &move);
    std::size_t bytes() const { return (mask_ + 1) * sizeof(Slot); }

private:
    struct Slot {
        std::atomic<std::uint64_t> check{0};  // key ^ data
        std::atomic<std::uint64_t> data{0};
    };
    std::unique_ptr<Slot[]> slots_;
    std::size_t mask_;
};

}  // namespace engine
