// Local play at this screen: the model of the game (rules::Game), its history (undo, redo,
// saving) and the controller that feeds it the board's presses, the Game menu's undo and redo
// and opened games, and draws what it answers through the move presenter.
// drawing_area_callback (shell.h) is the board's input callback and the only way in from the
// mouse.
//
// Computer seats (computer_play.h) plug in here: a seat the computer plays is not human in
// the history (undo goes back to the last person's turn), and a saved game keeps who plays.
// turn_changed() runs after every change of position: a move, New Game, undo, redo, an
// opened game.
#pragma once

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "play/history.h"
#include "play/saved_game.h"
#include "rules/move_entry.h"

namespace starhop {

// The game being played here: the board, the turn, the finish flags and the path entered.
extern rules::Game game;
// Its positions since New Game (or since the start of an opened game).
extern play::History history;

// Start-up: the options the resources give.
void start_local_play();

// One press on cell (column, row); any column and row may come, also outside the grid.
void press_button_routine(Widget w, int column, int row);

// A computer seat's move (the path of the seat on turn): made and recorded in the history;
// its drawing operations are returned.
rules::Ops make_recorded_move(const rules::Path &path);

// A New Game was set up (or refused): the history starts afresh (or holds no game).
void new_game_started();

// Undo and redo, when the history allows them (nothing otherwise).
void undo_move();
void redo_move();

// Turns the marks of where a selected piece can go on or off.
void show_destinations(bool on);

// Reads a saved game from path and makes it the game here; on failure the game here stays as
// it is and error is the message for a person.
bool open_game(const std::string &path, std::string &error);
// Writes the game here to path (replacing it as one step); on failure error says why.
bool save_game(const std::string &path, std::string &error);

// After every change of position; updates the Game menu (shell.h).
void turn_changed();

// What the Game menu offers now. While a round on the server owns the board, none of it.
struct GameMenuState {
    bool open = false, save = false, undo = false, redo = false;
};
GameMenuState game_menu_state();

}  // namespace starhop
