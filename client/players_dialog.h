// The Players dialog (Game > Players...): for each seat, a person or the computer at a level.
//
// One row per seat: the seat's piece, then an option menu "Seat N" with Human and each of the
// engine's levels. It opens showing the table's players; OK gives the rows to the table, for
// the game on the board and every later New Game, and hands the turn on (a seat on turn that
// became the computer's starts thinking); Cancel changes nothing. Created on first use and
// kept, like the quit question; PlayersCallback (shell.h) shows it.
#pragma once

#include <X11/Intrinsic.h>

namespace client {

// The dialog, or nullptr before Players... was first chosen.
extern Widget players_dialog;

// The option menu of a seat's row (1 to 6), and the entry of a choice in it: 0 Human, then
// 1 + the level's number (engine/level_names.h: easy, medium, hard, ...). For tests; nullptr before the dialog exists.
Widget player_choice_menu(int seat);
Widget player_choice_entry(int seat, int choice);

void players_ok_callback(Widget w, XtPointer client_data, XtPointer call_data);

// The Game menu's entries of computer play: Players... and Hint (Ctrl+H); returns Hint's.
Widget add_computer_entries(Widget game_pane);

}  // namespace client
