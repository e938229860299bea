// The game on the board and its move entry as pure code: presses in, drawing operations out.
//
// A Game is the whole state of a local game: the board, whose turn it is, the finish flags and
// the path of the move being entered. press() takes one press on a cell (any column and row,
// also outside the grid), changes the game and reports, in one Outcome, what happened and the
// drawing operations that show it, in the order the board must be drawn. new_game() sets a
// game up the same way, and make_move() carries out a whole move that comes from elsewhere (a
// computer seat, the network). Nothing here draws: the view carries the operations out, one
// after the other; each is complete in itself (an erased cell says which piece to redraw), so
// a view needs no other state and may pause between them, as between the legs of a move.
//
// Where a piece can go: with show_destinations on, selecting a piece also marks every hole it
// can reach with one legal move (rules/legal_moves.h), except the cells of the path being
// entered. A press on a marked hole makes the whole move to that hole at once, a step or a
// chain alike (so a chain is entered by pressing where it ends): along the path entered so far
// when the hole carries it on, else along the legal path the marks were found with, a
// shortest one. Holes that are not marked, cutting the path back and pressing its last cell
// again do what they always did. With the option off (the default) nothing is marked and every
// operation is as it always was.
//
// Path invariants, kept by press(): the first cell holds a piece of local_player_no; the
// others are distinct empty holes; each is one leg from the one before, judged with the
// starting cell counted as empty; either every leg is a jump, or the path has two cells and
// its one leg is a step; at most kMaxPathCells cells. Start reading at press().
#pragma once

#include <string>
#include <vector>

#include "rules/path.h"

namespace play {

using rules::Cell;
using rules::Path;

struct Game {
    int board[rules::kCells] = {};      // all 0 until the first New Game
    int current_player_no = 1;   // seat to move; -1 with no game set up, 0 once all finished
    int local_player_no = 1;     // seat allowed to act at this screen
    int total_no_of_player = 0;  // 2, 3, 4 or 6 in a game
    int win[rules::kSeats + 1] = {};  // finish flags by seat
    Path path;                   // the move being entered; empty when nothing is selected
    bool show_destinations = false;  // mark where the selected piece can go
    std::vector<Path> destinations;  // while marked: the legal moves of the selected piece
};

// One drawing operation on the board window. A Game is a plain value: a copy taken before a
// move is all an undo needs, and a move's kMove operations are its legs, one by one.
struct Op {
    enum Kind {
        kErase,   // restore the cell's square (piece, frame, number gone), then draw the piece
                  // of seat `value` (nothing when it is no seat)
        kFrame,   // the selection frame on the cell
        kNumber,  // step number `value` on the cell (a view without that picture draws nothing)
        kPut,     // the piece of seat `value` on the cell
        kRemove,  // erase the cell's square: the piece there is gone
        kMove,    // the piece of seat `value` hops from `cell` to `to`: kRemove there, kPut here
        kTurn,    // the turn picture of seat `value`
        kMark,    // the mark of a hole the selected piece can reach
        // The marks that outlast the move entry's (overlay.h): the two first say what they
        // show, and an Overlay turns them into the two last, which draw them.
        kLastMove,    // the last move went from `cell` to `to` (a cell outside the grid: none)
        kCursor,      // the keyboard's cursor stands on `cell` (`value` 1) or is hidden (0)
        kRing,        // the last move's ring on the cell
        kCursorMark,  // the keyboard's cursor on the cell
    };
    Kind kind;
    Cell cell;
    Cell to;        // kMove only
    int value = 0;  // kErase: the code on the cell; kNumber: n; kPut, kMove, kTurn: the seat
};
using Ops = std::vector<Op>;

// What a press or a set-up did to the game, besides the drawing.
enum class Result {
    kIgnored,    // turn guard, or an empty hole with nothing selected: nothing changed
    kSelected,   // the path is now the pressed piece alone
    kCancelled,  // the path was emptied
    kCutBack,    // the path was cut back to the pressed earlier cell
    kAdded,      // the pressed hole was added to the path
    kShown,      // show_path: the path is now the one given
    kRefused,    // an illegal or a 30th hole, or a path given that is no legal move: nothing
                 // changed
    kMoved,      // the move was made and the turn handed on
    kNewGame,    // a New Game with a valid count
    kNoGame,     // a New Game with any other count
    kRestored,   // set_position: the game is now the position given
};

struct Outcome {
    Result result = Result::kIgnored;
    Ops ops;
    // kMoved: the path moved along, the seat that moved, whether it finished with this move,
    // and the seat to move now (0 when every seat has finished).
    Path moved;
    int mover = 0;
    bool finished = false;
    int next = 0;
};

// One press on cell (column, row).
Outcome press(Game &game, int column, int row);

// New Game with the count the user gave: any count but 2, 3, 4 or 6 leaves no game.
Outcome new_game(Game &game, int player_count);

// The seat on turn makes a whole move given from outside; the path being entered, if any, is
// abandoned. Refused (nothing changes) unless check_path accepts it for that seat.
Outcome make_move(Game &game, const Path &path);

// Shows path as the move being entered, the way a person enters it (a computer seat's move
// before it is made, a hint): the old marks go, the step numbers and the frame on the last
// cell come. Refused (nothing changes) unless check_path accepts it for the seat on turn.
Outcome show_path(Game &game, const Path &path);

// Puts code on a cell as the board shows it (a prepared position): the piece standing there
// is removed, the new one drawn. The path is kept. Nothing for a cell outside the grid.
Ops set_cell(Game &game, const Cell &cell, int code);

// Turns the marks of where a piece can go on or off, drawing or erasing those of a piece that
// is selected now.
Ops set_show_destinations(Game &game, bool on);

// Makes game the position given (an earlier or later one of the same game, a saved one): the
// marks go, every cell that differs is redrawn, and the turn picture of turn_seat is shown
// (none when it is no seat). The path is emptied; show_destinations stays as game had it.
Outcome set_position(Game &game, const Game &position, int turn_seat);

// The operation that marks path as the last move (none for an empty path).
Op last_move_op(const Path &path);

// One line per operation ("erase 11,3 1", "move 1 11,3 12,4", ...), for tests and traces.
std::string ops_text(const Ops &ops);

}  // namespace play
