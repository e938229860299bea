// A round as the status line tells it: the members by name, our own seat as ours, the room's
// turn, and after the round the board it left, until the game goes on at this screen.
#include "play/round_story.h"

#include <gtest/gtest.h>

namespace play {
namespace {

TEST(RoundStory, TheMembersByNameAndTheBoardTheRoundLeft)
{
    Game game;
    new_game(game, 2);
    RoundStory story;
    std::array<std::string, rules::kSeats + 1> names;
    names[1] = "ann";
    names[4] = "bob";
    story.begin(game, 4, names);
    RoundStory::Now now;
    now.on_board = true;
    now.board = &game;
    std::string line, summary;
    bool over = true;
    now.turn = 0;
    ASSERT_TRUE(story.status(now, line, over, summary));
    EXPECT_EQ(line, "The round is about to start.");
    now.turn = 1;
    ASSERT_TRUE(story.status(now, line, over, summary));
    EXPECT_EQ(line, "ann to move.");
    EXPECT_FALSE(over);

    ASSERT_EQ(make_move(game, {{11, 3}, {12, 4}}).result, Result::kMoved);
    story.moved(1, {{11, 3}, {12, 4}});
    now.turn = 4;
    ASSERT_TRUE(story.status(now, line, over, summary));
    EXPECT_EQ(line, "ann: 11,3 to 12,4, a step. Your move (green).");
    ASSERT_EQ(make_move(game, {{11, 13}, {10, 12}}).result, Result::kMoved);
    story.moved(4, {{11, 13}, {10, 12}});
    now.turn = 1;
    ASSERT_TRUE(story.status(now, line, over, summary));
    EXPECT_EQ(line, "You: 11,13 to 10,12, a step. ann to move.");

    // The round ends; its board stays the game on the board until a move is made here.
    game.current_player_no = 0;
    now.on_board = false;
    now.turn = 0;
    ASSERT_TRUE(story.status(now, line, over, summary));
    EXPECT_TRUE(over);
    EXPECT_EQ(line, "Game over.") << "nobody finished: no order to tell";
    now.moves_since = true;
    EXPECT_FALSE(story.status(now, line, over, summary));
    now.moves_since = false;
    Game other;
    new_game(other, 2);
    other.current_player_no = 0;
    now.board = &other;
    EXPECT_FALSE(story.status(now, line, over, summary)) << "another board: not the round's";
    story.forget();
    now.board = &game;
    EXPECT_FALSE(story.status(now, line, over, summary));
}

}  // namespace
}  // namespace play
