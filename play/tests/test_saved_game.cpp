// Saved games: the exact text of a small game, games that come back identical with their
// history, and every kind of file that must be refused (foreign, newer, truncated, damaged,
// garbled at random), each with its message and without reading outside the board.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/level_names.h"
#include "play/files.h"
#include "play/saved_game.h"
#include "protocol/move_text.h"
#include "play/tests/scripted_game.h"
#include "testkit/board_fixtures.h"

namespace play {
namespace {

// A two-player game after seat 1's step (9,3)-(8,4) and seat 4's step (9,13)-(8,12).
std::string two_moves_text()
{
    // Seats 1 and 4 have each moved once, so it is seat 1's turn again. Nobody is home, which
    // leaves the finished line without a seat. The tests below patch this text by searching for
    // its exact wording, so a change here can leave their patterns unmatched.
    return "starhop saved game 1\n"
           "players 2\n"
           "turn 1\n"
           "finished\n"
           "board\n" +
           testkit::board_text_with(testkit::two_player_start_text(),
                                    {{{9, 3}, '.'}, {{8, 4}, '1'}, {{9, 13}, '.'}, {{8, 12}, '4'}}) +
           "moves 2\n"
           "move 1 9,3 8,4\n"
           "move 4 9,13 8,12\n"
           "end\n";
}

// The expected text is spelled out apart from the writer. The round trips below would still pass
// if writer and reader changed in the same way; this comparison would not.
TEST(SavedGame, TheTextOfASmallGame)
{
    play::Game game;
    play::new_game(game, 2);
    History h;
    h.start(game);
    for (const rules::Path &path : {rules::Path{{9, 3}, {8, 4}}, rules::Path{{9, 13}, {8, 12}}}) {
        // make_move changes game in place and passes the turn on, so the position and the mover's
        // seat are taken from a copy made beforehand.
        const play::Game before = game;
        ASSERT_EQ(play::make_move(game, path).result, play::Result::kMoved);
        h.record(before, Move{before.current_player_no, path}, game);
    }
    // The board rows as the rules write them: a row is 25 characters, blanks included.
    std::string want = two_moves_text();
    // The empty list means no computer seats, and so no computer line between players and turn.
    EXPECT_EQ(saved_game_text(h, {}), want);
}

// Everything that makes a game: the position, the start, the moves, who is the computer.
void expect_same_game(const History &a, const History &b, const std::string &what)
{
    EXPECT_EQ(position_text(a.current()), position_text(b.current())) << what;
    EXPECT_EQ(position_text(a.start_position()), position_text(b.start_position())) << what;
    EXPECT_EQ(a.current().total_no_of_player, b.current().total_no_of_player) << what;
    EXPECT_EQ(a.turn_picture(), b.turn_picture()) << what;
    const std::vector<Move> ma = a.moves_made(), mb = b.moves_made();
    // A different count stops the comparison here, before mb is indexed past its end. An ASSERT in
    // a helper returns from the helper only; the calling test goes on.
    ASSERT_EQ(ma.size(), mb.size()) << what;
    for (size_t i = 0; i < ma.size(); ++i) {
        EXPECT_EQ(ma[i].seat, mb[i].seat) << what << ", move " << i;
        EXPECT_EQ(protocol::encode_move(ma[i].path), protocol::encode_move(mb[i].path)) << what;
    }
    // Every seat is compared, also those not in play, so reading a file must give idle seats the
    // same flag that the first history had.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        EXPECT_EQ(a.human(seat), b.human(seat)) << what << ", seat " << seat;
}

TEST(SavedGame, ReopenedGamesAreIdenticalAndUndoGoesBackThroughThem)
{
    struct Row {
        int players, moves;
        std::vector<ComputerSeat> computers;
    };
    // The rows run from a start with no moves to long games, and mix games without computers with
    // games that have one or two, so the optional computer lines are covered at several lengths.
    const Row rows[] = {
        {2, 0, {}},
        {2, 1, {{4, "hard"}}},
        {3, 25, {{3, "easy"}, {5, "medium"}}},
        {4, 60, {}},
        {6, 90, {{2, "hard"}, {6, "hard"}}},
        {2, 300, {}},
    };
    for (const Row &row : rows) {
        const std::string what = std::to_string(row.players) + " players, " +
                                 std::to_string(row.moves) + " moves";
        ScriptedGame s = scripted_game(row.players, row.moves, 17);
        // The history knows only that a seat is not a person's; the level travels in the separate
        // list. Both must name the same seats, or the comparison of the human flags after reading
        // would fail.
        for (const ComputerSeat &c : row.computers)
            s.history.set_human(c.seat, false);
        const std::string text = saved_game_text(s.history, row.computers);
        SavedGame saved;
        std::string error;
        ASSERT_TRUE(read_saved_game(text, saved, error)) << what << ": " << error << "\n" << text;
        expect_same_game(s.history, saved.history, what);
        ASSERT_EQ(saved.computers.size(), row.computers.size()) << what;
        for (size_t i = 0; i < row.computers.size(); ++i) {
            EXPECT_EQ(saved.computers[i].seat, row.computers[i].seat) << what;
            EXPECT_EQ(saved.computers[i].level, row.computers[i].level) << what;
        }
        // Writing the reopened game must give the same bytes, so saving again and again does not
        // alter a file.
        EXPECT_EQ(saved_game_text(saved.history, saved.computers), text) << what;
        // Undo in the reopened game walks back through the same positions.
        for (int seat = 1; seat <= rules::kSeats; ++seat)
            saved.history.set_human(seat, true);
        // positions holds the start at index 0 and the latest position at the end. With two
        // positions k starts at 1, a single undo is compared with positions[0], and k ends at 0.
        // All seats were made persons' first, and each undo is then expected to go back exactly
        // one position.
        size_t k = s.positions.size() - 1;
        while (saved.history.can_undo())
            EXPECT_EQ(position_text(saved.history.undo()), s.positions[--k]) << what;
        // If undo gave out too early, k would still be above 0, which the loop alone would not
        // notice.
        EXPECT_EQ(k, 0u) << what;
    }
}

// Seat 1 fills seat 4's home but for (9,13) and stands on (8,12); seat 4 fills seat 1's but
// for (11,3) and stands on (10,4): each finishes with one step.
play::Game nearly_finished()
{
    // new_game supplies the turn and the number of players. Only the board is overwritten below,
    // so seat 1 is still the first to move.
    play::Game game;
    play::new_game(game, 2);
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            const int home = rules::home_seat(x, y);
            // The order of the cases matters: home cells are holes too, so the homes are tested
            // before is_hole. The two exempted cells, (9,13) and (11,3), fall through to the third
            // case and become empty holes; what is no hole gets -1.
            const int code = home == 4 && !(x == 9 && y == 13)   ? 1
                             : home == 1 && !(x == 11 && y == 3) ? 4
                             : rules::is_hole(x, y)              ? 0
                                                                 : -1;
            game.board[rules::cell_index(x, y)] = code;
        }
    // Set after the loop, which would have emptied both cells. Nine pieces in the far home and
    // this one make the ten that the reader demands of every seat.
    game.board[rules::cell_index(8, 12)] = 1;
    game.board[rules::cell_index(10, 4)] = 4;
    return game;
}

// Replaces the first occurrence only, so a pattern must be long enough to hit the intended place.
// A pattern that is not found fails the test and returns the text unchanged; otherwise a row could
// go on testing the undamaged file without anyone noticing. An empty pattern matches at 0 and
// changes nothing.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Every level the engine has is a level a saved game holds, written as its name; a name in
// another case is not one (the file is written by starhop, never by hand).
TEST(SavedGame, EveryLevelOfTheEngineIsSavedAndReadBack)
{
    // Driven by the engine's own count, so a level added there is tested here without an edit.
    for (int i = 0; i < engine::level_count(); ++i) {
        const std::string level = engine::level_name(static_cast<engine::Level>(i));
        ScriptedGame s = scripted_game(2, 3, 5);
        s.history.set_human(4, false);
        const std::string text = saved_game_text(s.history, {{4, level}});
        // The newlines on both sides demand a whole line, so a longer level name that merely
        // begins with this one would not pass.
        EXPECT_NE(text.find("\ncomputer 4 " + level + "\n"), std::string::npos) << text;
        SavedGame saved;
        std::string error;
        ASSERT_TRUE(read_saved_game(text, saved, error)) << level << ": " << error;
        ASSERT_EQ(saved.computers.size(), 1u);
        EXPECT_EQ(saved.computers[0].level, level);
        std::string upper = level;
        // The shift works for names made of the letters a to z: 'e' is 101, and 101 - 97 + 65 is
        // 69, which is 'E'.
        for (char &c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        EXPECT_FALSE(read_saved_game(replaced(text, " " + level + "\n", " " + upper + "\n"),
                                     saved, error))
            << upper;
    }
}

// The start is not the layout of New Game, so the file carries no moves to replay. The finished
// seats can only come back from the file's own finished line, checked against the board.
TEST(SavedGame, FinishedSeatsAndTheEndOfTheGameComeBack)
{
    play::Game game = nearly_finished();
    History h;
    h.start(game);
    for (const rules::Path &path : {rules::Path{{8, 12}, {9, 13}}, rules::Path{{10, 4}, {11, 3}}}) {
        const play::Game before = game;
        ASSERT_EQ(play::make_move(game, path).result, play::Result::kMoved);
        h.record(before, Move{before.current_player_no, path}, game);
        const std::string text = saved_game_text(h, {});
        SavedGame saved;
        std::string error;
        ASSERT_TRUE(read_saved_game(text, saved, error)) << error << "\n" << text;
        EXPECT_EQ(position_text(saved.history.current()), position_text(game)) << text;
    }
    EXPECT_EQ(game.current_player_no, 0);
    // With both seats home it is nobody's turn, which the file writes as turn 0. Searching for the
    // two lines as one string also checks that they stand next to each other.
    EXPECT_NE(saved_game_text(h, {}).find("turn 0\nfinished 1 4\n"), std::string::npos);
}

// A game that did not start at the layout of New Game (a position put together by hand)
// keeps its position, without moves.
TEST(SavedGame, APreparedStartIsWrittenAsItsPositionAlone)
{
    play::Game game;
    play::new_game(game, 2);
    // One piece of seat 1 is taken from its home and put down at (12,8). The count stays at ten,
    // as it must: the reader refuses a board with any other number of pieces for a seat.
    play::set_cell(game, {9, 3}, 0);
    play::set_cell(game, {12, 8}, 1);
    History h;
    h.start(game);
    const play::Game before = game;
    const rules::Path step{{12, 8}, {13, 9}};
    play::make_move(game, step);
    h.record(before, Move{1, step}, game);
    const std::string text = saved_game_text(h, {});
    // The history does hold a move, but replaying it from New Game's layout would not lead to this
    // board. The file therefore keeps the position after the step, and the reopened game has
    // nothing to undo.
    EXPECT_NE(text.find("moves 0\n"), std::string::npos) << text;
    SavedGame saved;
    std::string error;
    ASSERT_TRUE(read_saved_game(text, saved, error)) << error;
    EXPECT_EQ(position_text(saved.history.current()), position_text(game));
    EXPECT_FALSE(saved.history.can_undo());
}


// The example of the guide for people (docs/saved-games.md) opens, and starhop writes the same
// game the same way (its rows in full, where the guide leaves the blanks after them out).
TEST(SavedGame, TheGuidesExampleOpensAndIsWrittenTheSameWay)
{
    std::string guide, error;
    ASSERT_TRUE(read_small_file(STARHOP_SAVED_GAME_GUIDE, 1 << 16, guide, error)) << error;
    // If the heading is missing, the inner find gives npos, and a search from npos finds nothing
    // either, so the one check below covers both. The opening fence must be three backticks
    // directly followed by a newline.
    const size_t from = guide.find("```\n", guide.find("## An example"));
    ASSERT_NE(from, std::string::npos) << "no example in the guide";
    const size_t to = guide.find("```", from + 4);
    ASSERT_NE(to, std::string::npos);
    // The fence and its newline are 4 characters. With from at 100 and to at 150, the example
    // starts at 104 and is 46 long, ending with the newline before the closing fence.
    const std::string example = guide.substr(from + 4, to - from - 4);
    SavedGame saved;
    ASSERT_TRUE(read_saved_game(example, saved, error)) << error;
    ASSERT_EQ(saved.computers.size(), 1u);
    EXPECT_EQ(saved.computers[0].seat, 4);
    EXPECT_EQ(saved.computers[0].level, "hard");
    EXPECT_EQ(saved.history.moves_made().size(), 2u);
    EXPECT_FALSE(saved.history.human(4));
    std::string written = saved_game_text(saved.history, saved.computers), trimmed;
    // Strips the trailing blanks of each line. For a line of blanks only, find_last_not_of gives
    // npos, and npos + 1 is 0, so the whole line is erased. The saved text ends with a newline,
    // which lets find succeed for the last line and brings at to the size.
    for (size_t at = 0; at < written.size();) {
        const size_t end = written.find('\n', at);
        std::string line = written.substr(at, end - at);
        line.erase(line.find_last_not_of(' ') + 1);
        trimmed += line + "\n";
        at = end + 1;
    }
    EXPECT_EQ(trimmed, example);
}

TEST(SavedGame, FilesThatAreRefusedAndWhy)
{
    const std::string good = two_moves_text();
    // The position of the file after its two moves, stated with no moves at all.
    const std::string position = replaced(replaced(good, "moves 2\nmove 1 9,3 8,4\nmove 4 9,13 8,12\n",
                                                   "moves 0\n"), "", "");
    struct Row {
        const char *name;
        std::string text;
        // Looked for inside the message, so it may be just the part that matters.
        const char *error;  // what the message must say
    };
    const Row rows[] = {
        {"an empty file", "", "it is not a starhop saved game"},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "it is not a starhop saved game"},
        {"a text of another program", "[Desktop Entry]\nName=starhop\n",
         "it is not a starhop saved game"},
        {"a newer format", replaced(good, "saved game 1", "saved game 2"),
         "it was saved by a newer starhop (saved game format 2); this one reads format 1"},
        {"format 0", replaced(good, "saved game 1", "saved game 0"), "line 1: there is no saved game format 0"},
        {"a version that is no number", replaced(good, "saved game 1", "saved game x"),
         "line 1: the format's version is not a number"},
        {"five players", replaced(good, "players 2", "players 5"), "line 2: a game has 2, 3, 4 or 6"},
        {"a computer level of a newer starhop", replaced(good, "players 2\n", "players 2\ncomputer 4 grandmaster\n"),
         "seat 4 is played by the computer at the level 'grandmaster', which this starhop does "
         "not know: the game needs a newer starhop"},
        {"a computer seat not in play", replaced(good, "players 2\n", "players 2\ncomputer 3 easy\n"),
         "line 3: a computer line names a seat in play and a level"},
        {"a computer seat twice", replaced(good, "players 2\n", "players 2\ncomputer 4 easy\ncomputer 4 hard\n"),
         "line 4: seat 4 is named twice"},
        {"a line of a newer format", replaced(good, "turn 1\n", "clock 300\nturn 1\n"),
         "line 3: 'computer' or 'turn' was expected, not 'clock 300'"},
        {"a turn of a seat not in play", replaced(good, "turn 1", "turn 2"), "line 3: the turn is a seat in play"},
        {"a turn far out of range", replaced(good, "turn 1", "turn 999999"), "line 3: the turn is a seat in play"},
        {"a negative turn", replaced(good, "turn 1", "turn -1"), "line 3: the turn is a seat in play"},
        {"the wrong seat's turn", replaced(good, "turn 1", "turn 4"),
         "line 25: the moves lead to another seat's turn than the file names"},
        {"a finished seat not in play", replaced(good, "finished\n", "finished 7\n"), "line 4: '7' is no seat in play"},
        {"a finish the moves do not give", replaced(good, "finished\n", "finished 4\n"),
         "line 25: the moves lead to other finished seats than the file names"},
        {"a piece off the star", replaced(good, "\n  . . . .", "\n1 . . . ."), "line 12: column 0 is off the star"},
        {"a row too long", replaced(good, "  . . . . . . . . . . .  \n", "  . . . . . . . . . . . . \n"),
         "line 12: a row of the board has 25 columns"},
        {"a hole with a letter", replaced(good, "          1 1 1          \n", "          1 x 1          \n"),
         "line 8: column 12 is a hole: it holds '.' or the digit of a seat in play"},
        {"a piece of a seat not in play", replaced(good, ". . . . 4 . . . . . . . .\n", ". . . . 4 . 2 . . . . . .\n"),
         "line 18: column 12 is a hole: it holds '.' or the digit of a seat in play"},
        {"eleven pieces", replaced(good, ". . . . 4 . . . . . . . .\n", ". . . . 4 . 4 . . . . . .\n"),
         "line 22: the board holds 11 pieces of seat 4; every seat has 10"},
        {"a board that is not where the moves lead", replaced(good, ". . . . 1 . . .", ". . 1 . . . . ."),
         "line 25: the moves lead to another board than the one the file shows"},
        {"an illegal move", replaced(good, "move 4 9,13 8,12", "move 4 9,13 8,10"),
         "line 25: no step or jump leads from 9,13 to 8,10"},
        {"a move of the wrong seat", replaced(good, "move 4 9,13", "move 1 9,13"),
         "line 25: seat 1 moves, but it is seat 4's turn"},
        {"a move off the grid", replaced(good, "move 4 9,13 8,12", "move 4 9,13 99,12"),
         "line 25: cell 99,12 is off the board"},
        {"a move of one cell", replaced(good, "move 4 9,13 8,12", "move 4 9,13"), "line 25: a move needs the piece and at least one hole to land on"},
        {"a move with no seat", replaced(good, "move 4 9,13 8,12", "move"), "line 25: a move begins with its seat"},
        {"more moves than a game has", replaced(good, "moves 2", "moves 10001"), "line 23: a game has 0 to 10000 moves"},
        {"fewer moves than announced", replaced(good, "moves 2", "moves 3"), "line 26: 'move' was expected, not 'end'"},
        {"something after the end", good + "move 1 8,4 9,3\n", "line 27: nothing follows the end of the game"},
        {"a zero byte", replaced(good, "finished", std::string("fini\0hed", 8)), "it is damaged: it holds a zero byte"},
        {"too large", good + std::string(kMaxSavedGameBytes, '\n'), "it is far too large"},
        {"a position whose finish flag the board denies", replaced(position, "finished\n", "finished 1\n"),
         "line 23: seat 1's finish does not agree with the board"},
    };
    for (const Row &row : rows) {
        SavedGame saved;
        saved.computers.push_back({4, "easy"});  // left as it was on failure
        std::string error;
        EXPECT_FALSE(read_saved_game(row.text, saved, error)) << row.name;
        EXPECT_NE(error.find(row.error), std::string::npos)
            << row.name << ": the message is \"" << error << "\"";
        // The computer seat put in beforehand must survive the refusal, and the history must stay
        // empty: a failed read hands over no half-read game.
        EXPECT_EQ(saved.computers.size(), 1u) << row.name;
        EXPECT_FALSE(saved.history.has_game()) << row.name;
    }
    // And the position itself, and the good file with Windows line ends, are games.
    for (const std::string &text : {position, replaced(replaced(good, "\n", "\r\n"), "", "")}) {
        SavedGame saved;
        std::string error;
        EXPECT_TRUE(read_saved_game(text, saved, error)) << error;
    }
}

// Every cut of a good file before its end is refused; no cut may read beyond the text.
TEST(SavedGame, EveryTruncationIsRefused)
{
    ScriptedGame s = scripted_game(3, 12, 9);
    const std::string text = saved_game_text(s.history, {{5, "medium"}});
    size_t cut_short = 0;
    // The longest cut tried here lacks the last two characters. For a text of 100 characters the
    // lengths are 0 to 98; length 99, without just the final newline, is a good file and is
    // checked after the loop.
    for (size_t length = 0; length + 1 < text.size(); ++length) {
        SavedGame saved;
        std::string error;
        ASSERT_FALSE(read_saved_game(text.substr(0, length), saved, error)) << "cut at " << length;
        // Adds 1 for each cut with this message. Other cuts may be refused for another reason,
        // such as a broken word, so only the number is checked.
        cut_short += error.find("it ends too early: the file has been cut short") != std::string::npos;
    }
    // Cut at the end of a line, a file simply stops: those say so.
    EXPECT_GT(cut_short, 40u);
    SavedGame saved;
    std::string error;
    EXPECT_TRUE(read_saved_game(text.substr(0, text.size() - 1), saved, error))
        << "only the last newline missing: " << error;
}

// Random damage to good files and random text: every file is refused with a message or read
// as a game that holds together; the sanitizers watch every read.
TEST(SavedGame, GarbledFilesAreRefusedOrHoldTogether)
{
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 rng(23);
    // Made of the letters, digits and separators of the format, plus a tab and a byte outside
    // ASCII, so that much of the damage looks nearly right and gets past the first checks.
    const std::string alphabet = " .123456789,\n\r-movefinishedturnboardplayerscomputerhard\t\xff";
    long refused = 0, read = 0;
    for (int round = 0; round < 3000; ++round) {
        ScriptedGame s = scripted_game(round % 2 ? 2 : 6, static_cast<int>(rng() % 20), rng());
        std::string text = saved_game_text(s.history, {});
        const int damage = 1 + static_cast<int>(rng() % 4);
        for (int d = 0; d < damage; ++d) {
            // The remainder needs a text that is not empty. Erasing can use up a very short text,
            // which is why an empty one is replaced by "x" before the next turn of the loop.
            const size_t at = rng() % text.size();
            // Four kinds of damage: one character overwritten, 1 to 8 erased, one inserted, or up
            // to 39 copied from elsewhere in the text, which can repeat whole lines. substr makes
            // its own copy, so inserting text into itself is sound.
            switch (rng() % 4) {
            case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + rng() % 8); break;
            case 2: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            default: text.insert(at, text.substr(rng() % text.size(), rng() % 40)); break;
            }
            if (text.empty())
                text = "x";
        }
        SavedGame saved;
        std::string error;
        if (!read_saved_game(text, saved, error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Damage can be harmless, for instance when a character is overwritten by itself, so a
        // successful read is no failure.
        ++read;
        // What was read is a game: its own text reads back to the same game.
        SavedGame again;
        ASSERT_TRUE(read_saved_game(saved_game_text(saved.history, saved.computers), again, error))
            << error << "\nfrom\n" << text;
        expect_same_game(saved.history, again.history, "garbled, read and written again");
    }
    // Guards the test itself: if most of the 3000 damaged files were still readable, the refusals
    // would hardly be tried.
    EXPECT_GT(refused, 2000);
    for (int round = 0; round < 500; ++round) {
        // The correct heading takes the reader past the check of the format, so the noise reaches
        // the parsing behind it.
        std::string noise = "starhop saved game 1\n";
        const size_t n = rng() % 400;
        for (size_t i = 0; i < n; ++i)
            noise += alphabet[rng() % alphabet.size()];
        SavedGame saved;
        std::string error;
        EXPECT_FALSE(read_saved_game(noise, saved, error));
    }
    // Goes into the test's result file for information; no number is demanded.
    RecordProperty("read_after_damage", static_cast<int>(read));
}

}  // namespace
}  // namespace play
