// Saved games at the desktop: Game > Open and Game > Save with the toolkit's file selection
// dialogs, and a game named on the command line. Failures are told in the message dialog
// (messages.h) and leave the game here as it was. The callbacks are declared in shell.h.
#pragma once

#include <string>

namespace client {

// Opens the saved game in path, or shows why it cannot be opened.
void open_game_file(const std::string &path);

// Saves the game here in path, or shows why it could not be saved.
void save_game_file(const std::string &path);

}  // namespace client
