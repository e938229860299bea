// Saved games at the desktop: Game > Open and Game > Save with the toolkit's file selection
// dialogs, and a game named on the command line. Failures are told in the message dialog
// (messages.h) and leave the game here as it was; Open asks first when the game on the board
// has moves not saved (abandon_question.h). The callbacks are declared in shell.h.
#pragma once

#include <functional>
#include <string>

namespace client {

// Opens the saved game in path, or shows why it cannot be opened.
void open_game_file(const std::string &path);

// Saves the game here in path, ".starhop" added to a name without an ending, or shows why it
// could not be saved; true when it was.
bool save_game_file(const std::string &path);

// The Save dialog, and then, once the game is saved, go (dropped when the dialog is cancelled
// or the saving fails).
void save_then(std::function<void()> go);

}  // namespace client
