// Move text: a path of board cells as it travels in a 1050 request and comes back in 0060.
//
// A cell is written "x,y" (column, row, decimal, no blanks inside); cells are separated by one
// blank: "11,3 10,4" is a step, "12,2 12,4 10,6" two jumps. The first cell holds the piece,
// every further cell is a hole it lands on. Parsing also takes runs of blanks and a trailing
// carriage return, so that a line typed by hand or relayed by the server reads the same.
#pragma once

#include <string>
#include <vector>

#include "rules/path.h"

namespace protocol {

// The cells in order, separated by single blanks.
std::string encode_move(const rules::Path &path);

// One "x,y" token inside the 25 by 17 grid; false with a reason otherwise.
bool parse_cell(const std::string &token, rules::Cell &cell, std::string &error);

// A whole move text: 2 to rules::kMaxPathCells cells inside the grid. On failure the path is left
// empty and error says what is wrong. Says nothing about the rules: see check_path.
bool parse_move(const std::string &text, rules::Path &path, std::string &error);

}  // namespace protocol
