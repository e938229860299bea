// The star's tables: hole numbering, rays and per-seat distances, computed once.
#include "engine/star.h"

#include <cstdlib>

#include "rules/path.h"

namespace engine {

namespace {

// The six hex directions on the grid: along a row holes are two columns apart.
constexpr int kDx[kDirections] = {2, -2, 1, -1, 1, -1};
constexpr int kDy[kDirections] = {0, 0, 1, 1, -1, -1};

// The far tip of each seat's target: the tip of its partner's home.
rules::Cell target_tip(int seat)
{
    static const rules::Cell tips[rules::kSeats + 1] = {
        {0, 0}, {12, 0}, {24, 4}, {24, 12}, {12, 16}, {0, 12}, {0, 4}};
    return tips[rules::partner_seat(seat)];
}

void number_holes(Star &s)
{
    for (int i = 0; i < rules::kCells; ++i)
        s.hole[i] = kNoHole;
    int n = 0;
    for (int y = 0; y < rules::kRows; ++y) {
        for (int x = 0; x < rules::kColumns; ++x) {
            if (!rules::is_hole(x, y))
                continue;
            s.cell[n] = rules::cell_index(x, y);
            s.x[n] = x;
            s.y[n] = y;
            s.hole[s.cell[n]] = n;
            ++n;
        }
    }
}

void trace_rays(Star &s)
{
    for (int h = 0; h < kHoles; ++h) {
        for (int d = 0; d < kDirections; ++d) {
            int len = 0;
            int x = s.x[h] + kDx[d];
            int y = s.y[h] + kDy[d];
            while (rules::is_hole(x, y)) {
                s.ray[h][d][len++] = static_cast<std::uint8_t>(s.hole[rules::cell_index(x, y)]);
                x += kDx[d];
                y += kDy[d];
            }
            s.ray_length[h][d] = static_cast<std::uint8_t>(len);
        }
    }
}

// Breadth-first over steps from the tip, so the star's shape (not open hex space) decides.
void measure_distances(Star &s, int seat)
{
    const rules::Cell tip = target_tip(seat);
    int queue[kHoles];
    bool seen[kHoles] = {};
    int head = 0;
    int tail = 0;
    const int start = s.hole[rules::cell_index(tip.x, tip.y)];
    queue[tail++] = start;
    seen[start] = true;
    s.distance[seat][start] = 0;
    while (head < tail) {
        const int h = queue[head++];
        for (int d = 0; d < kDirections; ++d) {
            if (s.ray_length[h][d] == 0)
                continue;
            const int n = s.ray[h][d][0];
            if (seen[n])
                continue;
            seen[n] = true;
            s.distance[seat][n] = static_cast<std::uint8_t>(s.distance[seat][h] + 1);
            queue[tail++] = n;
        }
    }
}

// Lines run along the axis's forward direction (kDx/kDy 0, 2 and 3): their first hole is the
// one with no neighbour backwards.
void trace_lines(Star &s)
{
    const int forward[kAxes] = {0, 2, 3};
    const int backward[kAxes] = {1, 5, 4};
    for (int a = 0; a < kAxes; ++a) {
        int lines = 0;
        for (int h = 0; h < kHoles; ++h) {
            if (s.ray_length[h][backward[a]] != 0)
                continue;
            const int l = lines++;
            const int len = s.ray_length[h][forward[a]] + 1;
            s.line_length[a][l] = static_cast<std::uint8_t>(len);
            for (int i = 0; i < len; ++i) {
                const int hole = i == 0 ? h : s.ray[h][forward[a]][i - 1];
                s.line_hole[a][l][i] = static_cast<std::uint8_t>(hole);
                s.line[hole][a] = static_cast<std::uint8_t>(l);
                s.place[hole][a] = static_cast<std::uint8_t>(i);
            }
        }
    }
}

Star build()
{
    Star s{};
    number_holes(s);
    trace_rays(s);
    trace_lines(s);
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        measure_distances(s, seat);
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        // The tips beside seat's home are the targets' tips of the partners of its neighbours.
        const int left = rules::partner_seat(seat == 1 ? rules::kSeats : seat - 1);
        const int right = rules::partner_seat(seat == rules::kSeats ? 1 : seat + 1);
        for (int h = 0; h < kHoles; ++h)
            s.off_axis[seat][h] = static_cast<std::uint8_t>(
                std::abs(s.distance[left][h] - s.distance[right][h]));
        int t = 0;
        for (int h = 0; h < kHoles; ++h) {
            const int owner = rules::home_seat(s.x[h], s.y[h]);
            s.home[seat][h] = owner == seat;
            s.target[seat][h] = owner == rules::partner_seat(seat);
            if (s.target[seat][h]) {
                s.target_holes[seat][t++] = h;
                s.target_of[h] = static_cast<std::uint8_t>(seat);
            }
        }
    }
    return s;
}

}  // namespace

const Star &star()
{
    static const Star tables = build();
    return tables;
}

}  // namespace engine
