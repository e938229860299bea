// Judging a whole move on the board the way the desktop game judges a path of presses.
//
// Each leg goes to check_move with the starting cell counted empty, so the moving piece never
// blocks its own way nor serves as the piece it jumps; a step is a move of its own; every
// later leg must be a jump. Landing cells must be empty holes, all different, never the
// starting cell (a press there selects the piece afresh on the desktop).
#pragma once

#include <string>

#include "terminal/move_text.h"
#include "rules/rules.h"

// True when seat may make this move on board; otherwise error says why. Reads only cells
// inside the grid whatever path it is given.
bool check_path(const int board[rules::kCells], int seat, const Path &path, std::string &error);

// Carries a checked move out: the start becomes empty, the last cell holds the seat.
void apply_path(int board[rules::kCells], int seat, const Path &path);
