// Where the program's other windows go on the screen: beside the main window, so that the
// board never covers them and they never cover the board.
#pragma once

#include <X11/Intrinsic.h>

namespace client {

// Puts shell (a top-level or dialog shell, realised or not) at the right of the main window
// when the screen has room there, else at its left, else where the window manager would put
// it; aligned with the main window's top. A shell whose geometry a resource gives (room.geometry:
// +740+0) is left where that puts it. Call it before the shell first shows.
void place_beside_main_window(Widget shell);

}  // namespace client
