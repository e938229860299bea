// The room on a server with the protocol's extension, and on one without: opting in and
// telling a classic server apart, the seat's token kept to itself, a lost connection and the
// tries for a new one, away and back, turn limits, the end of a round, the rounds list, and
// watching a round move by move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/room.h"
#include "room/tests/extension_fixtures.h"
#include "room/tests/room_fixtures.h"
#include "rules/board_text.h"

using room::Kind;
using room::Lost;
using room::Output;
using room::Phase;
using room::QuietWatch;
using room::Refusal;
using room::Room;
using room_test::feed;
using room_test::kinds;
using room_test::kToken;
using room_test::opted_in_bob;
using room_test::seated_bob;
using room_test::sends;

namespace {

// Every text a notice carries, to look for what must never be in one.
std::string all_text(const Output &out)
{
    std::string text;
    for (const room::Notice &n : out.notices)
        text += n.text + "|" + n.reason + "|" + n.decliner + "|";
    return text;
}

}  // namespace

// ---- opting in -----------------------------------------------------------------------------

TEST(Extension, AServerThatAnswersTheOptInFirstOffersIt)
{
    Room bob("bob", "h");
    bob.use_extension();
    EXPECT_EQ(sends(bob.on_server_line("0010002  2")), "1100 1|1010|");
    const Output offered = bob.on_server_line("0100 1 90 45");
    ASSERT_EQ(kinds(offered), std::vector<Kind>{Kind::kOptedIn});
    EXPECT_EQ(offered.notices[0].limit, 90);
    EXPECT_EQ(offered.notices[0].seconds, 45);
    // The 1010's answer only told the two kinds of server apart: nothing to show.
    EXPECT_TRUE(bob.on_server_line("0010002  2").notices.empty());
    EXPECT_TRUE(bob.extension());
    EXPECT_EQ(bob.grace_seconds(), 90);
    EXPECT_EQ(bob.turn_limit_seconds(), 45);
    EXPECT_FALSE(bob.replies_due());
    EXPECT_EQ(sends(bob.list_rounds()), "1120|");
    EXPECT_EQ(sends(bob.watch(7)), "1130 7|");
}

// A classic server answers only the 1010, or nothing at all; the room is then as without the
// extension, and lines that start like the extension's are an operator's.
TEST(Extension, AClassicServerLeavesTheRoomAsWithout)
{
    Room answers("bob", "h");
    answers.use_extension();
    answers.on_server_line("0010002  2");
    EXPECT_TRUE(answers.on_server_line("0010002  2").notices.empty());
    Room silent("bob", "h");
    silent.use_extension();
    silent.on_server_line("0010002  2");
    EXPECT_TRUE(silent.tick(500).sends.empty());
    EXPECT_EQ(silent.next_tick(), 500 + Room::kOfferWaitMs);
    silent.tick(500 + Room::kOfferWaitMs);
    Room never("bob", "h");  // did not ask
    EXPECT_TRUE(never.on_server_line("0010002  2").sends.empty());
    for (Room *room : {&answers, &silent, &never}) {
        EXPECT_FALSE(room->extension());
        const Output late = room->on_server_line("0100 1 120 0");
        ASSERT_EQ(kinds(late), std::vector<Kind>{Kind::kOperator});
        EXPECT_EQ(late.notices[0].text, "0100 1 120 0");
        EXPECT_EQ(room->on_server_line("0168 3").notices[0].text, "0168 3");
        EXPECT_EQ(room->list_rounds().notices[0].refusal, Refusal::kNoExtension);
        EXPECT_EQ(room->watch(3).notices[0].refusal, Refusal::kNoExtension);
        EXPECT_TRUE(room->watch(3).sends.empty());
    }
    // A round and its loss as ever: nothing to get back.
    answers.on_server_line("0030  1(  1  )ann@h,(  2  )bob@h,");
    answers.accept(1);
    answers.on_server_line("0040  124");
    const Output lost = answers.connection_lost(1000);
    EXPECT_TRUE(lost.notices.empty());
    EXPECT_FALSE(answers.rejoining());
    EXPECT_FALSE(answers.tick(2000).connect);
}

// ---- the token -----------------------------------------------------------------------------

TEST(Extension, TheTokenIsNeverShownAndGoesOnlyIntoTheRejoin)
{
    Room bob = opted_in_bob();
    feed(bob, {"0030  1(  1  )ann@h,(  2  )bob@h,"});
    bob.accept(1);
    Output all = feed(bob, {"0040  124", testkit::seat_token(1, 4, kToken), "00501",
                            // Tokens for another round or seat, and one that does not read.
                            testkit::seat_token(2, 4, "ffffffffffffffffffffffffffffffff"),
                            testkit::seat_token(1, 1, "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"),
                            "0140 1 4 DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"});
    EXPECT_EQ(kinds(all), (std::vector<Kind>{Kind::kRoundStarted, Kind::kTurn, Kind::kIgnored,
                                             Kind::kIgnored, Kind::kUnreadable}));
    for (const char *secret : {kToken.c_str(), "ffffffff", "eeeeeeee", "DDDDDDDD"})
        EXPECT_EQ(all_text(all).find(secret), std::string::npos) << secret;
    bob.connection_lost(0);
    bob.tick(0);
    bob.reconnected();
    const Output back = feed(bob, {"0010002  3", testkit::opted_in(), "0010002  3"});
    EXPECT_EQ(sends(back), "1100 1|1010|1110 " + kToken + "|");
}

// ---- a lost connection ---------------------------------------------------------------------

TEST(Extension, ALostConnectionIsTriedAgainWithBackoffUntilTheGraceEnds)
{
    Room bob = seated_bob();
    const Output lost = bob.connection_lost(1000);
    ASSERT_EQ(kinds(lost), std::vector<Kind>{Kind::kConnectionLost});
    EXPECT_EQ(lost.notices[0].round, 1);
    EXPECT_EQ(lost.notices[0].seat, 4);
    EXPECT_EQ(lost.notices[0].limit, 120000);
    EXPECT_TRUE(bob.rejoining());
    EXPECT_FALSE(bob.connected());
    EXPECT_FALSE(bob.replies_due());
    // Nothing may go out meanwhile.
    EXPECT_EQ(bob.move({{13, 13}, {12, 12}}).notices[0].refusal, Refusal::kNotConnected);
    EXPECT_EQ(bob.who().notices[0].refusal, Refusal::kNotConnected);
    EXPECT_EQ(bob.say("hi").notices[0].refusal, Refusal::kNotConnected);
    EXPECT_EQ(bob.phase(), Phase::kPlaying);  // the board stays to be shown

    // At once, then after 0.25 s, doubling to 8 s.
    EXPECT_EQ(bob.next_tick(), 1000);
    long long now = 1000;
    std::vector<long long> waits;
    for (;;) {
        now = bob.next_tick();
        const Output tried = bob.tick(now);
        if (!tried.connect) {
            ASSERT_EQ(kinds(tried), std::vector<Kind>{Kind::kRejoinFailed}) << now;
            EXPECT_EQ(tried.notices[0].lost, Lost::kGraceOver);
            break;
        }
        EXPECT_FALSE(bob.tick(now).connect) << "one try at a time";
        const Output failed = bob.connect_failed(now);
        ASSERT_EQ(kinds(failed), std::vector<Kind>{Kind::kReconnectWait});
        waits.push_back(failed.notices[0].limit);
        ASSERT_LT(waits.size(), 100u);
    }
    EXPECT_EQ(std::vector<long long>(waits.begin(), waits.begin() + 7),
              (std::vector<long long>{250, 500, 1000, 2000, 4000, 8000, 8000}));
    // Tried for the grace and its margin, not longer.
    EXPECT_EQ(now, 1000 + 120000 + room::Reconnect::kMarginMs);
    EXPECT_FALSE(bob.rejoining());
    EXPECT_EQ(bob.phase(), Phase::kIdle);
    EXPECT_FALSE(bob.tick(now + 100000).connect);
}

TEST(Extension, TheSeatIsGotBackOrTheRoomIsANewClient)
{
    // The whole way back: a new login, the opt-in, the token, the state.
    Room bob = seated_bob();
    bob.connection_lost(1000);
    ASSERT_TRUE(bob.tick(1000).connect);
    EXPECT_EQ(sends(bob.reconnected()), "03bob01h|");
    const Output welcome = bob.on_server_line("0010002  3");
    ASSERT_EQ(kinds(welcome), std::vector<Kind>{Kind::kLoggedInAgain});
    EXPECT_EQ(bob.slot(), 3);
    EXPECT_EQ(bob.move({{13, 13}, {12, 12}}).notices[0].refusal, Refusal::kNotConnected);
    feed(bob, {testkit::opted_in(), "0010002  3"});
    feed(bob, testkit::round_state(1, 2, 4, 1, room_test::two_seats(), {}));
    EXPECT_FALSE(bob.rejoining());
    EXPECT_EQ(bob.phase(), Phase::kPlaying);
    // Lost once more: the token is still ours.
    EXPECT_EQ(kinds(bob.connection_lost(5000)), std::vector<Kind>{Kind::kConnectionLost});

    const struct {
        const char *what;
        std::vector<std::string> after_welcome;
        Lost lost;
    } failures[] = {
        {"the token refused", {testkit::opted_in(), "0010002  3", "0190 1110 refused"},
         Lost::kRefused},
        {"a classic server now", {"0010002  3"}, Lost::kNoExtension},
    };
    for (const auto &row : failures) {
        Room cid = seated_bob();
        cid.connection_lost(0);
        cid.tick(0);
        cid.reconnected();
        feed(cid, {"0010002  3"});
        const Output out = feed(cid, row.after_welcome);
        ASSERT_EQ(kinds(out).back(), Kind::kRejoinFailed) << row.what;
        EXPECT_EQ(out.notices.back().lost, row.lost) << row.what;
        EXPECT_FALSE(cid.rejoining()) << row.what;
        EXPECT_EQ(cid.phase(), Phase::kIdle) << row.what;
        // A client of the new connection like any other.
        room_test::list_users(cid, {1, 3});
        EXPECT_EQ(sends(cid.invite({1})), "10302  3  1|") << row.what;
    }
    // A full server: no slot, nothing to get back.
    Room full = seated_bob();
    full.connection_lost(0);
    full.tick(0);
    full.reconnected();
    const Output out = full.on_server_line("0010099  0");
    EXPECT_EQ(kinds(out), (std::vector<Kind>{Kind::kLoggedInAgain, Kind::kRejoinFailed}));
    EXPECT_TRUE(out.sends.empty());
    // Lost again on the way back: the next try after a wait.
    Room again = seated_bob();
    again.connection_lost(0);
    again.tick(0);
    again.reconnected();
    again.on_server_line("0010002  3");
    EXPECT_EQ(kinds(again.connection_lost(100)), std::vector<Kind>{Kind::kReconnectWait});
    EXPECT_TRUE(again.rejoining());
    EXPECT_TRUE(again.tick(350).connect);
}

// Quitting on purpose gives the seat up at once where the server would hold it; elsewhere the
// end of the connection says it, as ever.
TEST(Extension, QuittingLeavesASeatTheServerWouldHold)
{
    Room bob = seated_bob();
    EXPECT_EQ(sends(bob.closing()), "10804|");
    EXPECT_EQ(bob.phase(), Phase::kIdle);
    EXPECT_TRUE(opted_in_bob().closing().sends.empty());
    Room classic("bob", "h");
    classic.use_extension();
    feed(classic, {"0010002  2", "0010002  2", "0030  1(  1  )ann@h,(  2  )bob@h,"});
    classic.accept(1);
    feed(classic, {"0040  124", "00501"});
    EXPECT_TRUE(classic.closing().sends.empty());
}

// A user who asks who and quits before the welcome has come: the welcome then asks for no
// opt-in (nothing would send it), and once the who is answered no reply is due.
TEST(Extension, AWelcomeAfterClosingAsksNothingAndOnlyWhatWasSentIsDue)
{
    Room zed("zed", "h");
    zed.use_extension();
    EXPECT_EQ(sends(zed.who()), "1010|1020|");
    EXPECT_TRUE(zed.closing().sends.empty());
    EXPECT_TRUE(zed.replies_due());
    EXPECT_TRUE(zed.on_server_line("0010001  1").sends.empty()) << "the welcome";
    EXPECT_TRUE(zed.replies_due()) << "the who's answer";
    feed(zed, {"0010001  1", "0020001  ready    zed@h"});
    EXPECT_FALSE(zed.replies_due());
}

// ---- the others ----------------------------------------------------------------------------

TEST(Extension, AnAwaySeatIsHeldAndNotTakenForGone)
{
    Room bob = seated_bob();
    bob.set_quiet_ms(1000);
    bob.tick(0);
    const Output away = bob.on_server_line("0150 1 1 120");
    ASSERT_EQ(kinds(away), std::vector<Kind>{Kind::kSeatAway});
    EXPECT_EQ(away.notices[0].seat, 1);
    EXPECT_EQ(away.notices[0].seconds, 120);
    EXPECT_TRUE(bob.away(1));
    // The server says when the grace ends: a listing meanwhile is not asked for.
    EXPECT_TRUE(bob.tick(1).sends.empty());
    EXPECT_TRUE(bob.tick(10000).sends.empty());
    const Output back = bob.on_server_line("0151 1 1");
    ASSERT_EQ(kinds(back), std::vector<Kind>{Kind::kSeatBack});
    EXPECT_FALSE(bob.away(1));
    // Back under another slot, ann is on line all the same: the round goes on.
    bob.tick(20000);
    EXPECT_EQ(sends(bob.tick(21000)), "1010|1020|");
    const Output listed =
        feed(bob, {"0010002  2", "0020002  playing  bob@h", "0020005  playing  ann@h"});
    EXPECT_EQ(kinds(listed).back(), Kind::kRoundQuiet);
    // Lines for our own seat, a seat not in play, another round: not taken.
    for (const char *line : {"0150 1 4 120", "0150 1 3 120", "0150 2 1 120"})
        EXPECT_EQ(kinds(bob.on_server_line(line)), std::vector<Kind>{Kind::kIgnored}) << line;
}

TEST(Extension, TurnLimitsWarnAndTakeTheSeatOut)
{
    Room bob = seated_bob(4);
    const Output warned = bob.on_server_line("0155 1 4 30");
    ASSERT_EQ(kinds(warned), std::vector<Kind>{Kind::kTurnTimeWarning});
    EXPECT_EQ(warned.notices[0].seconds, 30);
    EXPECT_EQ(kinds(bob.on_server_line("0155 1 1 30")), std::vector<Kind>{Kind::kIgnored});
    EXPECT_EQ(kinds(bob.on_server_line("0156 1 4")), std::vector<Kind>{Kind::kTurnTimeOut});
    EXPECT_EQ(bob.phase(), Phase::kIdle);
    EXPECT_TRUE(bob.connection_lost(0).notices.empty()) << "the token went with the seat";

    Room cid = seated_bob(1);
    EXPECT_EQ(kinds(cid.on_server_line("0156 1 1")), std::vector<Kind>{Kind::kTurnTimeOut});
    EXPECT_TRUE(cid.finished(1));
    EXPECT_EQ(kinds(cid.on_server_line("00504")), std::vector<Kind>{Kind::kTurn});
    EXPECT_TRUE(cid.my_turn());
}

TEST(Extension, TheEndOfTheRoundAndMovesNoLongerKept)
{
    Room bob = seated_bob();
    EXPECT_EQ(kinds(bob.on_server_line("0170 1")), std::vector<Kind>{Kind::kMovesNotKept});
    EXPECT_TRUE(bob.connection_lost(0).notices.empty()) << "no seat is held any more";

    Room cid = seated_bob();
    const Output ended = cid.on_server_line("0168 1");
    ASSERT_EQ(kinds(ended), std::vector<Kind>{Kind::kEndedByMember});
    EXPECT_TRUE(ended.sends.empty());
    EXPECT_EQ(cid.phase(), Phase::kIdle);
    EXPECT_TRUE(cid.on_server_line("0168 1").notices.empty()) << "said once";
    EXPECT_EQ(kinds(cid.on_server_line("0168 2")), std::vector<Kind>{Kind::kIgnored});
}

// ---- rounds and watching -------------------------------------------------------------------

TEST(Extension, TheRoundsListComesWhole)
{
    Room bob = opted_in_bob();
    EXPECT_EQ(kinds(bob.on_server_line("0129 0")), std::vector<Kind>{Kind::kIgnored})
        << "not asked for";
    bob.list_rounds();
    const Output out = feed(bob, {"0120 1 2 4 12 1 1", "0161 1 1 playing 1 ann@h",
                                  "0161 1 4 away 0 cid@h", "0120 3 3 1 0 0 0",
                                  "0161 3 2 playing 2 x@h",  // not a seat of three players
                                  "0161 3 1 playing 4 dan@h", "0129 2"});
    ASSERT_EQ(kinds(out), (std::vector<Kind>{Kind::kIgnored, Kind::kRoundsListed}));
    const std::vector<room::ListedRound> &rounds = out.notices.back().rounds;
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].round, 1);
    EXPECT_EQ(rounds[0].turn, 4);
    EXPECT_EQ(rounds[0].moves, 12);
    EXPECT_EQ(rounds[0].watchers, 1);
    EXPECT_TRUE(rounds[0].kept);
    ASSERT_EQ(rounds[0].seats.size(), 2u);
    EXPECT_EQ(rounds[0].seats[1].first, 4);
    EXPECT_EQ(rounds[0].seats[1].second.state, protocol::SeatState::kAway);
    EXPECT_EQ(rounds[0].seats[1].second.name, "cid@h");
    EXPECT_FALSE(rounds[1].kept);
    ASSERT_EQ(rounds[1].seats.size(), 1u);
    EXPECT_EQ(bob.rounds().size(), 2u);
}

TEST(Extension, AWatcherSeesEveryMoveInOrderAndCannotPlay)
{
    Room bob = opted_in_bob();
    EXPECT_EQ(sends(bob.watch(2)), "1130 2|");
    const std::vector<testkit::StateSeat> seats = {{1, "playing", 1, "ann@h"},
                                                   {4, "playing", 5, "cid@h"}};
    const Output state =
        feed(bob, testkit::round_state(2, 2, 0, 4, seats, {{1, "11,3 10,4"}}));
    ASSERT_EQ(kinds(state), (std::vector<Kind>{Kind::kWatching, Kind::kTurn}));
    EXPECT_EQ(bob.phase(), Phase::kWatching);
    EXPECT_EQ(bob.round(), 2);
    EXPECT_EQ(bob.seat(), 0);
    EXPECT_EQ(bob.member(4), "cid@h");

    int board[rules::kCells];
    rules::initialize(board, 2);
    rules::apply_path(board, 1, {{11, 3}, {10, 4}});
    const struct {
        std::string line;
        std::vector<Kind> kinds;
        rules::Path applied;  // on our board too
    } rows[] = {
        {"0162 2 1 10,4 9,5", {Kind::kMoveRefused}, {}},  // not seat 1's turn
        {"0162 2 4 13,13 13,11", {Kind::kMoveRefused}, {}},  // illegal
        {"0162 2 4 13,13 12,12", {Kind::kMoveApplied}, {{13, 13}, {12, 12}}},
        {"0162 2 4 12,12 11,11", {Kind::kMoveRefused}, {}},  // a second move in the turn
        {"0163 2 1", {Kind::kTurn}, {}},
        {"0162 3 1 10,4 9,5", {Kind::kIgnored}, {}},  // another round
        {"0162 2 1 10,4 9,5", {Kind::kMoveApplied}, {{10, 4}, {9, 5}}},
        {"0163 2 4", {Kind::kTurn}, {}},
        {"0150 2 1 120", {Kind::kSeatAway}, {}},
        {"0165 2 1", {Kind::kMemberLeft}, {}},
        {"0163 2 1", {Kind::kIgnored}, {}},  // seat 1 has left
    };
    for (const auto &row : rows) {
        EXPECT_EQ(kinds(bob.on_server_line(row.line)), row.kinds) << row.line;
        if (!row.applied.empty())
            rules::apply_path(board, row.line[7] - '0', row.applied);
        EXPECT_EQ(rules::board_text(bob.board()), rules::board_text(board)) << row.line;
    }
    EXPECT_EQ(bob.move({{13, 13}, {12, 12}}).notices[0].refusal, Refusal::kWatcher);
    EXPECT_EQ(bob.say("hi").notices[0].refusal, Refusal::kWatcher);
    EXPECT_EQ(bob.leave().notices[0].refusal, Refusal::kWatcher);
    EXPECT_EQ(bob.invite({1}).notices[0].refusal, Refusal::kWatcher);
    EXPECT_TRUE(bob.move({{13, 13}, {12, 12}}).sends.empty());

    const Output over = bob.on_server_line("0168 2");
    ASSERT_EQ(kinds(over), std::vector<Kind>{Kind::kWatchEnded});
    EXPECT_EQ(bob.phase(), Phase::kIdle);
}

TEST(Extension, WatchingStopsAndIsRefused)
{
    Room bob = opted_in_bob();
    EXPECT_EQ(bob.stop_watching().notices[0].refusal, Refusal::kNotWatching);
    bob.watch(2);
    feed(bob, testkit::round_state(2, 2, 0, 1, {{1, "playing", 1, "a@h"}, {4, "playing", 3, "c@h"}},
                                   {}));
    const Output stopped = bob.stop_watching();
    EXPECT_EQ(sends(stopped), "1135|");
    EXPECT_EQ(kinds(stopped), std::vector<Kind>{Kind::kWatchEnded});
    EXPECT_EQ(bob.phase(), Phase::kIdle);
    EXPECT_TRUE(bob.on_server_line("0168 2").notices.empty()) << "the answer to our 1135";

    for (const char *reason : {"no-round", "seated", "full", "not-kept"}) {
        bob.watch(5);
        const Output refused = bob.on_server_line(std::string("0190 1130 ") + reason);
        ASSERT_EQ(kinds(refused), std::vector<Kind>{Kind::kWatchRefused});
        EXPECT_EQ(refused.notices[0].round, 5);
        EXPECT_EQ(refused.notices[0].reason, reason);
        EXPECT_EQ(bob.phase(), Phase::kIdle);
    }
    // A state nobody asked for is not taken.
    const Output unasked =
        feed(bob, testkit::round_state(6, 2, 0, 1, {{1, "playing", 1, "a@h"}}, {}));
    EXPECT_EQ(bob.phase(), Phase::kIdle);
    for (const room::Notice &n : unasked.notices)
        EXPECT_EQ(n.kind, Kind::kIgnored);
    // A watcher is no player: it cannot watch while it plays.
    Room cid = seated_bob();
    EXPECT_EQ(cid.watch(2).notices[0].refusal, Refusal::kInRound);
}
