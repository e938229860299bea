// Local play at this screen: the model of the game (rules::Game) and the controller that feeds
// it the board's presses and draws what it answers. drawing_area_callback (shell.h) is the
// board's input callback and the only way in from the mouse.
#pragma once

#include <X11/Intrinsic.h>

#include "rules/move_entry.h"

namespace starhop {

// The game being played here: the board, the turn, the finish flags and the path entered.
extern rules::Game game;

// One press on cell (column, row); any column and row may come, also outside the grid.
void press_button_routine(Widget w, int column, int row);

}  // namespace starhop
