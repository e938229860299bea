// The view of the table (play/table.h): the program's one table, and the way in for each of
// the player's intents and the way out for each effect.
//
// A callback of the toolkit (the board's input, a menu entry, a dialog's button) finishes what
// the move presenter is still showing, hands the table its intent, and act() carries out the
// effects: what is shown goes through the move presenter in order (move_presenter.h), the
// searches run on the thinker's worker (play/thinker.h), whose pipe the main loop watches, and
// the Game menu follows the table. The board's callbacks are declared in shell.h. Start
// reading at act().
#pragma once

#include <X11/Intrinsic.h>

#include <string>

#include "play/table.h"

namespace client {

// The table. Made with the settings of start_table(); a plain table before it.
play::Table &table();

// Start-up: the table with the settings the resources give, before the widgets are made.
void start_table(const play::TableSettings &settings);
// After the widgets: the main loop watches the searches.
void watch_searches(Widget toplevel);
// Stops every search and waits for its worker: the program may end now.
void stop_searches();

// Carries out what the table answered.
void act(play::Effects effects);

// ---- the player's intents, each after whatever is still being shown ----
// A press on cell (column, row): any column and row may come, also outside the grid.
void press_cell(int column, int row);
void start_new_game(int count);
void undo_move();
void redo_move();
void show_destinations(bool on);
void choose_players(const play::SeatPlayers &players);
void ask_hint();
// Opens the saved game in path; on failure the game here stays and error says why.
bool open_game(const std::string &path, std::string &error);
bool save_game(const std::string &path, std::string &error);

}  // namespace client
