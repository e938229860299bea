// Every way a round ends, and every way a member is out of a round, leaves the members listed
// as what they are: ready, unless another round still counts them as players. A member listed
// as playing in a round that is over looks busy to inviters and, to a client that reads the
// listing to find out whether its quiet round is gone, still in a round that nobody will ever
// move in again; one listed ready while it plays looks free, and gone from its round.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "server/tests/extension_room.h"
#include "server/tests/loopback_room.h"

using namespace starhopd;

namespace {

struct Ending {
    const char *name;
    bool started;  // the game of round 1 has started (else its members are invited only)
    int grace_s;
    int limit_s;
    // Each "S LINE" (slot S sends LINE), "drop S" (its connection ends) or "pass SECONDS".
    std::vector<std::string> steps;
    // What 1020 shows afterwards for slots 2, 5, 6 and 9: r ready, p playing, - not on line.
    const char *listed;
    int ended = 1;  // the round that is over
};

void PrintTo(const Ending &ending, std::ostream *out) { *out << ending.name; }

// Steps of a table's row, and the listing that a fourth client reads afterwards.
class ListingRoom : public ExtensionRoom {
protected:
    void run(const std::string &step)
    {
        const std::size_t blank = step.find(' ');
        const std::string head = step.substr(0, blank);
        const std::string rest = step.substr(blank + 1);
        if (head == "drop")
            drop(std::stoi(rest));
        else if (head == "pass")
            pass(std::stoll(rest) * 1000);
        else
            request(std::stoi(head), rest + "\n");
    }

    static std::string listing(const char *states)
    {
        const int listed_slots[] = {2, 5, 6, 9};
        std::string lines;
        for (int k = 0; k < 4; ++k) {
            if (states[k] == '-')
                continue;
            const std::string n = std::to_string(listed_slots[k]);
            lines += "002000" + n + (states[k] == 'p' ? "  playing  " : "  ready    ") + "u" + n +
                     "@h" + n + "\n";
        }
        return lines;
    }
};

class RoundEnds : public ListingRoom, public testing::WithParamInterface<Ending> {};

}  // namespace

TEST_P(RoundEnds, ListItsMembersAsWhatTheyAreAfterwards)
{
    const Ending &ending = GetParam();
    extension_settings().grace_ms = ending.grace_s * 1000;
    extension_settings().turn_limit_ms = ending.limit_s * 1000;
    if (ending.started) {
        three_player_game();  // slots 2, 5 (opted in) and 6 (classic) at seats 1, 3, 5
    } else {
        log_in_extended(2);
        log_in_extended(5);
        log_in(6);
        request(2, "10303  2  5  6\n");
    }
    log_in(9);
    for (const std::string &step : ending.steps)
        run(step);
    EXPECT_FALSE(rounds[ending.ended].taken());
    received(9);
    request(9, "1020\n");
    EXPECT_EQ(received(9), listing(ending.listed));
    EXPECT_EQ(listing_fault(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, RoundEnds,
    testing::Values(
        Ending{"EndedByItsHostMidGame", true, 120, 0, {"2 1050  1m", "2 1055  110", "2 1060  1"},
               "rrrr"},
        Ending{"EndedByAnotherMember", true, 120, 0, {"6 1060  1"}, "rrrr"},
        Ending{"EndedBeforeItsStart", false, 120, 0, {"5 1040  1   1", "2 1060  1"}, "rrrr"},
        Ending{"EverySeatFinishes", true, 120, 0,
               {"2 1055  111", "5 1055  131", "6 1055  151", "9 1060  1"}, "rrrr"},
        Ending{"TheLastPlayerLeavesAndEndsIt", true, 120, 0,
               {"2 1055  111", "5 1055  131", "6 10805", "6 1060  1"}, "rrrr"},
        Ending{"EverybodyLeaves", true, 120, 0, {"2 10801", "5 10803", "6 10805", "9 1060  1"},
               "rrrr"},
        Ending{"TheHostGoesAndAnotherEndsIt", true, 0, 0, {"drop 2", "5 1060  1"}, "-rrr"},
        Ending{"EndedWhileASeatIsHeld", true, 120, 0, {"drop 5", "2 1060  1"}, "r-rr"},
        Ending{"TheLastSeatIsHeldPastItsGrace", true, 120, 0,
               {"2 10801", "6 10805", "drop 5", "pass 120", "9 1060  1"}, "r-rr"},
        Ending{"EverySeatRunsOutOfTime", true, 120, 60,
               {"pass 60", "pass 60", "pass 60", "9 1060  1"}, "rrrr"},
        // Slot 6 is seated by round 2 after round 1 (and slot 9 invites it there).
        Ending{"AMemberSeatedByALaterRoundStaysListedForIt", true, 120, 0,
               {"9 10302  9  6", "2 1060  1"}, "rrpp"},
        // Round 3 seats 2 and 6 last; both still play round 1 (and 6 round 2 as well).
        Ending{"MembersStillPlayingAnEarlierRoundStayListedForIt", true, 120, 0,
               {"9 10302  9  6", "2 10302  2  6", "2 1060  3"}, "pppp", 3}),
    [](const testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

namespace {

// A member of round 1 whom round 2 counts too (a member of a game may be invited to another
// round) is out of one of them; the rounds are not ended.
struct OutOfOne {
    const char *name;
    int limit_s;
    std::vector<std::string> steps;  // as for Ending, after 9 has logged in
    const char *listed;              // slots 2, 5, 6 and 9, as for Ending
};

void PrintTo(const OutOfOne &change, std::ostream *out) { *out << change.name; }

class MemberOfTwoRounds : public ListingRoom, public testing::WithParamInterface<OutOfOne> {};

}  // namespace

// Playing while the other round still counts it, whichever round it is out of and however; the
// others as the rounds say (an inviter whose invitation is off, in no round, is ready).
TEST_P(MemberOfTwoRounds, IsListedPlayingWhileTheOtherRoundCountsIt)
{
    const OutOfOne &change = GetParam();
    extension_settings().turn_limit_ms = change.limit_s * 1000;
    three_player_game();  // slots 2, 5 (opted in) and 6 (classic) at seats 1, 3, 5
    log_in(9);
    for (const std::string &step : change.steps) {
        run(step);
        EXPECT_EQ(listing_fault(), "") << "after " << step;
    }
    received(2);
    request(2, "1020\n");
    EXPECT_EQ(received(2), listing(change.listed));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, MemberOfTwoRounds,
    testing::Values(
        OutOfOne{"DeclinesTheOther", 0, {"9 10302  9  6", "6 1040  2   0"}, "pppr"},
        OutOfOne{"AnotherInviteeDeclines", 0, {"9 10303  9  6  2", "2 1040  2   0"}, "pppr"},
        OutOfOne{"TheInviterCallsItOff", 0, {"9 10302  9  6", "9 10801"}, "pppr"},
        OutOfOne{"TheInviterGoesBeforeTheStart", 0, {"9 10302  9  6", "drop 9"}, "ppp-"},
        OutOfOne{"FinishesTheGameWhileInvited", 0,
                 {"9 10302  9  2", "2 1050  1m", "2 1055  111"}, "pppp"},
        // Seat 1 is slot 2's in round 1 only (round 2 gives it seat 4).
        OutOfOne{"LeavesTheGameWhileInvited", 0, {"9 10302  9  2", "2 10801"}, "pppp"},
        OutOfOne{"RunsOutOfTimeWhileInvited", 60, {"9 10302  9  2", "pass 60"}, "pppp"},
        OutOfOne{"FinishesTheOtherGame", 0,
                 {"9 10302  9  6", "6 1040  2   1", "9 1050  2m", "9 1055  210", "6 1050  2n",
                  "6 1055  241"},
                 "pppp"},
        OutOfOne{"LeavesTheOtherGame", 0, {"9 10302  9  6", "6 1040  2   1", "6 10804"},
                 "pppp"}),
    [](const testing::TestParamInfo<OutOfOne> &info) { return std::string(info.param.name); });

namespace {

class RoundEnded : public ExtensionRoom {};

}  // namespace

// The members that opted in to the extension and still play are told that the round is over,
// and so is its watcher; classic members hear nothing, as ever, and the sender gets its 0070.
TEST_F(RoundEnded, ByItsHostTellsTheMembersThatOptedInAndNobodyElse)
{
    three_player_game();
    log_in_extended(9);
    request(9, "1130 1\n");
    received(9);
    request(2, "1060  1\n");
    EXPECT_EQ(received(2), "0070\n");
    EXPECT_EQ(received(5), "0168 1\n");
    EXPECT_EQ(received(6), "");
    EXPECT_EQ(received(9), "0168 1\n");
    // Its seats' tokens went with it.
    log_in_extended(7);
    request(7, "1110 " + token(2) + "\n");
    EXPECT_EQ(received(7), "0190 1110 refused\n");
}

// A member that has finished is no longer a player of the round: it hears nothing of its end.
TEST_F(RoundEnded, ByAnotherMemberTellsThoseStillPlayingOnly)
{
    three_player_game();
    request(2, "1050  1m\n");
    request(2, "1055  111\n");  // seat 1 finishes
    received(2);
    received(6);
    request(6, "1060  1\n");
    EXPECT_EQ(received(6), "0070\n");
    EXPECT_EQ(received(5), "0060m\n\n00503\n0168 1\n");
    EXPECT_EQ(received(2), "");
}

namespace {

class RealServer : public LoopbackRoom {};

}  // namespace

// The real binary: the host of a three-player round ends it mid-game. The others are told
// nothing, as classic clients always were, but the listing shows them ready at once, and they
// can be invited again at once, to the same round number.
TEST_F(RealServer, RoundEndedByItsHostMidGameListsItsMembersReady)
{
    fill_to(3);
    start_round({1, 2, 3}, {1, 3, 5});
    at(1).send("1050  1e5f6\n");
    EXPECT_EQ(at(2).read_bytes(10), "0060e5f6\n\n");
    EXPECT_EQ(at(3).read_bytes(10), "0060e5f6\n\n");
    at(1).send("1055  110\n");
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(at(s).next_line(), "00503\n") << s;
    at(2).send("1020\n");
    expect_bytes(2, "0020001  playing  u1@127.0.0.1\n"
                    "0020002  playing  u2@127.0.0.1\n"
                    "0020003  playing  u3@127.0.0.1\n");
    at(1).send("1060  1\n");
    EXPECT_EQ(at(1).next_line(), "0070\n");
    at(2).send("1020\n");
    expect_bytes(2, "0020001  ready    u1@127.0.0.1\n"
                    "0020002  ready    u2@127.0.0.1\n"
                    "0020003  ready    u3@127.0.0.1\n");
    expect_nothing_more(3);
    expect_nothing_more(1);
    start_round({2, 3, 1}, {1, 3, 5});
}

// The real binary: a member of a running game invited to a second round. Declining it, and
// finishing its game while the second invitation stands, leave it listed playing; declining
// with no game left makes it ready. Every other byte is as it was.
TEST_F(RealServer, AMemberOfAGameInvitedToAnotherIsListedPlayingWhileEitherCountsIt)
{
    fill_to(3);
    start_round({1, 2}, {1, 4});
    const std::string invitation = "0030  2(  3  )u3@127.0.0.1,(  2  )u2@127.0.0.1,\n";
    const std::string declined = "0035Player u2@127.0.0.1 don't want to join the game!\n";
    at(3).send("10302  3  2\n");
    EXPECT_EQ(at(2).next_line(), invitation);
    at(2).send("1040  2   0\n");
    EXPECT_EQ(at(3).next_line(), declined);
    at(3).send("1020\n");
    expect_bytes(3, "0020001  playing  u1@127.0.0.1\n"
                    "0020002  playing  u2@127.0.0.1\n"
                    "0020003  ready    u3@127.0.0.1\n");
    // The decliner frees the number, as the reference client does; nothing else changes.
    at(2).send("1060  2\n");
    EXPECT_EQ(at(2).next_line(), "0070\n");
    at(3).send("1020\n");
    expect_bytes(3, "0020001  playing  u1@127.0.0.1\n"
                    "0020002  playing  u2@127.0.0.1\n"
                    "0020003  ready    u3@127.0.0.1\n");

    at(1).send("1050  1a\n");
    EXPECT_EQ(at(2).read_bytes(7), "0060a\n\n");
    at(1).send("1055  110\n");
    EXPECT_EQ(at(1).next_line(), "00504\n");
    EXPECT_EQ(at(2).next_line(), "00504\n");
    at(3).send("10302  3  2\n");
    EXPECT_EQ(at(2).next_line(), invitation);
    at(2).send("1050  1b\n");
    EXPECT_EQ(at(1).read_bytes(7), "0060b\n\n");
    at(2).send("1055  141\n");  // seat 4 finishes round 1
    EXPECT_EQ(at(1).next_line(), "00501\n");
    at(3).send("1020\n");
    expect_bytes(3, "0020001  playing  u1@127.0.0.1\n"
                    "0020002  playing  u2@127.0.0.1\n"
                    "0020003  playing  u3@127.0.0.1\n");
    at(2).send("1040  2   0\n");
    EXPECT_EQ(at(3).next_line(), declined);
    at(3).send("1020\n");
    expect_bytes(3, "0020001  playing  u1@127.0.0.1\n"
                    "0020002  ready    u2@127.0.0.1\n"
                    "0020003  ready    u3@127.0.0.1\n");
    expect_nothing_more(1);
    expect_nothing_more(2);
}
