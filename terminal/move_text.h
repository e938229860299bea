// Move text: a path of board cells as it travels in a 1050 request and comes back in 0060.
//
// A cell is written "x,y" (column, row, decimal, no blanks inside); cells are separated by one
// blank: "12,3 11,4" is a step, "12,2 12,4 10,6" two jumps. The first cell holds the piece,
// every further cell is a hole it lands on. Parsing also takes runs of blanks and a trailing
// carriage return, so that a line typed by hand or relayed by the server reads the same.
#pragma once

#include <string>
#include <vector>

struct Cell {
    int x = 0;
    int y = 0;
};

inline bool operator==(const Cell &a, const Cell &b) { return a.x == b.x && a.y == b.y; }

using Path = std::vector<Cell>;

// A path is the piece and up to 28 landing holes, as on the desktop board.
constexpr int kMaxPathCells = 29;

// "x,y" for one cell.
std::string cell_text(const Cell &cell);

// The cells in order, separated by single blanks.
std::string encode_move(const Path &path);

// One "x,y" token inside the 25 by 17 grid; false with a reason otherwise.
bool parse_cell(const std::string &token, Cell &cell, std::string &error);

// A whole move text: 2 to kMaxPathCells cells inside the grid. On failure the path is left
// empty and error says what is wrong. Says nothing about the rules: see check_path.
bool parse_move(const std::string &text, Path &path, std::string &error);
