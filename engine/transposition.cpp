// The transposition table (see transposition.h).
#include "engine/transposition.h"

namespace engine {

namespace {

// score 32 bits, depth 8, bound 2, from 7, to 7, seat 3.
std::uint64_t pack(int score, int depth, Bound bound, const Move &m)
{
    // Casting the score to unsigned 32 bits first keeps a negative one from sign-extending over
    // the fields above it: -1 fills only bits 0 to 31. Depth goes through 8 bits likewise, so -1
    // is kept as 255 and probe's signed cast restores it.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(score)) |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(depth)) << 32 |
           static_cast<std::uint64_t>(bound & 3) << 40 | static_cast<std::uint64_t>(m.from & 127) << 42 |
           static_cast<std::uint64_t>(m.to & 127) << 49 | static_cast<std::uint64_t>(m.seat & 7) << 56;
}

}  // namespace

// The slot count is a power of two so that a mask can pick the slot: bits = 3 gives 8 slots and
// mask 7.
Table::Table(int bits) : slots_(new Slot[std::size_t{1} << bits]), mask_((std::size_t{1} << bits) - 1) {}

bool Table::probe(std::uint64_t key, TableHit &hit) const
{
    const Slot &slot = slots_[key & mask_];
    const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
    // An empty slot holds two zeros, which would match key 0, so zero data counts as a miss.
    if ((slot.check.load(std::memory_order_relaxed) ^ data) != key || data == 0)
        return false;
    hit.score = static_cast<std::int32_t>(static_cast<std::uint32_t>(data));
    hit.depth = static_cast<std::int8_t>(static_cast<std::uint8_t>(data >> 32));
    hit.bound = static_cast<Bound>((data >> 40) & 3);
    hit.move = Move{static_cast<std::uint8_t>((data >> 42) & 127),
                    static_cast<std::uint8_t>((data >> 49) & 127),
                    static_cast<std::uint8_t>((data >> 56) & 7)};
    return true;
}

void Table::store(std::uint64_t key, int score, int depth, Bound bound, const Move &move)
{
    // The new entry replaces whatever the slot held, even a deeper result or another key with the
    // same low bits.
    Slot &slot = slots_[key & mask_];
    const std::uint64_t data = pack(score, depth, bound, move);
    slot.data.store(data, std::memory_order_relaxed);
    slot.check.store(key ^ data, std::memory_order_relaxed);
}

}  // namespace engine
