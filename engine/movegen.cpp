// Steps and long-hop jump chains over the star's rays.
#include "engine/movegen.h"

namespace engine {

namespace {

// 121 holes in two words: cheap to clear once per piece.
struct HoleSet {
    std::uint64_t bits[2] = {0, 0};
    bool has(int h) const { return (bits[h >> 6] >> (h & 63)) & 1U; }
    void add(int h) { bits[h >> 6] |= std::uint64_t{1} << (h & 63); }
};

// The landing of a jump from h in direction d, or kNoHole. The moving piece has left its
// starting hole `from`, so that hole counts empty: it neither blocks nor is jumped.
inline int jump_landing(const Position &pos, const Star &s, int from, int h, int d)
{
    const std::uint8_t *ray = s.ray[h][d];
    const int length = s.ray_length[h][d];
    int k = 0;
    while (k < length && (pos.occupant(ray[k]) == rules::kEmpty || ray[k] == from))
        ++k;
    const int landing = 2 * k + 1;
    if (landing >= length)
        return kNoHole;  // no piece on the line, or no hole as far beyond it
    for (int j = k + 1; j <= landing; ++j)
        if (pos.occupant(ray[j]) != rules::kEmpty && ray[j] != from)
            return kNoHole;  // a second piece on the line
    return ray[landing];
}

// Breadth-first over the jump landings from `from`; visit(hole, parent) for each new one.
template <typename Visit>
void explore_jumps(const Position &pos, int from, HoleSet &seen, Visit visit)
{
    const Star &s = star();
    std::uint8_t queue[kHoles];
    std::uint8_t depth[kHoles];
    int head = 0;
    int tail = 0;
    queue[tail] = static_cast<std::uint8_t>(from);
    depth[tail++] = 0;
    while (head < tail) {
        const int h = queue[head];
        const int legs = depth[head++];
        if (legs == kMaxLegs)
            continue;  // a longer chain would not fit a path
        for (int d = 0; d < kDirections; ++d) {
            const int to = jump_landing(pos, s, from, h, d);
            if (to == kNoHole || seen.has(to))
                continue;
            seen.add(to);
            if (visit(to, h))
                return;
            queue[tail] = static_cast<std::uint8_t>(to);
            depth[tail++] = static_cast<std::uint8_t>(legs + 1);
        }
    }
}

}  // namespace

int generate_piece_moves(const Position &pos, int seat, int from, Move *out)
{
    const Star &s = star();
    HoleSet seen;
    seen.add(from);
    int n = 0;
    const auto seat8 = static_cast<std::uint8_t>(seat);
    const auto from8 = static_cast<std::uint8_t>(from);
    // Jumps first: a hole that a step also reaches may be where a longer chain goes on.
    explore_jumps(pos, from, seen, [&](int to, int) {
        out[n++] = Move{from8, static_cast<std::uint8_t>(to), seat8};
        return false;
    });
    for (int d = 0; d < kDirections; ++d) {
        if (s.ray_length[from][d] == 0)
            continue;
        const int to = s.ray[from][d][0];
        if (pos.occupant(to) == rules::kEmpty && !seen.has(to))
            out[n++] = Move{from8, static_cast<std::uint8_t>(to), seat8};
    }
    return n;
}

int generate_moves(const Position &pos, int seat, Move *out)
{
    int n = 0;
    for (int i = 0; i < pos.pieces(seat); ++i)
        n += generate_piece_moves(pos, seat, pos.piece(seat, i), out + n);
    return n;
}

bool can_move(const Position &pos, int from)
{
    const Star &s = star();
    for (int d = 0; d < kDirections; ++d) {
        if (s.ray_length[from][d] == 0)
            continue;
        if (pos.occupant(s.ray[from][d][0]) == rules::kEmpty)
            return true;
        if (jump_landing(pos, s, from, from, d) != kNoHole)
            return true;
    }
    return false;
}

rules::Path path_of(const Position &pos, const Move &m)
{
    const Star &s = star();
    auto cell = [&](int h) { return rules::Cell{s.x[h], s.y[h]}; };
    for (int d = 0; d < kDirections; ++d)
        if (s.ray_length[m.from][d] > 0 && s.ray[m.from][d][0] == m.to)
            return {cell(m.from), cell(m.to)};
    int parent[kHoles];
    HoleSet seen;
    seen.add(m.from);
    bool found = false;
    explore_jumps(pos, m.from, seen, [&](int to, int from) {
        parent[to] = from;
        found = to == m.to;
        return found;
    });
    if (!found)
        return {};
    rules::Path path;
    for (int h = m.to; h != m.from; h = parent[h])
        path.push_back(cell(h));
    path.push_back(cell(m.from));
    return rules::Path(path.rbegin(), path.rend());
}

}  // namespace engine
