// The table without a display: whose the board is, what the Game menu offers, undo over the
// computer's turns, and the searches of the computer seats and hints, whose answers the test
// gives back as the view's worker would (the engine itself runs in test_think below).
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "play/files.h"
#include "play/saved_game.h"
#include "play/table.h"
#include "play/tests/scripted_game.h"
#include "rules/legal_moves.h"
#include "testkit/scratch_dir.h"

namespace play {
namespace {

// Every operation the view is asked to draw, in order, as text.
std::string drawn(const Effects &effects)
{
    std::string out;
    for (const Shown &s : effects.shown)
        out += ops_text(s.marks) + ops_text(s.move);
    return out;
}

SeatPlayers computer_at(int seat)
{
    SeatPlayers players;
    players.computer[seat] = true;
    players.level[seat] = engine::Level::easy;
    return players;
}

// The first legal move of the seat to move, entered press by press and made.
Effects press_a_move(Table &table)
{
    const Game &g = table.game();
    const rules::Path move = rules::legal_moves_of_seat(g.board, g.current_player_no).front();
    for (const rules::Cell &c : move)
        table.press(c.x, c.y);
    return table.press(move.back().x, move.back().y);
}

TEST(Table, ThePressesOfAPersonMakeAMoveThatTheHistoryKeeps)
{
    Table table;
    EXPECT_EQ(drawn(table.press(11, 3)), "") << "before the first game nothing happens";
    const Effects started = table.new_game(2);
    EXPECT_NE(drawn(started).find("turn 1\n"), std::string::npos);
    EXPECT_FALSE(started.start_search) << "people at every seat: nothing thinks";
    EXPECT_EQ(drawn(table.press(9, 3)), "frame 9,3\nnumber 1 9,3\n");
    EXPECT_EQ(drawn(table.press(10, 4)), "erase 9,3 1\nnumber 1 9,3\nnumber 2 10,4\nframe 10,4\n");
    const Effects moved = table.press(10, 4);
    ASSERT_EQ(moved.shown.size(), 1u);
    EXPECT_EQ(moved.shown[0].kind, Shown::kMove) << "the legs go at the view's pace";
    EXPECT_EQ(ops_text(moved.shown[0].move),
              "erase 9,3 1\nerase 10,4 0\nmove 1 9,3 10,4\nturn 4\nlast 9,3 10,4\n");
    EXPECT_EQ(table.game().current_player_no, 4);
    ASSERT_EQ(table.history().moves_made().size(), 1u);
    const MenuState menu = table.menu();
    EXPECT_TRUE(menu.new_game && menu.open && menu.save && menu.undo);
    EXPECT_FALSE(menu.redo);
    EXPECT_NE(drawn(table.undo()).find("turn 1\n"), std::string::npos);
    EXPECT_EQ(table.game().current_player_no, 1);
    EXPECT_TRUE(table.menu().redo);
    table.redo();
    EXPECT_EQ(table.game().current_player_no, 4);
    EXPECT_TRUE(table.new_game(5).shown.size() == 1 && !table.menu().save)
        << "an invalid count leaves no game to save";
    EXPECT_FALSE(table.menu().undo);
}

// The computer's seat: a search starts when its turn comes; its answer is shown marked for the
// path pause, then made, and the next computer seat starts at once. An answer that comes for
// another position, or after the search was dropped, is never made.
TEST(Table, AComputerSeatsSearchStartsOnItsTurnAndOnlyItsAnswerIsMade)
{
    TableSettings settings;
    settings.players = computer_at(4);
    settings.path_pause_ms = 250;
    settings.computer_nodes = 1234;
    Table table(settings);
    table.new_game(2);
    EXPECT_FALSE(table.thinking()) << "seat 1, a person's, is to move";
    const Effects moved = press_a_move(table);
    ASSERT_TRUE(moved.start_search) << "seat 4's turn: it thinks";
    const Search asked = moved.search;
    EXPECT_FALSE(asked.hint);
    EXPECT_EQ(asked.seat, 4);
    EXPECT_EQ(asked.nodes, 1234);
    EXPECT_EQ(asked.level, engine::Level::easy);
    EXPECT_TRUE(std::equal(asked.board, asked.board + rules::kCells, table.game().board));
    EXPECT_TRUE(table.thinking());
    EXPECT_EQ(drawn(table.press(9, 13)), "") << "the mouse waits while the computer moves";

    EXPECT_EQ(drawn(table.searched(asked.id + 1, {{9, 13}, {8, 12}})), "")
        << "an answer to no search under way";
    const Effects made = table.searched(asked.id, {{9, 13}, {8, 12}});
    ASSERT_EQ(made.shown.size(), 1u);
    EXPECT_EQ(made.shown[0].kind, Shown::kMove);
    EXPECT_EQ(ops_text(made.shown[0].marks), "number 1 9,13\nnumber 2 8,12\nframe 8,12\n");
    EXPECT_EQ(made.shown[0].hold_ms, 250);
    EXPECT_NE(ops_text(made.shown[0].move).find("move 4 9,13 8,12\nturn 1\n"), std::string::npos);
    EXPECT_FALSE(made.start_search) << "seat 1 is a person's";
    EXPECT_FALSE(table.thinking());
    EXPECT_EQ(table.history().moves_made().size(), 2u);
    EXPECT_FALSE(table.history().human(4));

    // Undo while seat 4 thinks stops the search; its answer is dropped when it comes.
    const Effects again = press_a_move(table);
    ASSERT_TRUE(again.start_search);
    const Effects undone = table.undo();
    EXPECT_TRUE(undone.stop_search);
    EXPECT_FALSE(undone.start_search) << "back on seat 1's turn, a person's";
    EXPECT_EQ(table.game().current_player_no, 1);
    EXPECT_EQ(drawn(table.searched(again.search.id, {{9, 13}, {8, 12}})), "");
    EXPECT_EQ(table.game().current_player_no, 1);

    // An illegal answer is never made; no answer at all leaves the game standing.
    table.undo();  // back over seat 4's move and seat 1's before it: seat 1 again
    EXPECT_EQ(table.history().moves_made().size(), 0u);
    SeatPlayers both = computer_at(1);
    both.computer[4] = true;
    const Effects first = table.set_players(both);
    ASSERT_TRUE(first.start_search) << "seat 1 on turn became the computer's";
    EXPECT_EQ(drawn(table.searched(first.search.id, {{9, 3}, {9, 5}})), "");
    EXPECT_EQ(table.game().current_player_no, 1);
    EXPECT_FALSE(table.thinking());
    const Effects over = table.set_players(SeatPlayers());
    EXPECT_FALSE(over.start_search || table.thinking());
}

// A hint is the engine's move for the person on turn, shown as if entered; any press drops a
// hint that is still searched, and a stale one is never shown.
TEST(Table, AHintIsShownAsEnteredAndAPressDropsIt)
{
    Table table;
    EXPECT_FALSE(table.hint().start_search) << "no game: no hint";
    table.new_game(2);
    const Effects asked = table.hint();
    ASSERT_TRUE(asked.start_search);
    EXPECT_TRUE(asked.search.hint);
    EXPECT_EQ(asked.search.level, engine::Level::hard);
    EXPECT_FALSE(table.hint().start_search) << "the same hint is under way";
    EXPECT_EQ(drawn(table.searched(asked.search.id, {{9, 3}, {10, 4}})),
              "number 1 9,3\nnumber 2 10,4\nframe 10,4\n");
    EXPECT_NE(drawn(table.press(10, 4)).find("move 1 9,3 10,4\n"), std::string::npos)
        << "the shown hint is made like an entered path";
    const Effects second = table.hint();
    ASSERT_TRUE(second.start_search);
    const Effects pressed = table.press(9, 13);
    EXPECT_TRUE(pressed.stop_search);
    EXPECT_EQ(drawn(table.searched(second.search.id, {{9, 13}, {8, 12}})), "");
    EXPECT_EQ(table.game().path.size(), 1u) << "the piece pressed stays selected";
}

// A saved game brings its players; a prepared position begins a history of its own.
TEST(Table, AnOpenedGameBringsItsPlayersAndAPreparedBoardItsHistory)
{
    testkit::ScratchDir scratch;
    ScriptedGame s = scripted_game(3, 5, 9);
    s.history.set_human(3, false);
    std::string error;
    ASSERT_TRUE(replace_file(scratch.file("g.starhop"), saved_game_text(s.history, {{3, "hard"}}),
                             error));
    TableSettings settings;
    settings.players = computer_at(5);
    Table table(settings);
    Effects out;
    ASSERT_TRUE(table.open(scratch.file("g.starhop"), error, out)) << error;
    EXPECT_EQ(position_text(table.game()), position_text(s.game));
    EXPECT_TRUE(table.players().computer[3]);
    EXPECT_EQ(table.players().level[3], engine::Level::hard);
    EXPECT_FALSE(table.players().computer[5]) << "the file says who plays";
    EXPECT_EQ(out.start_search, table.game().current_player_no == 3);
    EXPECT_FALSE(table.open(scratch.file("none.starhop"), error, out));
    EXPECT_EQ(position_text(table.game()), position_text(s.game)) << "a failed open changes nothing";

    table.new_game(2);
    press_a_move(table);
    ASSERT_TRUE(table.menu().undo);
    EXPECT_EQ(drawn(table.place({12, 8}, 4)), "put 4 12,8\n");
    EXPECT_FALSE(table.menu().undo) << "a prepared position is a start of its own";
    EXPECT_EQ(table.history().current().board[rules::cell_index(12, 8)], 4);
}

// The worker's side: think() gives a legal move of the seat and stops when told.
TEST(Table, ThinkGivesALegalMoveAndStopsWhenTold)
{
    Table table;
    table.new_game(2);
    const Effects asked = table.hint();
    ASSERT_TRUE(asked.start_search);
    Search search = asked.search;
    search.nodes = 500;
    std::atomic<bool> stop{false};
    const rules::Path path = think(search, stop);
    std::string error;
    EXPECT_TRUE(rules::check_path(search.board, 1, path, error)) << error;
    stop = true;
    search.nodes = 2000000000;
    EXPECT_TRUE(rules::check_path(search.board, 1, think(search, stop), error)) << error;
}

}  // namespace
}  // namespace play
