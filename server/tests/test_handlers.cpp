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

    // Slot s's open connection sends its login line now; its 0010 is taken.
    void login_conn(int s, const std::string &line)
    {
        login(s, line.c_str(), static_cast<int>(line.size()));
        slots[s].conn.logged_in = true;
        received(s);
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
    EXPECT_TRUE(playing_round(2, 1));
    EXPECT_TRUE(playing_round(5, 1));
    EXPECT_TRUE(rounds[1].seat(1)->accepted);
    EXPECT_FALSE(rounds[1].seat(4)->accepted);
    request(5, "1040  1   1\n");
    EXPECT_EQ(received(2), "0040  121\n00501\n");
    EXPECT_EQ(received(5), "0040  124\n00501\n");
    EXPECT_EQ(rounds[1].next, 1);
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
            EXPECT_EQ(rounds[r].slot_at(p), row.seats[p]) << row.line << " seat " << p;
    }
}

TEST_F(Handlers, CountWithoutSeatsTakesTheNumberOrNot)
{
    log_in(2);
    log_in(5);
    request(2, "10305  2  5\n");  // five players: the number is taken, nobody is seated
    EXPECT_EQ(rounds[1].players, 5);
    EXPECT_EQ(rounds[1].slot_at(1), 0);
    EXPECT_EQ(slots[5].presence, Presence::kReady);
    for (const char *line : {"10300  2  5\n", "1030x  2  5\n", "1030   2  5\n"}) {
        request(2, line);  // no count: round 2 stays free
        EXPECT_EQ(rounds[2].players, 0) << line;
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
    EXPECT_EQ(slots[2].presence, Presence::kReady);
    EXPECT_EQ(slots[5].presence, Presence::kReady);
    EXPECT_EQ(rounds[1].slot_at(1), 0);
    EXPECT_EQ(rounds[1].slot_at(4), 0);
    EXPECT_EQ(rounds[1].players, 2);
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
    EXPECT_FALSE(rounds[1].seat(1)->accepted);
    EXPECT_TRUE(rounds[1].seat(4)->accepted);
    request(2, "1040  1   1\n");
    EXPECT_EQ(received(2), "0030  1(  2  )u2@h2,(  5  )u5@h5,\n0040  121\n00501\n");
    EXPECT_EQ(received(5), "0040  124\n00501\n");
}

TEST_F(Handlers, InvitationNamingASlotNotLoggedInIsRefusedLikeOneOutOfRange)
{
    // Slot 7 has a connection that has sent no login line yet, slot 8 none at all, slot 100
    // is out of range: each invitation does nothing, takes no number and sends nothing.
    log_in(2);
    log_in(5);
    connect_client(7);
    trace();
    for (const char *line : {"10303  2  7  5\n", "10303  2  8  5\n", "10303  2100  5\n",
                             "10304  2  5  7  7\n"}) {
        request(2, line);
        EXPECT_NE(trace().find("request 1030 ignored"), std::string::npos) << line;
        EXPECT_EQ(received(2) + received(5) + received(7), "") << line;
        EXPECT_EQ(rounds[1].players, 0) << line;
        EXPECT_EQ(slots[2].presence, Presence::kReady) << line;
        EXPECT_EQ(slots[5].presence, Presence::kReady) << line;
        EXPECT_EQ(slots[7].presence, Presence::kFree) << line;
    }
    // Once logged in, slot 7 is invited like anybody, to the number nobody took.
    const std::string login = "02u702h7\n";
    login_conn(7, login);
    request(2, "10303  2  7  5\n");
    EXPECT_EQ(received(7), "0030  1(  2  )u2@h2,(  7  )u7@h7,(  5  )u5@h5,\n");
    received(5);
    request(7, "1040  1   1\n");
    request(5, "1040  1   1\n");
    EXPECT_EQ(received(2), "0040  131\n00501\n");
    EXPECT_EQ(received(7), "0040  133\n00501\n");
    EXPECT_EQ(received(5), "0040  135\n00501\n");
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
    EXPECT_EQ(rounds[1].next, 4);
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
    EXPECT_EQ(rounds[1].slot_at(1), 0);
    EXPECT_EQ(slots[2].presence, Presence::kReady);
    EXPECT_EQ(rounds[1].seat(1)->finish, 1);
    // With seat 1 finished, seat 4 moves again and again.
    request(5, "1055  140\n");
    EXPECT_EQ(received(5), "00504\n");
}

TEST_F(Handlers, MemberThatCannotBeToldItsTurnDepartsAndTheTurnGoesOn)
{
    two_player_game();
    hang_up(5);
    request(2, "1055  110\n");
    EXPECT_EQ(slots[5].presence, Presence::kFree);
    EXPECT_FALSE(slots[5].conn.open);
    EXPECT_EQ(rounds[1].seat(4)->finish, 1);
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
    EXPECT_EQ(slots[1].presence, Presence::kReady);
    EXPECT_EQ(rounds[1].slot_at(1), 1);  // the seat keeps naming the leaver
    EXPECT_EQ(rounds[1].seat(1)->finish, 1);
}

TEST_F(Handlers, LeavingASeatNotHeldChangesNothing)
{
    two_player_game();
    request(2, "10804\n");
    request(2, "10803\n");
    EXPECT_EQ(received(5), "");
    EXPECT_TRUE(playing_round(2, 1));
    EXPECT_EQ(rounds[1].seat(4)->finish, 0);
}

TEST_F(Handlers, DepartureMarksTheSeatAndTellsTheOthers)
{
    two_player_game();
    depart(2);
    EXPECT_EQ(slots[2].presence, Presence::kFree);
    EXPECT_EQ(received(5), "00801\n00504\n");
    EXPECT_EQ(rounds[1].seat(1)->finish, 1);
    EXPECT_EQ(rounds[1].slot_at(1), 2);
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

// A line the server passes on always ends in its newline, and a move is always followed by its
// empty line: a line without one (cut at the line limit, ended by its sender's hang-up, a move
// text stopped at a NUL) ran the next line its receivers got into it, so that a member's long
// chat line swallowed the move or the departure that came after it.
TEST_F(Handlers, ALinePassedOnWithoutItsNewlineStillEndsOne)
{
    two_player_game();
    const struct {
        std::string line;
        const char *seen;
    } rows[] = {
        {"1500 cut at the limit", "1500 cut at the limit\n"},
        {"1050  1e5f6", "0060e5f6\n\n"},
        {std::string("1050  1e5\0f6\n", 13), "0060e5\n\n"},
        {"1500 as ever\n", "1500 as ever\n"},
        {"1050  1e5f6\n", "0060e5f6\n\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        request(2, row.line);
        EXPECT_EQ(received(5), row.seen);
        EXPECT_EQ(received(2), "");
    }
}

TEST_F(Handlers, EndOfRoundFreesTheNumberWithNoAcceptanceLeft)
{
    two_player_game();
    request(2, "1060  1\n");
    EXPECT_EQ(received(2), "0070\n");
    EXPECT_EQ(rounds[1].players, 0);
    EXPECT_EQ(slots[2].presence, Presence::kReady);  // nobody plays it any more
    EXPECT_EQ(slots[5].presence, Presence::kReady);
    request(2, "10302  2  5\n");
    EXPECT_FALSE(rounds[1].seat(4)->accepted);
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
    EXPECT_EQ(rounds[1].next, 1);
    EXPECT_EQ(rounds[1].players, 2);
    EXPECT_EQ(rounds[1].slot_at(1), 2);
    EXPECT_EQ(rounds[1].seat(1)->finish, 0);
    // A member cannot report for the other seat either.
    request(2, "1055  140\n");
    EXPECT_EQ(received(5), "");
}

// A member reports the end of a turn only when it is its seat's: a report out of turn would
// pass the turn on past the seat to move (a hostile member skipping the others' turns, or a
// report that comes after a turn limit passed the turn on).
TEST_F(Handlers, AReportOutOfTurnIsIgnored)
{
    two_player_game();  // seat 1 (slot 2) to move, seat 4 (slot 5)
    for (const char *line : {"1055  140\n", "1055  141\n"}) {
        request(5, line);
        EXPECT_EQ(received(2), "") << line;
        EXPECT_EQ(received(5), "") << line;
        EXPECT_EQ(rounds[1].next, 1) << line;
        EXPECT_EQ(rounds[1].seat(4)->finish, 0) << line;
        EXPECT_EQ(rounds[1].slot_at(4), 5) << line;
    }
    EXPECT_NE(trace().find("request 1055 ignored: not that seat's turn (4)"), std::string::npos);
    // The seat to move still ends its turn, and then the other seat may.
    request(2, "1055  110\n");
    EXPECT_EQ(received(5), "00504\n");
    received(2);
    request(2, "1055  110\n");
    EXPECT_EQ(received(5), "");
    request(5, "1055  140\n");
    EXPECT_EQ(received(2), "00501\n");
}

// ---- a member that goes before the game starts ---------------------------------------

// Round 1 of slots 2, 5 and 6 (seats 1, 3 and 5), invited by slot 2; one of slots 5 and 6
// (or neither) has accepted. Then one member goes: its connection ends or it sends 1080.
class GoneBeforeStart : public Handlers {
protected:
    void invite_three(int accepted_by)
    {
        log_in(2);
        log_in(5);
        log_in(6);
        request(2, "10303  2  5  6\n");
        if (accepted_by != 0)
            request(accepted_by, "1040  1   1\n");
        received(5);
        received(6);
    }
};

TEST_F(GoneBeforeStart, RoundIsCalledOffAsByADeclineAndItsNumberIsFree)
{
    const struct {
        int goes;     // the slot that goes
        bool by_1080;  // else its connection ends
        int accepted_by;
        const char *decline;  // what the others get
    } rows[] = {
        {6, false, 0, "0035Player u6@h6 don't want to join the game!\n"},
        {6, false, 6, "0035Player u6@h6 don't want to join the game!\n"},
        {2, false, 5, "0035Player u2@h2 don't want to join the game!\n"},  // the inviter
        {5, true, 0, "0035Player u5@h5 don't want to join the game!\n"},
        {6, true, 6, "0035Player u6@h6 don't want to join the game!\n"},
    };
    const int seat_of[7] = {0, 0, 1, 0, 0, 3, 5};
    for (const auto &row : rows) {
        reset();
        invite_three(row.accepted_by);
        const std::string what = "slot " + std::to_string(row.goes) +
                                 (row.by_1080 ? " leaves" : " drops") + ", accepted by " +
                                 std::to_string(row.accepted_by);
        if (row.by_1080) {
            request(row.goes, "1080" + std::to_string(seat_of[row.goes]) + "\n");
        } else {
            hang_up(row.goes);
            depart(row.goes);
            close_conn(row.goes);
        }
        for (const int s : {2, 5, 6}) {
            if (s == row.goes) {
                EXPECT_EQ(received(s), "") << what;
                EXPECT_EQ(slots[s].presence, row.by_1080 ? Presence::kReady : Presence::kFree) << what;
            } else {
                EXPECT_EQ(received(s), row.decline) << what << ": slot " << s;
                EXPECT_EQ(slots[s].presence, Presence::kReady) << what << ": slot " << s;
            }
        }
        EXPECT_EQ(rounds[1].players, 0) << what;
        for (int p = 1; p <= rules::kSeats; ++p)
            EXPECT_EQ(rounds[1].slot_at(p), 0) << what << ": seat " << p;
        // Nothing of it can start any more, and the next invitation takes number 1 afresh.
        const int stays = row.goes == 5 ? 6 : 5;
        request(stays, "1040  1   1\n");
        EXPECT_EQ(received(2) + received(5) + received(6), "") << what;
        request(stays, "10302  " + std::to_string(stays) + "  2\n");
        if (row.goes != 2) {
            EXPECT_EQ(received(2).substr(0, 7), "0030  1") << what;
        }
    }
}

TEST_F(GoneBeforeStart, ResultsAndMovesWaitForTheStartAndAStartedGameIsNotDeclined)
{
    invite_three(5);
    trace();
    // Before the start a result would empty a seat of the invited layout, and the game would
    // then start with fewer players than its seats say.
    request(5, "1055  131\n");
    request(5, "1050  1early\n");
    EXPECT_NE(trace().find("request 1055 ignored: round not started"), std::string::npos);
    EXPECT_EQ(received(2) + received(6), "");
    EXPECT_EQ(rounds[1].slot_at(3), 5);
    request(6, "1040  1   1\n");
    EXPECT_EQ(received(2), "0040  131\n00501\n");
    EXPECT_EQ(received(5), "0040  133\n00501\n");
    EXPECT_EQ(received(6), "0040  135\n00501\n");
    // A decline now would empty the seats under the players: a member leaves with 1080.
    request(5, "1040  1   0\n");
    EXPECT_EQ(received(2) + received(5) + received(6), "");
    EXPECT_EQ(rounds[1].slot_at(3), 5);
    EXPECT_TRUE(playing_round(5, 1));
}

TEST_F(GoneBeforeStart, NewcomerInTheSlotOfAPlayerGoneMidGameHearsNothingOfTheGame)
{
    for (const bool newcomer_logged_in : {false, true}) {
        reset();
        invite_three(5);
        request(6, "1040  1   1\n");
        received(2);
        received(5);
        received(6);
        depart(6);
        close_conn(6);
        EXPECT_EQ(received(2), "00805\n");
        EXPECT_EQ(received(5), "00805\n");
        if (newcomer_logged_in)
            log_in(6);
        else
            connect_client(6);
        const char *what = newcomer_logged_in ? "logged in" : "not logged in";
        // The round's members play on; the newcomer cannot act for the seat, nor leave it.
        for (const char *line : {"1040  1   0\n", "1040  1   1\n", "1055  150\n", "1055  151\n",
                                 "10805\n", "1060  1\n", "1500hello\n"})
            if (newcomer_logged_in)
                request(6, line);
        request(2, "1050  1a move\n");
        request(2, "1055  110\n");
        EXPECT_EQ(received(5), "0060a move\n\n00503\n") << what;
        EXPECT_EQ(received(2), "00503\n") << what;
        EXPECT_EQ(received(6), "") << what;
        EXPECT_EQ(rounds[1].players, 3) << what;
        // Its own departure is none of the round's business: nobody is told of seat 5 again.
        if (newcomer_logged_in) {
            depart(6);
            EXPECT_EQ(received(2) + received(5), "") << what;
        }
    }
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
    EXPECT_EQ(new_round_no(), 1);
}

TEST_F(Handlers, LinesTooShortForTheirFieldsAreIgnored)
{
    two_player_game();
    request(5, "1040  1\n");
    request(2, "1055  1\n");
    EXPECT_EQ(received(2) + received(5), "");
    EXPECT_EQ(rounds[1].slot_at(4), 5);
}

TEST_F(Handlers, NoFreeRoundNumberMeansNoRound)
{
    log_in(2);
    log_in(5);
    for (int r = 1; r <= kMaxIndex; ++r)
        take_round(r, 9);
    request(2, "10302  2  5\n");
    EXPECT_EQ(received(5), "");
    EXPECT_EQ(slots[5].presence, Presence::kReady);
    EXPECT_EQ(rounds[0].slot_at(4), 0);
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
    EXPECT_EQ(rounds[1].players, 0);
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
    EXPECT_EQ(rounds[1].players, 0);
}

TEST_F(Handlers, StrangerCannotEndARoundSomeoneStillPlays)
{
    two_player_game();
    log_in(7);
    request(5, "10804\n");  // seat 1 still plays
    request(7, "1060  1\n");
    EXPECT_EQ(received(7), "");
    EXPECT_EQ(rounds[1].players, 2);
}

TEST_F(Handlers, ClientOverItsOutputBoundDepartsAtTheSafePoint)
{
    two_player_game();
    const std::string chat = "1500" + std::string(500, 'c') + "\n";
    for (int i = 0; i < 2000 && slots[5].conn.open; ++i)
        request(2, chat);
    EXPECT_FALSE(slots[5].conn.open);
    EXPECT_EQ(slots[5].presence, Presence::kFree);
    EXPECT_EQ(rounds[1].seat(4)->finish, 1);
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
    EXPECT_EQ(rounds[2].seat(1)->finish, 1);
    EXPECT_EQ(rounds[1].seat(4)->finish, 1);
    EXPECT_EQ(received(6), "00801\n00504\n");  // round 2: seat 1 had the turn
    EXPECT_EQ(received(2), "00804\n");
}
