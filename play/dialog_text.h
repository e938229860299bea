// What the New Game and Save dialogs read, with no X: the number of players at the start of a
// text, the counts that give a game and the words for one that does not, and the name a game is
// saved under.
#pragma once

#include <string>

namespace play {

// The decimal number at the start of text as the C library reads it (blanks, a sign, digits;
// 0 without digits), held to the range of an int.
int player_count_from_text(const char *text);

// The counts that give a game, for a person: "2, 3, 4 or 6".
std::string player_counts_text();

// "" when text gives a game; otherwise why not, naming the counts that do ("There is no game
// for 5 players: choose 2, 3, 4 or 6.").
std::string player_count_problem(const char *text);

// The ending every saved game is listed by.
constexpr char kSavedGameExtension[] = ".starhop";

// path with kSavedGameExtension added when its last component has no extension of its own
// (no dot but a leading one); any other path as it is.
std::string saved_game_name(const std::string &path);

}  // namespace play
