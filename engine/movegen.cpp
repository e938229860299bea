// Steps and long-hop jump chains over the star's rays.
#include "engine/movegen.h"

#include <algorithm>

namespace engine {

namespace {

// 121 holes in two words: cheap to clear once per piece.
struct HoleSet {
    std::uint64_t bits[2] = {0, 0};
    bool has(int h) const { return (bits[h >> 6] >> (h & 63)) & 1U; }
    void add(int h) { bits[h >> 6] |= std::uint64_t{1} << (h & 63); }
};

// The landings of the jumps from h along axis a, forwards and backwards: over the nearest
// piece, as far beyond it, with nothing else between, when it stands at most reach places
// away. Returns how many (0 to 2).
inline int line_jumps(const Star &s, const Lines &lines, int h, int a, int out[2],
                      int reach = kMaxRay)
{
    const int l = s.line[h][a];
    const int p = s.place[h][a];
    const unsigned occ = lines.bits[a][l];
    const int length = s.line_length[a][l];
    int n = 0;
    const unsigned ahead = occ >> (p + 1);
    if (ahead != 0) {
        const int k = __builtin_ctz(ahead);  // the piece stands k + 1 places ahead
        const int landing = p + 2 * k + 2;
        if (landing < length && k < reach && ((occ >> (p + k + 2)) & ((1U << (k + 1)) - 1)) == 0)
            out[n++] = s.line_hole[a][l][landing];
    }
    const unsigned behind = occ & ((1U << p) - 1);
    if (behind != 0) {
        const int top = 31 - __builtin_clz(behind);  // the nearest piece behind
        const int landing = 2 * top - p;
        if (landing >= 0 && p - top <= reach && ((occ >> landing) & ((1U << (top - landing)) - 1)) == 0)
            out[n++] = s.line_hole[a][l][landing];
    }
    return n;
}

// Breadth-first over the jump landings from `from` (already lifted off `lines`), within sight;
// visit(hole, parent) for each new one, which stops the search by returning true.
template <typename Visit>
void explore_jumps(const Lines &lines, int from, HoleSet &seen, Visit visit,
                   const Sight &sight = Sight{})
{
    const int max_legs = sight.max_legs > 0 ? std::min(sight.max_legs, kMaxLegs) : kMaxLegs;
    const int reach = sight.max_reach > 0 ? sight.max_reach : kMaxRay;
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
        if (legs == max_legs)
            continue;  // a longer chain would not fit a path (or is not seen)
        for (int a = 0; a < kAxes; ++a) {
            int landings[2];
            const int n = line_jumps(s, lines, h, a, landings, reach);
            for (int i = 0; i < n; ++i) {
                const int to = landings[i];
                if (seen.has(to))
                    continue;
                seen.add(to);
                if (visit(to, h))
                    return;
                queue[tail] = static_cast<std::uint8_t>(to);
                depth[tail++] = static_cast<std::uint8_t>(legs + 1);
            }
        }
    }
}

// Calls add(hole) once for every hole a piece standing on `from` reaches in one move. A piece
// on `from` is lifted for the jumps (and put back); an empty `from` works the same.
template <typename Add>
void each_destination(Lines &lines, int from, Add add, const Sight &sight = Sight{})
{
    const Star &s = star();
    HoleSet seen;
    seen.add(from);
    const bool lift = lines.occupied(s, from);
    if (lift)
        lines.toggle(s, from);
    // Jumps first: a hole that a step also reaches may be where a longer chain goes on.
    explore_jumps(
        lines, from, seen,
        [&](int to, int) {
            add(to);
            return false;
        },
        sight);
    if (lift)
        lines.toggle(s, from);
    for (int d = 0; d < kDirections; ++d) {
        if (s.ray_length[from][d] == 0)
            continue;
        const int to = s.ray[from][d][0];
        if (!lines.occupied(s, to) && !seen.has(to))
            add(to);
    }
}

int piece_moves(Lines &lines, int seat, int from, Move *out, const Sight &sight)
{
    int n = 0;
    const auto seat8 = static_cast<std::uint8_t>(seat);
    const auto from8 = static_cast<std::uint8_t>(from);
    each_destination(
        lines, from, [&](int to) { out[n++] = Move{from8, static_cast<std::uint8_t>(to), seat8}; },
        sight);
    return n;
}

}  // namespace

int generate_moves(const Position &pos, int seat, Move *out, const Sight &sight)
{
    Lines lines(pos);
    int n = 0;
    for (int i = 0; i < pos.pieces(seat); ++i)
        n += piece_moves(lines, seat, pos.piece(seat, i), out + n, sight);
    return n;
}

int destinations(Lines &lines, int from, std::uint8_t *out)
{
    int n = 0;
    each_destination(lines, from, [&](int to) { out[n++] = static_cast<std::uint8_t>(to); });
    return n;
}

bool can_move(const Position &pos, int from)
{
    const Star &s = star();
    for (int d = 0; d < kDirections; ++d)
        if (s.ray_length[from][d] > 0 && pos.occupant(s.ray[from][d][0]) == rules::kEmpty)
            return true;
    // On the first leg the piece's own place is never inside the lines looked at.
    const Lines lines(pos);
    for (int a = 0; a < kAxes; ++a) {
        int landings[2];
        if (line_jumps(s, lines, from, a, landings) > 0)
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
    Lines lines(pos);
    lines.toggle(s, m.from);
    explore_jumps(lines, m.from, seen, [&](int to, int from) {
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
