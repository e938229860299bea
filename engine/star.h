// The star as the engine sees it: the 121 holes numbered row by row, the six rays from every
// hole, and per seat the distance of every hole to its target and which holes are its home and
// its target. Built once (thread-safe, read-only afterwards); everything else in the engine
// works on hole numbers, never on the 25 x 17 grid. Start reading at star().
#pragma once

#include <cstdint>

#include "rules/rules.h"

namespace engine {

constexpr int kHoles = 121;
constexpr int kDirections = 6;
constexpr int kMaxRay = 12;       // the longest line of the star has 13 holes
constexpr int kTriangle = 10;     // holes of a triangle, pieces of a seat
constexpr int kNoHole = -1;
constexpr int kAxes = 3;          // rows, and the two diagonals
constexpr int kMaxLines = 17;     // lines per axis

struct Star {
    int cell[kHoles];                 // rules::cell_index of each hole
    int x[kHoles];
    int y[kHoles];
    int hole[rules::kCells];          // hole number of a grid cell, kNoHole off the star
    // ray[h][d][0 .. ray_length[h][d]-1]: the holes met going from h in direction d.
    std::uint8_t ray_length[kHoles][kDirections];
    std::uint8_t ray[kHoles][kDirections][kMaxRay];
    // The same lines whole, for bit-parallel jumps: on axis a hole h is at place
    // place[h][a] of line line[h][a]; line_hole[a][l][i] is the hole at place i.
    std::uint8_t line[kHoles][kAxes];
    std::uint8_t place[kHoles][kAxes];
    std::uint8_t line_length[kAxes][kMaxLines];
    std::uint8_t line_hole[kAxes][kMaxLines][kMaxRay + 1];
    // Per seat 1..6 (row 0 unused): steps a lone piece needs from a hole to the far tip of the
    // seat's target. The ten holes nearest the tip are exactly the target triangle, so the sum
    // over a seat's pieces is smallest (20) when, and only when, the seat has finished.
    std::uint8_t distance[rules::kSeats + 1][kHoles];
    // Per seat: how much nearer a hole is to one of the two tips beside the seat's home than
    // to the other, in steps: 0 on the line from the home's tip to the target's, the middle
    // of the way across, where the lines to jump along are longest.
    std::uint8_t off_axis[rules::kSeats + 1][kHoles];
    bool target[rules::kSeats + 1][kHoles];
    bool home[rules::kSeats + 1][kHoles];
    int target_holes[rules::kSeats + 1][kTriangle];
    // The seat whose target holds the hole, 0 for the holes of the middle.
    std::uint8_t target_of[kHoles];
};

constexpr int kFinishedDistance = 0 + 2 * 1 + 3 * 2 + 4 * 3;  // 20: the full target triangle

const Star &star();

}  // namespace engine
