// The status line under the board, and the summary at the end of a game.
//
// One label in the main window's message area tells in words whose turn it is, the last move,
// a finish it made and, at the end, the finishing order (play/status_text.h); it follows the
// picture, not the model: while a move is still being shown it keeps its words until the move
// is drawn. When the last seat finishes with a move, a small dialog that blocks nothing shows
// the finishing order with each seat's moves.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

namespace client {

// The label, made in the main window before it is realised; it becomes its message window.
Widget create_status_line(Widget main_window);

// Tells the game as the board shows it now: called after every change, it waits while a
// move is still being drawn (the presenter's end calls it again).
void refresh_status();

// What the line says now, and the summary dialog (nullptr before a game has ended); for tests.
std::string status_text();
Widget summary_dialog();

}  // namespace client
