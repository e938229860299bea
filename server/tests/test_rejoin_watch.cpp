// The protocol's extension driven in-process: clients that opt in and ones that do not share
// rounds over in-memory connections, on a clock and with tokens of the test's own, and every
// byte each client receives is compared.
#include <gtest/gtest.h>

#include <string>

#include "server/tests/extension_room.h"

using namespace starhopd;

namespace {

class Extension : public ExtensionRoom {};

}  // namespace

TEST_F(Extension, OptingInAnswersAndLeavesWhatClassicClientsSeeAsItWas)
{
    three_player_game();
    // The extension's requests from a client that has not opted in are lines of an unknown code.
    for (const char *line : {"1110 " "00000000000000000000000000000001\n", "1120\n", "1130 1\n",
                             "1135\n"})
        request(6, line);
    EXPECT_EQ(received(2) + received(5) + received(6), "");
    move(2, 1, "10,2 12,4");
    EXPECT_EQ(received(6), "006010,2 12,4\n\n00503\n");
    EXPECT_EQ(received(5), "006010,2 12,4\n\n00503\n");
    // Opting in again is harmless; opting in mid-game gives the tokens of the seats one plays.
    request(5, "1100 1\n");
    EXPECT_EQ(received(5), "0100 1 120 0\n0140 1 3 " + token(2) + "\n");
    request(6, "1100\n");
    EXPECT_EQ(received(6), "0100 1 120 0\n0140 1 5 " + token(3) + "\n");
    request(6, "1100 x\n");  // not a version: nothing
    EXPECT_EQ(received(6), "");
}

TEST_F(Extension, DroppedPlayerRejoinsItsHeldSeatWithTheRoundsStateAndPlaysOn)
{
    three_player_game();
    move(2, 1, "10,2 12,4");
    move(5, 3, "21,9 20,8");
    received(2);
    received(6);
    drop(5);
    EXPECT_EQ(received(2), "0150 1 3 120\n");  // opted in: told at once
    EXPECT_EQ(received(6), "");                // classic: nothing while the seat is held
    EXPECT_EQ(slots[5].presence, Presence::kFree);
    move(6, 5, "3,9 4,8");
    EXPECT_EQ(received(2), "00603,9 4,8\n\n00501\n");
    move(2, 1, "12,4 13,5");  // the turn comes to the held seat 3, and waits there
    EXPECT_EQ(rounds[1].next, 3);
    received(2);
    received(6);

    log_in_extended(7);
    request(7, "1110 " + token(2) + "\n");
    EXPECT_EQ(received(7), "0160 1 3 3 3 4\n"
                           "0161 1 1 playing 2 u2@h2\n"
                           "0161 1 3 playing 7 u5@h5\n"
                           "0161 1 5 playing 6 u6@h6\n"
                           "0162 1 1 10,2 12,4\n"
                           "0162 1 3 21,9 20,8\n"
                           "0162 1 5 3,9 4,8\n"
                           "0162 1 1 12,4 13,5\n"
                           "0169 1\n");
    EXPECT_EQ(received(2), "0151 1 3\n");
    EXPECT_EQ(received(6), "");
    EXPECT_TRUE(playing_round(7, 1));
    // It plays seat 3 as before, and the round goes on to its end.
    move(7, 3, "20,8 19,7");
    EXPECT_EQ(received(2), "006020,8 19,7\n\n00505\n");
    EXPECT_EQ(received(6), "006020,8 19,7\n\n00505\n");
    request(6, "1055  151\n");
    request(2, "1055  111\n");
    request(7, "1055  131\n");
    EXPECT_EQ(received(7), "00505\n00501\n00503\n");
    request(7, "1060  1\n");
    EXPECT_EQ(received(7), "0070\n");
    EXPECT_FALSE(rounds[1].taken());
}

TEST_F(Extension, SeatNotRejoinedInItsGraceLeavesAsInTheClassicProtocol)
{
    three_player_game();
    move(2, 1, "m");
    received(2);
    received(5);
    received(6);
    drop(5);  // it is seat 3's turn
    EXPECT_EQ(received(2), "0150 1 3 120\n");
    pass(119 * 1000);
    EXPECT_EQ(received(2) + received(6), "");
    pass(1000);
    EXPECT_EQ(received(2), "00803\n00505\n");
    EXPECT_EQ(received(6), "00803\n00505\n");
    log_in_extended(7);
    request(7, "1110 " + token(2) + "\n");
    EXPECT_EQ(received(7), "0190 1110 refused\n");
    EXPECT_EQ(received(2) + received(6), "");
    EXPECT_EQ(rounds[1].read(3).finish, 1);
}

TEST_F(Extension, WithNoGraceOrForAClassicPlayerALostConnectionLeavesAtOnce)
{
    extension_settings().grace_ms = 0;
    three_player_game();
    drop(5);
    EXPECT_EQ(received(2), "00803\n");
    EXPECT_EQ(received(6), "00803\n");
    extension_settings().grace_ms = 120 * 1000;
    drop(6);  // classic: no token, nothing to hold
    EXPECT_EQ(received(2), "00805\n");
}

TEST_F(Extension, WrongTokensAreRefusedAloneAndSlowDownTheirAddress)
{
    extension_settings().grace_ms = 1000 * 1000;  // longer than the pauses below
    three_player_game();
    drop(5);
    received(2);
    log_in_extended(7);
    const std::string right = "1110 " + token(2) + "\n";
    for (const std::string &wrong : {"1110 " + token(9) + "\n", std::string("1110 nonsense\n"),
                                     "1110 " + token(1) + "x\n"}) {
        pass(64 * 1000);  // past any pause
        request(7, wrong);
        EXPECT_EQ(received(7), "0190 1110 refused\n") << wrong;
        EXPECT_EQ(received(2) + received(6), "") << wrong;
    }
    // Right, but the address has just sent wrong ones: refused unchecked for a while.
    request(7, right);
    EXPECT_EQ(received(7), "0190 1110 refused\n");
    EXPECT_TRUE(away(1, 3));
    pass(3999);
    request(7, right);
    EXPECT_EQ(received(7), "0190 1110 refused\n");
    pass(1);  // the third wrong one in a row paused it for 4 s
    request(7, right);
    EXPECT_EQ(received(7).substr(0, 16), "0160 1 3 3 1 0\n0");
}

TEST_F(Extension, RejoinTakesTheSeatFromAConnectionLeftBehind)
{
    three_player_game();
    log_in_extended(7);
    request(7, "1110 " + token(2) + "\n");
    EXPECT_EQ(received(7).substr(0, 15), "0160 1 3 3 1 0\n");
    EXPECT_FALSE(slots[5].conn.open);  // closed without a word
    EXPECT_EQ(received(2), "0151 1 3\n");
    EXPECT_EQ(received(6), "");
    EXPECT_EQ(rounds[1].holder(3), 7);
    // The same again from the seat's own connection: its state once more, nobody told.
    request(7, "1110 " + token(2) + "\n");
    EXPECT_EQ(received(7).substr(0, 15), "0160 1 3 3 1 0\n");
    EXPECT_EQ(received(2), "");
}

TEST_F(Extension, WatcherGetsTheStateThenEveryEventAndCannotPlay)
{
    three_player_game();
    move(2, 1, "10,2 12,4");
    log_in_extended(9);
    request(9, "1120\n");
    EXPECT_EQ(received(9), "0120 1 3 3 1 0 1\n"
                           "0161 1 1 playing 2 u2@h2\n"
                           "0161 1 3 playing 5 u5@h5\n"
                           "0161 1 5 playing 6 u6@h6\n"
                           "0129 1\n");
    request(9, "1130 1\n");
    EXPECT_EQ(received(9), "0160 1 3 0 3 1\n"
                           "0161 1 1 playing 2 u2@h2\n"
                           "0161 1 3 playing 5 u5@h5\n"
                           "0161 1 5 playing 6 u6@h6\n"
                           "0162 1 1 10,2 12,4\n"
                           "0169 1\n");
    received(2);
    received(5);
    received(6);
    move(5, 3, "21,9 20,8");
    request(5, "1050  120,8 19,7\n");  // relayed, but no move the players carry out
    EXPECT_EQ(received(9), "0162 1 3 21,9 20,8\n0163 1 5\n");
    EXPECT_EQ(received(6), "006021,9 20,8\n\n00505\n006020,8 19,7\n\n");
    received(2);
    received(5);
    // The watcher's own requests for the round do nothing.
    for (const char *line : {"1050  1forged\n", "1055  150\n", "1055  151\n", "10805\n",
                             "1500chat\n", "1040  1   0\n"})
        request(9, line);
    EXPECT_EQ(received(2) + received(5) + received(6) + received(9), "");
    request(6, "1055  151\n");  // seat 5 finishes
    EXPECT_EQ(received(9), "0164 1 5\n0163 1 1\n");
    drop(5);
    EXPECT_EQ(received(9), "0150 1 3 120\n");
    request(2, "10801\n");
    EXPECT_EQ(received(9), "0165 1 1\n0163 1 3\n");
    pass(120 * 1000);
    EXPECT_EQ(received(9), "0165 1 3\n0163 1 0\n");
    request(2, "1060  1\n");
    EXPECT_EQ(received(9), "0168 1\n");
    EXPECT_EQ(slots[9].watching, 0);
}

TEST_F(Extension, WatchingIsRefusedWithItsReason)
{
    three_player_game();
    log_in_extended(9);
    for (const char *line : {"1130 2\n", "1130 0\n", "1130 x\n"}) {
        request(9, line);
        EXPECT_EQ(received(9), "0190 1130 no-round\n") << line;
    }
    request(2, "1130 1\n");
    EXPECT_EQ(received(2), "0190 1130 seated\n");
    for (int w = 20; w < 20 + protocol::kMaxWatchers; ++w) {
        log_in_extended(w);
        request(w, "1130 1\n");
        EXPECT_EQ(received(w).substr(0, 4), "0160") << w;
    }
    request(9, "1130 1\n");
    EXPECT_EQ(received(9), "0190 1130 full\n");
    request(20, "1135\n");
    EXPECT_EQ(received(20), "0168 1\n");
    request(9, "1130 1\n");
    EXPECT_EQ(received(9).substr(0, 4), "0160");
    // A round of four more: the watcher of round 1 moves on to it.
    log_in(40);
    log_in(41);
    request(40, "10302 40 41\n");
    request(41, "1040  2   1\n");
    request(9, "1130 2\n");
    EXPECT_EQ(received(9).substr(0, 22), "0168 1\n0160 2 2 0 1 0\n");
}

TEST_F(Extension, MovesBeyondTheBoundAreNoLongerKeptAndThatIsSaid)
{
    three_player_game();
    log_in_extended(9);
    request(9, "1130 1\n");
    move(2, 1, "9,3 10,4");
    move(5, 3, "21,9 20,8");
    request(6, "1055  151\n");  // seat 5 finishes on its first turn: seats 1 and 3 take turns
    for (int k = 1; k < protocol::kMaxKeptMoves / 2; ++k) {  // out and back
        move(2, 1, k % 2 == 0 ? "9,3 10,4" : "10,4 9,3");
        move(5, 3, k % 2 == 0 ? "21,9 20,8" : "20,8 21,9");
    }
    EXPECT_EQ(rounds[1].move_count, protocol::kMaxKeptMoves);
    EXPECT_TRUE(rounds[1].kept);
    drop(5);  // held while the moves are kept
    received(2);
    received(9);
    request(2, "1050  19,3 10,4\n");  // one move too many
    EXPECT_FALSE(rounds[1].kept);
    EXPECT_EQ(received(2), "0170 1\n00803\n");  // and seat 3 is given up at once
    EXPECT_EQ(received(9), "0162 1 1 9,3 10,4\n0170 1\n0165 1 3\n");
    log_in_extended(8);
    request(8, "1130 1\n");
    EXPECT_EQ(received(8), "0190 1130 not-kept\n");
    request(8, "1110 " + token(2) + "\n");
    EXPECT_EQ(received(8), "0190 1110 refused\n");
    request(8, "1120\n");
    EXPECT_EQ(received(8), "0120 1 3 1 1001 1 0\n"
                           "0161 1 1 playing 2 u2@h2\n"
                           "0161 1 3 left 0 u5@h5\n"
                           "0161 1 5 finished 0 u6@h6\n"
                           "0129 1\n");
}

TEST_F(Extension, LongMoveTextIsRelayedButEndsTheKeeping)
{
    three_player_game();
    // A long line that is no move is relayed and changes nothing of the keeping.
    const std::string junk(protocol::kMaxKeptMoveChars + 1, 'x');
    request(2, "1050  1" + junk + "\n");
    EXPECT_TRUE(rounds[1].kept);
    EXPECT_EQ(received(5), "0060" + junk + "\n\n");
    EXPECT_EQ(received(6), "0060" + junk + "\n\n");
    // A move written with more blanks than a move is kept with.
    const std::string padded = "10,2" + std::string(protocol::kMaxKeptMoveChars, ' ') + "12,4";
    request(2, "1050  1" + padded + "\n");
    EXPECT_FALSE(rounds[1].kept);
    EXPECT_EQ(received(2), "0170 1\n");
    EXPECT_EQ(received(5), "0060" + padded + "\n\n0170 1\n");
    EXPECT_EQ(received(6), "0060" + padded + "\n\n");
    drop(5);  // not held any more: it leaves at once
    EXPECT_EQ(received(2), "00803\n");
}

TEST_F(Extension, TurnTimeLimitWarnsThenTakesThePlayerAsALeaver)
{
    extension_settings().turn_limit_ms = 60 * 1000;
    log_in_extended(2);
    log_in(5);
    request(2, "10302  2  5\n");
    request(5, "1040  1   1\n");
    EXPECT_EQ(received(2), "0040  121\n0140 1 1 " + token(1) + "\n00501\n");
    received(5);
    pass(29 * 1000);
    EXPECT_EQ(received(2), "");
    pass(1000);  // 30 s left
    EXPECT_EQ(received(2), "0155 1 1 30\n");
    pass(29 * 1000);
    EXPECT_EQ(received(2) + received(5), "");
    pass(1000);
    EXPECT_EQ(received(2), "0156 1 1\n");
    EXPECT_EQ(received(5), "00801\n00504\n");
    EXPECT_EQ(slots[2].presence, Presence::kReady);
    // Seat 4 alone: its turns are timed too; a classic player is not warned.
    pass(60 * 1000);
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(rounds[1].read(4).finish, 1);
    EXPECT_EQ(rounds[1].next, 0);
}

TEST_F(Extension, ShortTurnLimitWarnsHalfwayAndAReportStartsTheNextTurnAfresh)
{
    extension_settings().turn_limit_ms = 10 * 1000;
    log_in_extended(2);
    log_in_extended(5);
    request(2, "10302  2  5\n");
    request(5, "1040  1   1\n");
    received(2);
    received(5);
    pass(4000);
    request(2, "1050  1m\n");
    request(2, "1055  110\n");
    EXPECT_EQ(received(5), "0060m\n\n00504\n");
    pass(4999);
    EXPECT_EQ(received(5), "");
    pass(1);
    EXPECT_EQ(received(5), "0155 1 4 5\n");
    EXPECT_EQ(received(2), "00504\n");
}
