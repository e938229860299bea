// The settings the program keeps between runs (play/settings.h), read when it starts and
// written when the player changes one: the Players choice, the marks, legPause, the New Game
// count, the server, port and name last connected to, and the window's size.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

namespace client {

// The settings file's resources go beneath the database the toolkit built from everything
// else (the command line, the user's X resources), which therefore wins; before the
// application shell is made, so that its size comes from there too.
void read_settings_file(Display *display);

// A setting the player chose, written to the file at once (resource as the file binds it,
// "*legPause"); a failure is told once on standard error and the program goes on.
void remember(const std::string &resource, const std::string &value);

// The window's size: noted when the window first shows, and kept for the next start when it
// is left at another size (a size given on the command line for one run is not kept).
void note_window_size(Widget shell);
void remember_window_size(Widget shell);

// Where the settings live: "" when neither XDG_CONFIG_HOME nor HOME gives a folder.
std::string settings_file();

}  // namespace client
