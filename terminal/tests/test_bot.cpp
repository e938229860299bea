// The bot mode's player without a network: the server's lines in, what it sends and whether it
// is done out. Its moves come from a chooser the test gives (the engine plays in the network
// test), so every case is exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "room/tests/greedy_player.h"
#include "rules/path.h"
#include "terminal/bot.h"
#include "testkit/server_lines.h"

namespace terminal {
namespace {

const char kInvitation1[] = "0030  1(  1  )alice@10.0.0.1,(  2  )robot@10.0.0.2,";
const char kInvitation2[] = "0030  2(  3  )carol@10.0.0.3,(  2  )robot@10.0.0.2,";

Bot::Chooser greedy()
{
    return [](const room::Room &room) {
        rules::Path path;
        bot::choose_move(room.board(), room.seat(), path);
        return path;
    };
}

// Feeds lines in turn; what the last one did.
BotStep feed(Bot &bot, const std::vector<std::string> &lines)
{
    BotStep step;
    for (const std::string &line : lines) {
        EXPECT_FALSE(step.done) << "done before " << line;
        step = bot.on_server_line(line);
    }
    return step;
}

TEST(Bot, AcceptsWhenFreeAndDeclinesWhileInARound)
{
    Bot bot("robot", "10.0.0.2", greedy());
    EXPECT_EQ(bot.login_line(), "05robot0810.0.0.2");
    BotStep step = bot.on_server_line("0010002  2");
    EXPECT_TRUE(step.sends.empty());
    EXPECT_EQ(step.log, std::vector<std::string>{"logged in as user 2; waiting for an invitation"});

    step = bot.on_server_line(kInvitation1);
    EXPECT_EQ(step.sends, std::vector<std::string>{"1040  1  21"});
    EXPECT_EQ(step.log, std::vector<std::string>{"accepted round 1 from alice@10.0.0.1"});
    // Waiting for round 1 to start, it turns round 2 down (and frees its number).
    step = bot.on_server_line(kInvitation2);
    EXPECT_EQ(step.sends, (std::vector<std::string>{"1040  2  20", "1060  2"}));
    EXPECT_EQ(step.log[0], "declined round 2 from carol@10.0.0.3: already in a round");

    // Round 1 is called off before it starts: the next invitation is accepted again.
    step = bot.on_server_line("0035Player alice@10.0.0.1 don't want to join the game!");
    EXPECT_FALSE(step.done);
    EXPECT_EQ(bot.room().phase(), room::Phase::kIdle);
    step = bot.on_server_line(kInvitation2);
    EXPECT_EQ(step.sends, std::vector<std::string>{"1040  2  21"});
    EXPECT_FALSE(step.done);
}

// A server that left a seat of a four-player invitation empty starts three players, and seat
// 2 is no seat of three: the bot leaves that round and takes the next invitation.
TEST(Bot, LeavesAStartThatCannotBePlayedAndWaitsForTheNext)
{
    Bot bot("robot", "10.0.0.2", greedy());
    BotStep step = feed(bot, {"0010003  2",
                              "0030  1(  1  )alice@10.0.0.1,(  2  )robot@10.0.0.2,"
                              "(  3  )carol@10.0.0.3,(  4  )dan@10.0.0.4,",
                              "0040  132"});
    EXPECT_EQ(step.sends, std::vector<std::string>{"10802"});
    EXPECT_EQ(step.log, std::vector<std::string>{"round 1 cannot be played (3 players have no "
                                                 "seat 2): left it; waiting for an invitation"});
    EXPECT_FALSE(step.done);
    EXPECT_TRUE(bot.on_server_line("00501").sends.empty());
    step = bot.on_server_line(kInvitation2);
    EXPECT_EQ(step.sends, std::vector<std::string>{"1040  2  21"});
}

TEST(Bot, PlaysItsSeatOnItsTurnOnly)
{
    Bot bot("robot", "10.0.0.2", greedy());
    BotStep step = feed(bot, {"0010002  2", kInvitation1, "0040  124", "00501"});
    EXPECT_TRUE(step.sends.empty()) << "moved on seat 1's turn";
    EXPECT_EQ(bot.room().seat(), 4);

    step = feed(bot, {"006012,2 12,4", "", "00504"});
    ASSERT_EQ(step.sends.size(), 2u);
    ASSERT_EQ(step.sends[0].substr(0, 7), "1050  1");
    rules::Path path;
    std::string error;
    ASSERT_TRUE(protocol::parse_move(step.sends[0].substr(7), path, error)) << error;
    int board[rules::kCells];
    rules::initialize(board, 2);
    rules::apply_path(board, 1, {{12, 2}, {12, 4}});
    EXPECT_TRUE(rules::check_path(board, 4, path, error)) << step.sends[0] << ": " << error;
    EXPECT_EQ(step.sends[1], "1055  140");
    EXPECT_EQ(step.log, std::vector<std::string>{"seat 4 moves " + step.sends[0].substr(7)});
    EXPECT_FALSE(step.done);
}

// Seat 4 of a two-player round, one step from home: nine pieces in the top triangle, the
// tenth at 8,4 beside the empty 9,3; seat 1 fills the bottom triangle.
void one_step_from_home(int board[rules::kCells])
{
    rules::initialize(board, 2);
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (board[rules::cell_index(x, y)] > 0)
                board[rules::cell_index(x, y)] = 5 - board[rules::cell_index(x, y)];
    board[rules::cell_index(9, 3)] = rules::kEmpty;
    board[rules::cell_index(8, 4)] = 4;
    board[rules::cell_index(13, 13)] = rules::kEmpty;  // seat 1 keeps nine pieces there
}

TEST(Bot, IsDoneOnceItsRoundIsOver)
{
    struct Row {
        const char *name;
        rules::Path chosen;
        std::vector<std::string> lines;  // after the round has started, seat 4 of round 1
        std::vector<std::string> sends;  // what the last line made it send
        int status;
        const char *last_log;
    };
    const Row rows[] = {
        {"its seat finishes", {{8, 4}, {9, 3}}, {"00504"},
         {"1050  18,4 9,3", "1055  141"}, 0, "all pieces home: round 1 is over"},
        {"the other player leaves", {}, {"00801"},
         {"1500robot ended round 1", "1060  1"}, 0, "nobody else plays in round 1: ended it"},
        {"the other player finishes", {}, {"00501", "006012,12 13,13"},
         {"1500robot ended round 1", "1060  1"}, 0, "nobody else plays in round 1: ended it"},
        {"no legal move", {}, {"00504"}, {"10804"}, 0, "no legal move: left round 1"},
        {"another player ends the round", {}, {"1500" + protocol::ended_round_text("alice", 1)},
         {}, 0, "round 1 was ended by another player"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const rules::Path chosen = row.chosen;
        Bot bot("robot", "10.0.0.2", [chosen](const room::Room &) { return chosen; });
        feed(bot, {"0010002  2", kInvitation1, "0040  124"});
        int board[rules::kCells];
        one_step_from_home(board);
        board[rules::cell_index(12, 12)] = 1;  // the piece seat 1 finishes with
        board[rules::cell_index(13, 13)] = rules::kEmpty;
        bot.set_board_for_test(board);
        const BotStep step = feed(bot, row.lines);
        EXPECT_EQ(step.sends, row.sends);
        EXPECT_TRUE(step.done);
        EXPECT_EQ(step.status, row.status);
        ASSERT_FALSE(step.log.empty());
        EXPECT_EQ(step.log.back(), row.last_log);
    }
}

// A round gone quiet (its host ended it and stays on line, listed playing): the bot says so at
// each look, and leaves once it has been quiet for its patience; a start that never comes is
// declined, and the bot waits for the next invitation.
TEST(Bot, LeavesARoundThatStaysQuiet)
{
    const std::vector<std::string> listing = {"0010002  2", "0020001  playing  alice@10.0.0.1",
                                              "0020002  playing  robot@10.0.0.2"};
    Bot bot("robot", "10.0.0.2", greedy());
    bot.set_patience(1000, 2000);
    feed(bot, {"0010002  2", kInvitation1, "0040  124", "00501"});
    EXPECT_TRUE(bot.tick(0).sends.empty());
    EXPECT_EQ(bot.tick(1000).sends, (std::vector<std::string>{"1010", "1020"}));
    BotStep step = feed(bot, listing);
    EXPECT_FALSE(step.done);
    EXPECT_EQ(step.log.back(),
              "nothing has come from round 1 for 1 s; the server still lists its players");
    EXPECT_EQ(bot.tick(2000).sends, (std::vector<std::string>{"1010", "1020"}));
    step = feed(bot, listing);
    EXPECT_EQ(step.sends, std::vector<std::string>{"10804"});
    EXPECT_TRUE(step.done);
    EXPECT_EQ(step.status, 0);
    EXPECT_EQ(step.log.back(), "nothing came from round 1 for 2 s: left it");

    Bot waiting("robot", "10.0.0.2", greedy());
    waiting.set_patience(1000, 1000);
    feed(waiting, {"0010002  2", kInvitation1});
    waiting.tick(0);
    waiting.tick(1000);
    step = feed(waiting, listing);
    EXPECT_EQ(step.sends, (std::vector<std::string>{"1040  1  20", "1060  1"}));
    EXPECT_FALSE(step.done);
    EXPECT_EQ(step.log.back(), "round 1 did not start in 1 s: declined it; waiting for an invitation");
    EXPECT_EQ(waiting.on_server_line(kInvitation2).sends, std::vector<std::string>{"1040  2  21"});
}

TEST(Bot, GivesUpWhenTheServerIsFull)
{
    Bot bot("robot", "10.0.0.2", greedy());
    const BotStep step = bot.on_server_line("0010099  0");
    EXPECT_TRUE(step.done);
    EXPECT_EQ(step.status, 1);
    EXPECT_EQ(step.log, std::vector<std::string>{"the server is full"});
}

// Its connection lost, the bot asks for a new one, gets its seat back with the round's
// state and plays on from there on its turn; a seat that cannot be got back ends it. The
// round's end told by the extension (0168) ends it at once.
TEST(Bot, GetsItsSeatBackAfterALostConnectionAndPlaysOn)
{
    const std::string token = "abcdefabcdefabcdefabcdefabcdef00";
    Bot bot("robot", "10.0.0.2", greedy());
    bot.use_extension();
    feed(bot, {"0010002  2", testkit::opted_in(), "0010002  2", kInvitation1, "0040  124",
               testkit::seat_token(1, 4, token), "00501"});
    BotStep step = bot.connection_lost(0);
    EXPECT_FALSE(step.done);
    EXPECT_EQ(step.log, std::vector<std::string>{
                            "connection lost; reconnecting to get seat 4 of round 1 back"});
    EXPECT_TRUE(bot.tick(0).connect);
    EXPECT_EQ(bot.reconnected().sends, std::vector<std::string>{bot.login_line()});
    EXPECT_EQ(feed(bot, {"0010002  5", testkit::opted_in()}).sends,
              std::vector<std::string>{"1110 " + token});
    step = feed(bot, {"0010002  5"});
    std::vector<std::string> state = testkit::round_state(
        1, 2, 4, 4, {{1, "playing", 1, "alice@10.0.0.1"}, {4, "playing", 5, "robot@10.0.0.2"}},
        {{1, "11,3 10,4"}});
    step = feed(bot, state);
    EXPECT_FALSE(step.done);
    ASSERT_EQ(step.sends.size(), 2u) << "it moves on its turn";
    EXPECT_EQ(step.sends[0].substr(0, 7), "1050  1");
    EXPECT_EQ(step.sends[1], "1055  140");
    EXPECT_EQ(step.log[0], "back in round 1 at seat 4 after 1 moves");

    step = bot.on_server_line("0168 1");
    EXPECT_TRUE(step.done);
    EXPECT_EQ(step.status, 0);

    Bot refused("robot", "10.0.0.2", greedy());
    refused.use_extension();
    feed(refused, {"0010002  2", testkit::opted_in(), "0010002  2", kInvitation1, "0040  124",
                   testkit::seat_token(1, 4, token), "00501"});
    refused.connection_lost(0);
    refused.tick(0);
    refused.reconnected();
    step = feed(refused, {"0010002  5", testkit::opted_in(), "0010002  5", "0190 1110 refused"});
    EXPECT_TRUE(step.done);
    EXPECT_EQ(step.status, 1);
}

}  // namespace
}  // namespace terminal
