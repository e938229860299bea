// Which moves a round keeps for rejoins and watchers: the ones its players' boards took. A seat
// that sends a line that is no legal move before its move has it relayed as always, but a
// rejoiner's or a watcher's state is the players' board all the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "protocol/move_text.h"
#include "protocol/replies.h"
#include "room/room.h"
#include "room/state_replay.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "server/tests/extension_room.h"
#include "testkit/server_lines.h"

using namespace starhopd;

namespace {

// Lines that are no move of the seat: its players' clients refuse them.
struct FirstLines {
    const char *seat1;  // before 10,2 12,4
    const char *seat3;  // before 21,9 20,8
};

class KeptMoves : public ExtensionRoom, public testing::WithParamInterface<FirstLines> {};

std::vector<std::string> lines_of(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The state in bytes, replayed as a rejoiner at seat (0: a watcher) replays it; "" when it
// replays, else why not.
std::string replay(const std::string &bytes, int seat, room::StateReplay &state)
{
    std::string error;
    for (const std::string &line : lines_of(bytes)) {
        const protocol::Reply reply = protocol::read_reply(line);
        const protocol::ExtensionReply &e = reply.extension;
        bool ok = reply.readable;
        if (ok && reply.code == protocol::kStateBegins)
            ok = state.begin(e, 1, seat, error);
        else if (ok && reply.code == protocol::kStateSeat)
            ok = state.seat(e, error);
        else if (ok && reply.code == protocol::kStateMove)
            ok = state.move(e, error);
        else if (ok && reply.code == protocol::kStateEnd)
            ok = state.end(e, error);
        if (!ok)
            return line + ": " + (error.empty() ? "unreadable" : error);
    }
    return "";
}

}  // namespace

// Seat 1, then seat 3, each sends a line its players' clients refuse before its move. Slot 6's
// client is a real room model, fed every byte slot 6 gets.
TEST_P(KeptMoves, ALineThatIsNoLegalMoveIsRelayedButNeitherKeptNorShown)
{
    const std::string seat1_first = GetParam().seat1;
    const std::string seat3_first = GetParam().seat3;
    three_player_game();
    room::Room player("u6", "h6");
    for (const std::string &line : testkit::seated_in_round(3, 5, 1))
        player.on_server_line(line);
    log_in_extended(9);
    request(9, "1130 1\n");
    received(9);

    request(2, "1050  1" + seat1_first + "\n");
    move(2, 1, "10,2 12,4");
    request(5, "1050  1" + seat3_first + "\n");
    move(5, 3, "21,9 20,8");
    // Every line relayed as before, to the opted-in player and the classic one alike.
    const std::string relayed = "0060" + seat3_first + "\n\n006021,9 20,8\n\n00505\n";
    EXPECT_EQ(received(2), "00503\n" + relayed);  // seat 1 is not sent its own lines
    const std::string to_6 = received(6);
    EXPECT_EQ(to_6, "0060" + seat1_first + "\n\n006010,2 12,4\n\n00503\n" + relayed);
    for (const std::string &line : lines_of(to_6))
        player.on_server_line(line);
    EXPECT_EQ(received(9), "0162 1 1 10,2 12,4\n0163 1 3\n0162 1 3 21,9 20,8\n0163 1 5\n");
    EXPECT_EQ(rounds[1].move_count, 2);

    // A rejoin of seat 3 and a fresh watcher both get the two moves, which rebuild the board
    // the player's model has.
    drop(5);
    log_in_extended(7);
    request(7, "1110 " + token(2) + "\n");
    const std::string state = received(7);
    EXPECT_EQ(state, "0160 1 3 3 5 2\n"
                     "0161 1 1 playing 2 u2@h2\n"
                     "0161 1 3 playing 7 u5@h5\n"
                     "0161 1 5 playing 6 u6@h6\n"
                     "0162 1 1 10,2 12,4\n"
                     "0162 1 3 21,9 20,8\n"
                     "0169 1\n");
    room::StateReplay rejoined;
    EXPECT_EQ(replay(state, 3, rejoined), "");
    EXPECT_EQ(rules::board_text(rejoined.board()), rules::board_text(player.board()));
    log_in_extended(8);
    request(8, "1130 1\n");
    room::StateReplay watched;
    EXPECT_EQ(replay(received(8), 0, watched), "");
    EXPECT_EQ(rules::board_text(watched.board()), rules::board_text(player.board()));
}

INSTANTIATE_TEST_SUITE_P(
    FirstLines, KeptMoves,
    testing::Values(FirstLines{"12,0 13,1", "12,4 13,5"},  // onto its own piece; seat 1's piece
                    FirstLines{"10,2 10,4", "21,9 21,7"},  // no leg of a move
                    FirstLines{"not a move", ""},           // unreadable; empty
                    FirstLines{"10,2", "21,9 20,8 x"}));    // one cell; a move and a word after it

// Seat 4 reaches its target on the board but reports no finish, and the turn comes back to it:
// its next move is relayed, but the players' clients take no move of a seat that has finished,
// and neither does the round.
TEST_F(KeptMoves, NoMoveIsKeptOfASeatThatHasFinishedOnTheBoard)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    request(5, "1040  1   1\n");
    log_in_extended(9);
    request(9, "1130 1\n");
    int board[rules::kCells];
    rules::initialize(board, 2);
    int made = 0;
    const auto play = [&](int mover) {
        rules::Path path;
        ASSERT_TRUE(bot::choose_move(board, mover, path));
        rules::apply_path(board, mover, path);
        const int s = mover == 1 ? 2 : 5;
        request(s, "1050  1" + protocol::encode_move(path) + "\n");
        request(s, "1055  1" + std::to_string(mover) + "0\n");
        ++made;
    };
    // The greedy players: seat 4 is the first to finish.
    while (!rules::check_win(board, 4) && made < 400) {
        ASSERT_FALSE(rules::check_win(board, 1));
        play(made % 2 == 0 ? 1 : 4);
    }
    ASSERT_TRUE(rules::check_win(board, 4));
    play(1);
    EXPECT_EQ(rounds[1].move_count, made);
    EXPECT_EQ(rounds[1].next, 4);
    received(9);

    rules::Path path;
    ASSERT_TRUE(bot::choose_move(board, 4, path));
    const std::string after = protocol::encode_move(path);
    request(5, "1050  1" + after + "\n");
    const std::string to_2 = received(2);
    EXPECT_EQ(to_2.substr(to_2.size() - after.size() - 6), "0060" + after + "\n\n");
    EXPECT_EQ(received(9), "");
    EXPECT_EQ(rounds[1].move_count, made);
}
