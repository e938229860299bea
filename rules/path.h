// Whole moves: a path of cells (the piece, then every hole it lands on), judged the way the
// desktop game judges a path of presses, and carried out.
//
// Each leg goes to check_move with the starting cell counted empty, so the moving piece never
// blocks its own way nor serves as the piece it jumps; a step is a move of its own; every
// later leg must be a jump. Landing cells must be empty holes, all different, never the
// starting cell (a press there selects the piece afresh on the desktop).
#pragma once

#include <string>
#include <vector>

#include "rules/rules.h"

namespace rules {

struct Cell {
    int x = 0;
    int y = 0;
};

inline bool operator==(const Cell &a, const Cell &b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Cell &a, const Cell &b) { return !(a == b); }

using Path = std::vector<Cell>;

// A path is the piece and up to 28 landing holes, as on the desktop board.
constexpr int kMaxPathCells = 29;

// "x,y" for one cell, as moves are written and as messages name cells.
std::string cell_text(const Cell &cell);

// True when seat may make this move on board; otherwise error says why. Reads only cells
// inside the grid whatever path it is given.
bool check_path(const int board[kCells], int seat, const Path &path, std::string &error);

// Carries a checked move out: the start becomes empty, the last cell holds the seat.
void apply_path(int board[kCells], int seat, const Path &path);

}  // namespace rules
