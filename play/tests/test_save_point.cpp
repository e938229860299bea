// Whether leaving the game on the board loses something: nothing before a move, after a save
// or once the game is over; a move, an undo or another game after the save does.
#include "play/save_point.h"

#include <gtest/gtest.h>

#include "play/tests/scripted_game.h"

namespace play {
namespace {

TEST(SavePoint, AGameInProgressIsUnsavedUntilItIsSavedAsItIs)
{
    SavePoint point;
    History none;
    EXPECT_FALSE(point.unsaved(none)) << "no game";
    ScriptedGame fresh = scripted_game(2, 0, 1);
    EXPECT_FALSE(point.unsaved(fresh.history)) << "nothing played yet";

    ScriptedGame game = scripted_game(3, 6, 7);
    EXPECT_TRUE(point.unsaved(game.history));
    point.mark(game.history);
    EXPECT_FALSE(point.unsaved(game.history)) << "just saved";
    game.history.undo();
    EXPECT_TRUE(point.unsaved(game.history)) << "the board is not what was saved";
    game.history.redo();
    EXPECT_FALSE(point.unsaved(game.history)) << "back to what was saved";

    // The same moves from another start are another game.
    ScriptedGame other = scripted_game(6, 6, 7);
    EXPECT_TRUE(point.unsaved(other.history));
}

TEST(SavePoint, AGameThatIsOverLosesNothing)
{
    ScriptedGame game = scripted_game(2, 3, 5);
    Game over = game.history.current();
    over.current_player_no = 0;
    game.history.record(game.history.current(), {over.current_player_no, {}}, over);
    SavePoint point;
    EXPECT_FALSE(point.unsaved(game.history));
}

}  // namespace
}  // namespace play
