// Computer seats and hints in local play: who plays each seat, the searches that run for the
// computer's seats and for a hint, and the moves they give, shown the way a person enters one.
//
// The game (local_play.h) stays the one model: a computer seat's move goes through
// rules::show_path (its step numbers and frame stand on the board for a while) and then
// rules::make_move, exactly as a person's presses would have made it. Searches run on a worker
// thread (thinker.h) that wakes the toolkit's loop through a pipe, so the window answers
// while the computer thinks. hand_on_turn() is called after everything that changes the game
// or who plays: it stops a search that no longer fits the position and starts the computer
// seat on turn. With no computer seat chosen nothing here ever runs a search, and play is
// the classic one. Start reading at hand_on_turn().
#pragma once

#include <X11/Intrinsic.h>

#include <string>

#include "client/seat_players.h"

namespace starhop {

// Who plays each seat: from the resources at start-up, then from the Players dialog.
extern SeatPlayers seat_players;


// Applies the resources of computer play (app_resources, shell.h; warnings go to stderr) and
// lets the main loop watch the searches. build_main_window() calls it once.
void init_computer_play(Widget toplevel);

// Takes the resources' values into seat_players; a value that cannot be used is replaced in
// resources by its default, with a warning line ("starhop: computerSeats: ...") in the text
// returned.
struct AppResources;
std::string apply_computer_resources(AppResources &resources);
// The level hints are searched at.
Level hint_search_level();

// The seat is in the game here and played by the computer.
bool computer_seat(int seat);
// The seat on turn is played by the computer: the mouse is not taken then.
bool computer_on_turn();

// After New Game, a move, a change of players, an undo or an opened game.
void hand_on_turn();

// The engine's move for the seat on turn, shown as if entered: step numbers and frame,
// nothing moved; the last cell pressed again makes it. Nothing on a computer's turn or with
// no game. A search under way is dropped by drop_hint() (any press on the board does it).
void show_hint();
void drop_hint();

// Stops every search and waits for its thread: the program may end now.
void stop_computer_play();

// For tests: a search is under way (for a computer seat or a hint).
bool computer_thinking();

}  // namespace starhop
