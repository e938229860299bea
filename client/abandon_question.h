// Before a game in progress is thrown away: New Game, Open and Exit ask first when moves were
// made since the game was last saved or opened (play/save_point.h): Save, Discard or Cancel.
// Save opens the Save dialog and goes on once the game is saved; Discard goes on at once;
// Cancel (or closing the question) leaves everything as it was.
#pragma once

#include <X11/Intrinsic.h>

#include <functional>

namespace client {

// Runs go at once when nothing would be lost, else after the player's answer.
void before_abandoning(const char *action, std::function<void()> go);

// The game on the board is in a file now (saved, or just opened).
void mark_saved();
// Moves would be lost by leaving the game now.
bool game_unsaved();

// The question, for tests: nullptr before it was first asked.
Widget abandon_question();

}  // namespace client
