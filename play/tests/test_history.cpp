// The history of a local game: undo and redo reach exactly every earlier and later position,
// skip the computer seats' turns, drop the redo list on a new move, and know the turn picture.
#include <gtest/gtest.h>

#include "play/history.h"
#include "play/tests/scripted_game.h"

namespace play {
namespace {

TEST(History, UndoAndRedoReturnExactlyToEveryPosition)
{
    for (int players : {2, 3, 4, 6}) {
        ScriptedGame s = scripted_game(players, 40, static_cast<unsigned>(players));
        History &h = s.history;
        ASSERT_EQ(s.positions.size(), 41u) << players;
        EXPECT_FALSE(h.can_redo());
        for (size_t k = s.positions.size() - 1; k-- > 0;) {
            ASSERT_TRUE(h.can_undo()) << players << " players, back to " << k;
            EXPECT_EQ(position_text(h.undo()), s.positions[k]) << players << " players, " << k;
            EXPECT_EQ(h.moves_made().size(), k);
        }
        EXPECT_FALSE(h.can_undo()) << "the start of the game";
        for (size_t k = 1; k < s.positions.size(); ++k) {
            ASSERT_TRUE(h.can_redo()) << players << " players, on to " << k;
            EXPECT_EQ(position_text(h.redo()), s.positions[k]) << players << " players, " << k;
        }
        EXPECT_FALSE(h.can_redo());
        EXPECT_EQ(position_text(h.current()), position_text(s.game));
    }
}

TEST(History, ANewMoveAfterAnUndoDropsWhatCouldBeRedone)
{
    ScriptedGame s = scripted_game(2, 6, 3);
    History &h = s.history;
    h.undo();
    h.undo();
    h.undo();
    ASSERT_TRUE(h.can_redo());
    play::Game game = h.current();
    const rules::Path step = rules::legal_moves_of_seat(game.board, game.current_player_no).back();
    const play::Game before = game;
    play::make_move(game, step);
    h.record(before, Move{before.current_player_no, step}, game);
    EXPECT_FALSE(h.can_redo());
    const std::vector<Move> made = h.moves_made();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made.back().path.back(), step.back());
    EXPECT_EQ(position_text(h.undo()), s.positions[3]);
    EXPECT_EQ(position_text(h.redo()), position_text(game));
}

// With seat 4 played by the computer, undo and redo pass over its turns: back to the last
// position where a person is to move, forward to the next one or to the last position.
TEST(History, ComputerTurnsArePassedOver)
{
    ScriptedGame s = scripted_game(2, 7, 5);  // seat 1 moves 1, 3, 5, 7; seat 4 moves 2, 4, 6
    History &h = s.history;
    h.set_human(4, false);
    EXPECT_FALSE(h.human(4));
    EXPECT_TRUE(h.human(1));
    // After 7 moves seat 4 is to move: undo goes back to 6 moves, where seat 1 is.
    EXPECT_EQ(position_text(h.undo()), s.positions[6]);
    EXPECT_EQ(position_text(h.undo()), s.positions[4]);
    EXPECT_EQ(position_text(h.undo()), s.positions[2]);
    EXPECT_EQ(position_text(h.undo()), s.positions[0]);
    EXPECT_FALSE(h.can_undo());
    EXPECT_EQ(position_text(h.redo()), s.positions[2]);
    EXPECT_EQ(position_text(h.redo()), s.positions[4]);
    EXPECT_EQ(position_text(h.redo()), s.positions[6]);
    EXPECT_EQ(position_text(h.redo()), s.positions[7]) << "the last position, a computer's turn";
    EXPECT_FALSE(h.can_redo());

    // Nobody plays by hand: there is no person's turn to go back to.
    h.set_human(1, false);
    EXPECT_FALSE(h.can_undo());
    h.set_human(0, false);  // no seat: ignored
    h.set_human(7, true);
    EXPECT_FALSE(h.human(0));
    EXPECT_FALSE(h.human(7));
}

TEST(History, TurnPictureIsTheSeatToMoveOrAfterTheLastFinishTheLastMover)
{
    play::Game game;
    play::new_game(game, 2);
    History h;
    EXPECT_FALSE(h.has_game());
    EXPECT_FALSE(h.can_undo());
    EXPECT_FALSE(h.can_redo());
    h.start(game);
    EXPECT_EQ(h.turn_picture(), 1);
    // The last move of a game: seat 4 finishes after seat 1 has; the game is over.
    play::Game over = game;
    over.win[1] = 1;
    over.current_player_no = over.local_player_no = 4;
    play::Game after = over;
    after.win[4] = 1;
    after.current_player_no = after.local_player_no = 0;
    h.record(over, Move{4, {{9, 13}, {8, 12}}}, after);
    EXPECT_EQ(h.turn_picture(), 4);
    EXPECT_EQ(h.undo().current_player_no, 4);
    EXPECT_EQ(h.turn_picture(), 4);
    h.redo();
    EXPECT_EQ(h.current().current_player_no, 0);
    EXPECT_EQ(h.turn_picture(), 4);
    // A position recorded before a move counts as it was when the move was made.
    EXPECT_EQ(h.start_position().win[1], 1);
    h.clear();
    EXPECT_FALSE(h.has_game());
}

TEST(History, PositionsKeepNoPathAndNoMarks)
{
    play::Game game;
    play::new_game(game, 2);
    game.show_destinations = true;
    play::press(game, 9, 3);
    ASSERT_FALSE(game.path.empty());
    ASSERT_FALSE(game.destinations.empty());
    History h;
    h.start(game);
    EXPECT_TRUE(h.current().path.empty());
    EXPECT_TRUE(h.current().destinations.empty());
}

}  // namespace
}  // namespace play
