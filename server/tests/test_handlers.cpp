// The request handlers driven in-process: clients are in-memory connections, the bytes each
// receives are compared exactly, and tables are inspected directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server/conn.h"
#include "server/tests/memory_room.h"
#include "server/server.h"
#include "server/membership.h"

using namespace starhopd;

namespace {

class Handlers : public MemoryRoom {
protected:
    // A logged-in client at slot s named u<s>, host h<s>.
    void log_in(int s)
    {
        const std::string line = connect_client(s);
        login(s, line.c_str(), static_cast<int>(line.size()));
        received(s);  // the 0010 reply
    }

    void request(int s, const std::string &line)
    {
        dispatch(s, line.c_str(), static_cast<int>(line.size()));
        settle_doomed();
    }

    // Round 1 of slots 2 (seat 1) and 5 (seat 4), both accepted.
    void two_player_game()
    {
        log_in(2);
        log_in(5);
        request(2, "10302  2  5\n");
        request(5, "1040  1   1\n");
        received(2);
        received(5);
    }

};

}  // namespace

// ---- forming a round -------------------------------------------------------------------

TEST_F(Handlers, InvitationGoesToTheOthersAndTheLastAcceptanceStartsTheGame)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    EXPECT_EQ(received(5), "0030  1(  2  )u2@h2,(  5  )u5@h5,\n");
    EXPECT_EQ(received(2), "");
    EXPECT_EQ(alive[2], 1);
    EXPECT_EQ(alive[5], 1);
    EXPECT_EQ(status_accept[1][1], 1);
    EXPECT_EQ(status_accept[1][4], 0);
    request(5, "1040  1   1\n");
    EXPECT_EQ(received(2), "0040  121\n00501\n");
    EXPECT_EQ(received(5), "0040  124\n00501\n");
    EXPECT_EQ(next[1], 1);
}

TEST_F(Handlers, SeatsFollowThePlayerCount)
{
    const struct {
        const char *line;
        int seats[rules::kSeats + 1];
    } rows[] = {
        {"10302  1  2\n", {0, 1, 0, 0, 2, 0, 0}},
        {"10303  1  2  3\n", {0, 1, 0, 2, 0, 3, 0}},
        {"10304  1  2  3  4\n", {0, 1, 2, 0, 3, 4, 0}},
        {"10306  1  2  3  4  5  6\n", {0, 1, 2, 3, 4, 5, 6}},
    };
    for (int s = 1; s <= 6; ++s)
        log_in(s);
    int r = 0;
    for (const auto &row : rows) {
        ++r;
        request(1, row.line);
        for (int p = 1; p <= rules::kSeats; ++p)
            EXPECT_EQ(player_no_each_round[r][p], row.seats[p]) << row.line << " seat " << p;
    }
}

TEST_F(Handlers, CountWithoutSeatsTakesTheNumberOrNot)
{
    log_in(2);
    log_in(5);
    request(2, "10305  2  5\n");  // five players: the number is taken, nobody is seated
    EXPECT_EQ(no_of_player_each_round[1], 5);
    EXPECT_EQ(player_no_each_round[1][1], 0);
    EXPECT_EQ(alive[5], kReady);
    for (const char *line : {"10300  2  5\n", "1030x  2  5\n", "1030   2  5\n"}) {
        request(2, line);  // no count: round 2 stays free
        EXPECT_EQ(no_of_player_each_round[2], 0) << line;
    }
    EXPECT_EQ(received(5), "");
    request(2, "10302  2  5\n");
    EXPECT_EQ(received(5).substr(0, 7), "0030  2");
}

TEST_F(Handlers, DeclineDissolvesTheRoundAndKeepsItsNumber)
{
    log_in(2);
    log_in(5);
    request(2, "10302  2  5\n");
    received(5);
    request(5, "1040  1   0\n");
    EXPECT_EQ(received(2), "0035Player u5@h5 don't want to join the game!\n");
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(alive[2], kReady);
    EXPECT_EQ(alive[5], kReady);
    EXPECT_EQ(player_no_each_round[1][1], 0);
    EXPECT_EQ(player_no_each_round[1][4], 0);
    EXPECT_EQ(no_of_player_each_round[1], 2);
    request(2, "10302  2  5\n");
    EXPECT_EQ(received(5).substr(0, 7), "0030  2");
}

TEST_F(Handlers, AnyAnswerButTheDigitOneDeclines)
{
    for (const char answer : {'0', 'y', ' ', '9'}) {
        reset();
        log_in(2);
        log_in(5);
        request(2, "10302  2  5\n");
        request(5, std::string("1040  1   ") + answer + "\n");
        EXPECT_EQ(received(2).substr(0, 4), "0035") << "answer '" << answer << "'";
    }
}

TEST_F(Handlers, RequesterListedLaterHasItsOwnSeatAccepted)
{
    log_in(2);
    log_in(5);
    request(5, "10302  2  5\n");
    EXPECT_EQ(status_accept[1][1], 0);
    EXPECT_EQ(status_accept[1][4], 1);
    request(2, "1040  1   1\n");
    EXPECT_EQ(received(2), "0030  1(  2  )u2@h2,(  5  )u5@h5,\n0040  121\n00501\n");
    EXPECT_EQ(received(5), "0040  124\n00501\n");
}

TEST_F(Handlers, SlotThatIsNotLoggedInIsNotSeated)
{
    log_in(2);
    log_in(5);
    request(2, "10303  2  7  5\n");
    EXPECT_EQ(player_no_each_round[1][3], 0);
    EXPECT_EQ(alive[7], kFree);
    EXPECT_EQ(received(5), "0030  1(  2  )u2@h2,(  5  )u5@h5,\n");
}

TEST_F(Handlers, AcceptForAStartedGameDoesNothing)
{
    two_player_game();
    request(2, "1055  110\n");
    received(2);
    received(5);
    request(5, "1040  1   1\n");
    EXPECT_EQ(received(2), "");
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(next[1], 4);
}

// ---- moves, turns and results ----------------------------------------------------------

TEST_F(Handlers, MoveReachesTheOtherMembersFollowedByAnEmptyLine)
{
    two_player_game();
    request(5, "1050  1e5f6\n");
    EXPECT_EQ(received(2), "0060e5f6\n\n");
    EXPECT_EQ(received(5), "");
}

TEST_F(Handlers, ResultZeroPassesTheTurnToEveryone)
{
    two_player_game();
    trace();
    request(2, "1055  110\n");
    EXPECT_EQ(received(2), "00504\n");
    EXPECT_EQ(received(5), "00504\n");
    const std::string turn_trace =
        "total_no_of_player = 2, current_player_no = 1\n"
        "win[1] = 0\nwin[2] = 0\nwin[3] = 0\nwin[4] = 0\nwin[5] = 0\nwin[6] = 0\n"
        "next player move :-4-\n";
    EXPECT_NE(trace().find(turn_trace), std::string::npos);
}

TEST_F(Handlers, FinishedSeatIsEmptiedAndItsClientReady)
{
    two_player_game();
    request(2, "1055  111\n");
    EXPECT_EQ(received(2), "");
    EXPECT_EQ(received(5), "00504\n");
    EXPECT_EQ(player_no_each_round[1][1], 0);
    EXPECT_EQ(alive[2], kReady);
    EXPECT_EQ(win[1][1], 1);
    // With seat 1 finished, seat 4 moves again and again.
    request(5, "1055  140\n");
    EXPECT_EQ(received(5), "00504\n");
}

TEST_F(Handlers, MemberThatCannotBeToldItsTurnDepartsAndTheTurnGoesOn)
{
    two_player_game();
    hang_up(5);
    request(2, "1055  110\n");
    EXPECT_EQ(alive[5], kFree);
    EXPECT_FALSE(conns[5].open);
    EXPECT_EQ(win[1][4], 1);
    // Seat 4 got the turn but is gone: seat 1 hears so and has the turn again.
    EXPECT_EQ(received(2), "00504\n00804\n00501\n");
}

TEST_F(Handlers, LeaverWithTheTurnPassesItOn)
{
    log_in(1);
    log_in(2);
    log_in(3);
    request(1, "10303  1  2  3\n");
    request(2, "1040  1   1\n");
    request(3, "1040  1   1\n");
    for (int s = 1; s <= 3; ++s)
        received(s);
    request(1, "10801\n");
    EXPECT_EQ(received(1), "");
    EXPECT_EQ(received(2), "00801\n00503\n");
    EXPECT_EQ(received(3), "00801\n00503\n");
    EXPECT_EQ(alive[1], kReady);
    EXPECT_EQ(player_no_each_round[1][1], 1);  // the seat keeps naming the leaver
    EXPECT_EQ(win[1][1], 1);
}

TEST_F(Handlers, LeavingASeatNotHeldChangesNothing)
{
    two_player_game();
    request(2, "10804\n");
    request(2, "10803\n");
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(alive[2], 1);
    EXPECT_EQ(win[1][4], 0);
}

TEST_F(Handlers, DepartureMarksTheSeatAndTellsTheOthers)
{
    two_player_game();
    depart(2);
    EXPECT_EQ(alive[2], kFree);
    EXPECT_EQ(received(5), "00801\n00504\n");
    EXPECT_EQ(win[1][1], 1);
    EXPECT_EQ(player_no_each_round[1][1], 2);
}

TEST_F(Handlers, PassOnGoesOnlyToTheOtherMembersExactlyAsReceived)
{
    two_player_game();
    log_in(7);
    request(2, "1500 hi there\n");
    EXPECT_EQ(received(5), "1500 hi there\n");
    EXPECT_EQ(received(2), "");
    EXPECT_EQ(received(7), "");
    request(7, "1500 from nowhere\n");  // in no round: nothing is sent
    EXPECT_EQ(received(2) + received(5), "");
}

TEST_F(Handlers, EndOfRoundFreesTheNumberWithNoAcceptanceLeft)
{
    two_player_game();
    request(2, "1060  1\n");
    EXPECT_EQ(received(2), "0070\n");
    EXPECT_EQ(no_of_player_each_round[1], 0);
    EXPECT_EQ(alive[2], 1);  // members' states stay
    request(2, "10302  2  5\n");
    EXPECT_EQ(status_accept[1][4], 0);
    EXPECT_EQ(received(5).substr(0, 7), "0030  1");
}

TEST_F(Handlers, UserCountAndListCountTheSameSlots)
{
    log_in(2);
    log_in(12);
    request(2, "10302  2 12\n");
    log_in(3);
    request(3, "1010\n");
    EXPECT_EQ(received(3), "0010003  3\n");
    request(3, "1020\n");
    EXPECT_EQ(received(3), "0020002  playing  u2@h2\n"
                           "0020003  ready    u3@h3\n"
                           "0020012  playing  u2@h2\n");
}

// ---- what must not happen --------------------------------------------------------------

TEST_F(Handlers, StrangersCannotActOnAnotherRound)
{
    two_player_game();
    log_in(7);
    const char *forged[] = {"1050  1forged\n", "1055  110\n", "1055  141\n", "1040  1   0\n",
                            "1040  1   1\n",   "1060  1\n",   "10801\n"};
    for (const char *line : forged)
        request(7, line);
    EXPECT_EQ(received(2), "");
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(received(7), "");
    EXPECT_EQ(next[1], 1);
    EXPECT_EQ(no_of_player_each_round[1], 2);
    EXPECT_EQ(player_no_each_round[1][1], 2);
    EXPECT_EQ(win[1][1], 0);
    // A member cannot report for the other seat either.
    request(2, "1055  140\n");
    EXPECT_EQ(received(5), "");
}

// Round 1 of slots 2, 5 and 6 (seats 1, 3, 5), slot 6 having accepted or not; then slot 6
// departs and a newcomer's connection takes its slot (logged in or not yet).
class DepartedSeat : public Handlers {
protected:
    void newcomer_takes_the_seat_of_6(bool accepted, bool newcomer_logged_in)
    {
        log_in(2);
        log_in(5);
        log_in(6);
        request(2, "10303  2  5  6\n");
        if (accepted)
            request(6, "1040  1   1\n");
        depart(6);
        close_conn(6);
        EXPECT_EQ(received(2), "00805\n");
        EXPECT_EQ(received(5), "0030  1(  2  )u2@h2,(  5  )u5@h5,(  6  )u6@h6,\n00805\n");
        if (newcomer_logged_in)
            log_in(6);
        else
            connect_client(6);
    }
};

TEST_F(DepartedSeat, NewcomerInTheSlotHearsNothingOfTheRoundsDeclineOrStart)
{
    const struct {
        bool start;  // the last acceptance starts the round; else slot 5 declines
        bool newcomer_logged_in;
        const char *to_2, *to_5;
    } rows[] = {
        {false, false, "0035Player u5@h5 don't want to join the game!\n", ""},
        {false, true, "0035Player u5@h5 don't want to join the game!\n", ""},
        // The seat count still counts the departed seat, as the members were invited.
        {true, false, "0040  131\n00501\n", "0040  133\n00501\n"},
        {true, true, "0040  131\n00501\n", "0040  133\n00501\n"},
    };
    for (const auto &row : rows) {
        reset();
        newcomer_takes_the_seat_of_6(row.start, row.newcomer_logged_in);
        request(5, row.start ? "1040  1   1\n" : "1040  1   0\n");
        const std::string what = std::string(row.start ? "start" : "decline") +
                                 (row.newcomer_logged_in ? ", logged in" : ", not logged in");
        EXPECT_EQ(received(2), row.to_2) << what;
        EXPECT_EQ(received(5), row.to_5) << what;
        EXPECT_EQ(received(6), "") << what;  // once: "0035..." or "0040  135\n00501\n"
        EXPECT_EQ(alive[6], row.newcomer_logged_in ? kReady : kFree) << what;
    }
}

TEST_F(DepartedSeat, NewcomerInTheSlotCannotActForTheSeatNorLeaveItAgain)
{
    newcomer_takes_the_seat_of_6(true, true);
    request(5, "1040  1   1\n");  // the round starts, seat 1 to move
    received(2);
    received(5);
    for (const char *line : {"1040  1   0\n", "1040  1   1\n", "1055  150\n", "1055  151\n",
                             "10805\n", "1060  1\n", "1500hello\n"})
        request(6, line);
    EXPECT_EQ(received(2) + received(5) + received(6), "");
    EXPECT_EQ(no_of_player_each_round[1], 3);
    EXPECT_EQ(next[1], 1);
    EXPECT_EQ(alive[6], kReady);
    // Its own departure is none of the round's business: nobody is told of seat 5 again.
    depart(6);
    EXPECT_EQ(received(2) + received(5), "");
    // The round's own members still play it.
    request(2, "1055  110\n");
    EXPECT_EQ(received(5), "00503\n");
}

TEST_F(Handlers, OutOfRangeValuesDoNothingAndSayWhy)
{
    log_in(2);
    log_in(5);
    const char *lines[] = {
        "10302  2100\n", "10302  2  0\n", "10302  2 -5\n",  // listed slots
        "1040  0   1\n", "1040100   1\n", "1040 -1   1\n",  // rounds
        "1050  0move\n", "1050999move\n", "1055  010\n",   "1055  100\n", "1055  190\n",
        "1060  0\n",     "1060-99\n",     "10800\n",       "10807\n",     "1080x\n",
    };
    trace();
    for (const char *line : lines) {
        request(2, line);
        EXPECT_NE(trace().find("ignored"), std::string::npos) << line;
    }
    EXPECT_EQ(received(2) + received(5), "");
    EXPECT_EQ(new_round_no(no_of_player_each_round), 1);
}

TEST_F(Handlers, LinesTooShortForTheirFieldsAreIgnored)
{
    two_player_game();
    request(5, "1040  1\n");
    request(2, "1055  1\n");
    EXPECT_EQ(received(2) + received(5), "");
    EXPECT_EQ(player_no_each_round[1][4], 5);
}

TEST_F(Handlers, NoFreeRoundNumberMeansNoRound)
{
    log_in(2);
    log_in(5);
    for (int r = 1; r <= kMaxIndex; ++r)
        no_of_player_each_round[r] = 9;
    request(2, "10302  2  5\n");
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(alive[5], kReady);
    EXPECT_EQ(player_no_each_round[0][4], 0);
}

TEST_F(Handlers, DeclineDoesNotReviveADepartedSlot)
{
    log_in(2);
    log_in(5);
    log_in(6);
    request(2, "10303  2  5  6\n");
    depart(6);
    close_conn(6);
    request(5, "1040  1   0\n");
    EXPECT_EQ(alive[6], kFree);
    EXPECT_EQ(alive[2], kReady);
}

TEST_F(Handlers, DissolvedRoundCanBeEndedByAnyone)
{
    log_in(2);
    log_in(5);
    log_in(7);
    request(2, "10302  2  5\n");
    request(5, "1040  1   0\n");
    request(7, "1060  1\n");
    EXPECT_EQ(received(7), "0070\n");
    EXPECT_EQ(no_of_player_each_round[1], 0);
}

TEST_F(Handlers, RoundLeftByEveryoneStillPlayingCanBeEnded)
{
    // Seat 4 leaves, seat 1 finishes (its seat is emptied): the leaver's seat still names its
    // slot, but nobody plays any more, so the number must not stay taken for good.
    two_player_game();
    request(5, "10804\n");
    request(2, "1055  111\n");
    received(2);
    received(5);
    request(2, "1060  1\n");
    EXPECT_EQ(received(2), "0070\n");
    EXPECT_EQ(no_of_player_each_round[1], 0);
}

TEST_F(Handlers, StrangerCannotEndARoundSomeoneStillPlays)
{
    two_player_game();
    log_in(7);
    request(5, "10804\n");  // seat 1 still plays
    request(7, "1060  1\n");
    EXPECT_EQ(received(7), "");
    EXPECT_EQ(no_of_player_each_round[1], 2);
}

TEST_F(Handlers, EmptySeatOfAnAbsentClientIsPassedInTheTurnOrder)
{
    // Slot 7 is listed but not logged in: seat 3 stays empty and must not stop the game.
    log_in(2);
    log_in(5);
    request(2, "10303  2  7  5\n");
    request(5, "1040  1   1\n");
    EXPECT_EQ(received(2), "0040  121\n00501\n");
    received(5);
    request(2, "1055  110\n");
    EXPECT_EQ(received(2), "00505\n");
    EXPECT_EQ(received(5), "00505\n");
    request(5, "1055  150\n");
    EXPECT_EQ(received(2), "00501\n") << "seat 3 is skipped";
}

TEST_F(Handlers, ClientOverItsOutputBoundDepartsAtTheSafePoint)
{
    two_player_game();
    const std::string chat = "1500" + std::string(500, 'c') + "\n";
    for (int i = 0; i < 2000 && conns[5].open; ++i)
        request(2, chat);
    EXPECT_FALSE(conns[5].open);
    EXPECT_EQ(alive[5], kFree);
    EXPECT_EQ(win[1][4], 1);
    EXPECT_EQ(received(2), "00804\n");
    EXPECT_NE(trace().find("client 5 dropped: pending output over its bound\n"), std::string::npos);
}

TEST_F(Handlers, DepartureLeavesEverySeatTheSlotStillPlays)
{
    log_in(2);
    log_in(5);
    log_in(6);
    request(2, "10302  2  5\n");  // round 1: slot 5 at seat 4
    request(6, "10302  5  6\n");  // round 2: slot 5 at seat 1 as well, 6 at seat 4
    request(5, "1040  1   1\n");
    request(5, "1040  2   1\n");
    received(2);
    received(6);
    depart(5);
    EXPECT_EQ(win[2][1], 1);
    EXPECT_EQ(win[1][4], 1);
    EXPECT_EQ(received(6), "00801\n00504\n");  // round 2: seat 1 had the turn
    EXPECT_EQ(received(2), "00804\n");
}
