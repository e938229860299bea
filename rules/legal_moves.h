// The legal moves of a piece and of a seat: every hole a piece can reach with one whole move,
// each once, with one path to it that check_path accepts.
//
// A move is a single step to a neighbouring hole, or a chain of long jumps: over one piece at
// any distance along a line, landing at the same distance beyond, every cell between empty.
// The piece's own starting cell counts as empty once the move is under way, and a chain never
// lands on a hole twice nor on its starting cell. Chains are found breadth first, so each path
// is a shortest chain to its hole; a hole that only a chain of more than kMaxPathCells cells
// reaches is no legal move (the desktop path holds no more). Jumps move a piece an even
// number of holes along a line, so a chain never lands on a hole one step away.
//
// Meant for hints, reachable-hole marks and as the reference a faster generator is tested
// against; it allocates its paths and is not built for speed.
#pragma once

#include <vector>

#include "rules/path.h"

namespace rules {

// The moves of whatever piece stands on `piece` (none for a cell outside the grid or without
// a piece): the steps first, in a fixed order of directions, then the chain ends in the order
// the breadth-first search meets them.
std::vector<Path> legal_moves_of_piece(const int board[kCells], const Cell &piece);

// The moves of every piece of seat, piece by piece in cell order (column by column).
std::vector<Path> legal_moves_of_seat(const int board[kCells], int seat);

}  // namespace rules
