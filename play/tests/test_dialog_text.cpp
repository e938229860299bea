// The New Game dialog's count and its words, and the name a game is saved under.
#include "play/dialog_text.h"

#include <gtest/gtest.h>

namespace play {
namespace {

TEST(DialogText, TheCountIsTheLeadingNumber)
{
    // The same text goes to both functions, so a row ties the number to its message, and an empty
    // problem means that the count can be played. Zero comes with two messages: "0" is a typed
    // number without a game, while "four" and "- 3" have no leading number, so the message cannot
    // be chosen from the count alone.
    struct Row {
        const char *text;
        int count;
        const char *problem;
    } rows[] = {
        {"2", 2, ""},
        {" 6 players", 6, ""},
        {"3.9", 3, ""},
        {"+4", 4, ""},
        {"5", 5, "There is no game for 5 players: choose 2, 3, 4 or 6."},
        {"1", 1, "There is no game for 1 player: choose 2, 3, 4 or 6."},
        {"-2", -2, "There is no game for -2 players: choose 2, 3, 4 or 6."},
        {"", 0, "Type the number of players: 2, 3, 4 or 6."},
        {"four", 0, "Type the number of players: 2, 3, 4 or 6."},
        {"- 3", 0, "Type the number of players: 2, 3, 4 or 6."},
        {"99999999999999999999", 2147483647,
         "There is no game for 2147483647 players: choose 2, 3, 4 or 6."},
        {"-99999999999", -2147483647 - 1,
         "There is no game for -2147483648 players: choose 2, 3, 4 or 6."},
        {"\t\n 2", 2, ""},
        {"2abc", 2, ""},
        {"7", 7, "There is no game for 7 players: choose 2, 3, 4 or 6."},
        {"0", 0, "There is no game for 0 players: choose 2, 3, 4 or 6."},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(player_count_from_text(row.text), row.count) << '"' << row.text << '"';
        EXPECT_EQ(player_count_problem(row.text), row.problem) << '"' << row.text << '"';
    }
    EXPECT_EQ(player_count_from_text(nullptr), 0);
    // For null some message is required, but its words are left open.
    EXPECT_NE(player_count_problem(nullptr), "");
}

TEST(DialogText, SavedGamesGetTheirEnding)
{
    // The ending is added when the part after the last slash has no dot beyond its first
    // character: old.games/sunday gets it, game.txt does not. With nothing after the slash, as in
    // dir/, the text stays as given.
    struct Row {
        const char *given, *saved;
    } rows[] = {
        {"game", "game.starhop"},
        {"/home/ann/games/Sunday", "/home/ann/games/Sunday.starhop"},
        {"game.starhop", "game.starhop"},
        {"game.txt", "game.txt"},
        {"old.games/sunday", "old.games/sunday.starhop"},
        {".hidden", ".hidden.starhop"},
        {"dir/", "dir/"},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(saved_game_name(row.given), row.saved) << row.given;
}

}  // namespace
}  // namespace play
