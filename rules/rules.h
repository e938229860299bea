// The game rules: board model, starting layout, move legs, finish test and turn order.
//
// Pure functions over plain arrays, shared by starhop, starhopd and starhop-client. Nothing
// here touches X, sockets or a global. The board is 25 columns by 17 rows of int cells stored
// column by column: cell (x, y) is element x * kRows + y. Cell codes: -1 off-board, 0 empty
// hole, 1 to 6 a piece of that seat. Finish flags are 7 ints indexed by seat; element 0 is
// nobody's. Start reading at initialize().
//
// This is the rules library's main header. Beside it: path.h (whole moves, checked and carried
// out), legal_moves.h (every landing of a piece or a seat) and board_text.h (a board as text).
#pragma once

namespace rules {

constexpr int kColumns = 25;
constexpr int kRows = 17;
constexpr int kCells = kColumns * kRows;  // 425
constexpr int kSeats = 6;
constexpr int kOffBoard = -1;
constexpr int kEmpty = 0;

// check_move results.
constexpr int kIllegal = 0;
constexpr int kJump = 1;
constexpr int kStep = 2;

inline int cell_index(int x, int y) { return x * kRows + y; }
inline bool in_grid(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }

// True for the 121 holes of the star (column + row even, inside one of the two triangles).
bool is_hole(int x, int y);

// The seat whose home triangle holds hole (x, y), or 0 for the middle and off-board cells.
int home_seat(int x, int y);

// The seat opposite: 1-4, 2-5, 3-6; 0 for anything that is no seat.
int partner_seat(int seat);

// True for a player count that makes a game: 2, 3, 4 or 6.
bool valid_player_count(int count);

// The seats in play for a count, in seat order, into seats[0..]; returns how many (0 for an
// invalid count). seats must have room for kSeats entries.
int seats_in_play(int count, int seats[kSeats]);
// True when seat is one of them (false for every seat of an invalid count).
bool seat_in_play(int count, int seat);

// Lays out a new game for 2, 3, 4 or 6 players; any other count leaves the board untouched.
void initialize(int board[kCells], int player_count);

// Judges one leg on the board: kIllegal, kJump or kStep. Reads only the board's cells, never
// the from cell, and nothing outside the grid whatever cells it is given.
int check_move(const int board[kCells], int from_x, int from_y, int to_x, int to_y);

// 1 when all ten holes of the seat's target triangle hold the seat's pieces, else 0.
int check_win(const int board[kCells], int seat);

// The seat that moves after current_seat, skipping finished seats; 0 when none is left.
// Reads only flags 0 to 6.
int next_player_no(int player_count, int current_seat, const int win[kSeats + 1]);

}  // namespace rules
