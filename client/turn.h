// The state of a local game: the board, whose turn it is, the finish flags, and the path of
// the move being entered with its marks (step numbers, and the frame on the last cell).
//
// Path invariants, kept by the move entry: entry 1 holds a piece of local_player_no; entries
// 2 onward are distinct empty holes; each is one leg from the one before, judged with the
// starting cell counted as empty; either every leg is a jump, or the path has two cells and
// its one leg is a step.
#pragma once

#include <X11/Intrinsic.h>

#include "rules/rules.h"

constexpr int kPathEntries = 30;                 // entry 0 is never used
constexpr int kMaxPathCells = kPathEntries - 1;  // the starting cell and 28 landing holes
constexpr int kTurnPictureX = 590, kTurnPictureY = 15;

extern int table[rules::kCells];         // the board, all 0 until the first New Game
extern int current_player_no;     // seat to move; -1 with no game set up, 0 once all finished
extern int local_player_no;       // seat allowed to act at this screen
extern int total_no_of_player;    // 2, 3, 4 or 6 in a game
extern int win[rules::kSeats + 1];       // finish flags by seat
extern int move_step[kPathEntries][2];  // path entries 1..current_step: (column, row)
extern int current_step;          // cells in the path, 0 when nothing is selected

// Restores every path cell's square and its piece; the path itself is kept.
void erase_marks(Widget w);
// The turn picture of seat at the top right of the board; nothing for a value that is no seat.
void show_turn_picture(Widget w, int seat);
