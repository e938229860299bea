// A round gone quiet: the server tells nobody when a member ends a round, so a room that waits
// on others asks for the user listing after a quiet period and leaves a round the listing
// shows gone. The clock is the test's: tick() takes its milliseconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/room.h"
#include "room/tests/room_fixtures.h"

using room::Kind;
using room::Output;
using room::Phase;
using room::QuietWatch;
using room::Room;
using room_test::kinds;
using room_test::sends;

namespace {

constexpr int kQuiet = 1000;

// bob at slot 2, seat 4 of ann's (slot 1) round 1, seat 1 to move; the watch armed at 0.
Room bob_playing()
{
    Room bob("bob", "h");
    bob.set_quiet_ms(kQuiet);
    bob.on_server_line("0010002  2");
    bob.on_server_line("0030  1(  1  )ann@h,(  2  )bob@h,");
    bob.accept(1);
    bob.on_server_line("0040  124");
    bob.on_server_line("00501");
    EXPECT_TRUE(bob.tick(0).sends.empty());
    return bob;
}

// Every line in turn; what they did, all together.
Output feed(Room &room, const std::vector<std::string> &lines)
{
    Output all;
    for (const std::string &line : lines) {
        const Output out = room.on_server_line(line);
        all.sends.insert(all.sends.end(), out.sends.begin(), out.sends.end());
        all.notices.insert(all.notices.end(), out.notices.begin(), out.notices.end());
    }
    return all;
}

// The notices other than the listing's own (and an operator's line).
std::vector<Kind> outcome(const Output &out)
{
    std::vector<Kind> all;
    for (const room::Notice &n : out.notices)
        if (n.kind != Kind::kUserCount && n.kind != Kind::kUserListed && n.kind != Kind::kOperator)
            all.push_back(n.kind);
    return all;
}

}  // namespace

TEST(QuietRound, TheListingAfterAQuietPeriodTellsWhetherTheRoundIsGone)
{
    const struct {
        const char *what;
        std::vector<std::string> before;   // lines of the round before the quiet
        std::vector<std::string> listing;  // the answer to the room's 1010 and 1020
        bool gone;
    } rows[] = {
        {"we are listed ready: ann's 1060 took the round", {},
         {"0010002  2", "0020001  playing  ann@h", "0020002  ready    bob@h"}, true},
        {"ann is gone and the server said nothing", {}, {"0010001  2", "0020002  playing  bob@h"},
         true},
        {"ann's slot has another user", {},
         {"0010002  2", "0020001  playing  zed@h", "0020002  playing  bob@h"}, true},
        {"a listing that comes short ends at the next line", {},
         {"0010002  2", "0020002  playing  bob@h", "hello from the operator"}, true},
        {"both still play: ann thinks", {},
         {"0010002  2", "0020001  playing  ann@h", "0020002  playing  bob@h"}, false},
        // A member of a game is listed playing whatever invitations come (declining one leaves
        // it playing): listed ready after one, we are out all the same.
        {"listed ready after an invitation came", {"0030  5(  3  )cid@h,(  2  )bob@h,"},
         {"0010003  2", "0020001  playing  ann@h", "0020002  ready    bob@h",
          "0020003  ready    cid@h"},
         true},
        {"listed playing after an invitation came", {"0030  5(  3  )cid@h,(  2  )bob@h,"},
         {"0010003  2", "0020001  playing  ann@h", "0020002  playing  bob@h",
          "0020003  playing  cid@h"},
         false},
    };
    for (const auto &row : rows) {
        Room bob = bob_playing();
        feed(bob, row.before);
        EXPECT_TRUE(bob.tick(kQuiet - 1).sends.empty()) << row.what;
        EXPECT_EQ(bob.next_tick(), kQuiet) << row.what;
        EXPECT_EQ(sends(bob.tick(kQuiet)), "1010|1020|") << row.what;
        EXPECT_TRUE(bob.tick(kQuiet + 1).sends.empty()) << row.what << ": asked once";
        const Output out = feed(bob, row.listing);
        EXPECT_TRUE(out.sends.empty()) << row.what;
        for (const room::Notice &n : out.notices) {
            if (n.kind == Kind::kUserCount || n.kind == Kind::kUserListed) {
                EXPECT_TRUE(n.quiet_check) << row.what;
            }
        }
        if (row.gone) {
            ASSERT_EQ(outcome(out), std::vector<Kind>{Kind::kEndedByMember}) << row.what;
            EXPECT_EQ(bob.phase(), Phase::kIdle) << row.what;
            EXPECT_TRUE(bob.tick(kQuiet * 5).sends.empty()) << row.what;
            EXPECT_EQ(bob.next_tick(), QuietWatch::kNever) << row.what;
        } else {
            ASSERT_EQ(outcome(out), std::vector<Kind>{Kind::kRoundQuiet}) << row.what;
            EXPECT_EQ(out.notices.back().limit, kQuiet) << row.what;
            EXPECT_EQ(bob.phase(), Phase::kPlaying) << row.what;
            // It waits another period, and says how long it has been quiet then.
            EXPECT_TRUE(bob.tick(2 * kQuiet - 1).sends.empty()) << row.what;
            EXPECT_EQ(sends(bob.tick(2 * kQuiet)), "1010|1020|") << row.what;
            EXPECT_EQ(feed(bob, row.listing).notices.back().limit, 2 * kQuiet) << row.what;
        }
    }
}

TEST(QuietRound, OnlyARoundThatWaitsOnOthersAndHearsNothingIsLookedInto)
{
    // Each line of the round starts the period again.
    Room bob = bob_playing();
    bob.tick(kQuiet - 100);
    bob.on_server_line("006011,3 10,4");
    EXPECT_TRUE(bob.tick(kQuiet).sends.empty());
    EXPECT_EQ(bob.next_tick(), 2 * kQuiet);
    bob.on_server_line("1500ann: thinking");
    EXPECT_TRUE(bob.tick(2 * kQuiet).sends.empty());
    EXPECT_EQ(sends(bob.tick(3 * kQuiet)), "1010|1020|");

    // Another round's decline or start is no line of ours: a bot that declines invitation
    // after invitation while its own round is quiet would otherwise never look into it.
    Room other = bob_playing();
    other.tick(kQuiet - 100);
    other.on_server_line("0035Player cid@h don't want to join the game!");
    other.on_server_line("0040  221");
    EXPECT_EQ(sends(other.tick(kQuiet)), "1010|1020|");

    // On our own turn the round waits on us.
    Room mine = bob_playing();
    mine.on_server_line("00504");
    EXPECT_TRUE(mine.tick(10 * kQuiet).sends.empty());
    EXPECT_EQ(mine.next_tick(), QuietWatch::kNever);

    // In no round nothing is watched.
    Room idle("cid", "h");
    idle.set_quiet_ms(kQuiet);
    idle.on_server_line("0010002  3");
    EXPECT_TRUE(idle.tick(0).sends.empty());
    EXPECT_TRUE(idle.tick(10 * kQuiet).sends.empty());
    EXPECT_EQ(idle.next_tick(), QuietWatch::kNever);
}

// The user's own who and the room's are answered in order; only the room's listing is read for
// the round, and a line of the round before it comes makes it moot.
TEST(QuietRound, TheRoomReadsOnlyItsOwnListing)
{
    const std::vector<std::string> gone = {"0010001  2", "0020002  playing  bob@h"};
    Room bob = bob_playing();
    bob.who();
    bob.tick(kQuiet);
    Output out = feed(bob, gone);
    EXPECT_TRUE(outcome(out).empty());
    EXPECT_FALSE(out.notices.front().quiet_check);
    out = feed(bob, gone);
    EXPECT_EQ(outcome(out), std::vector<Kind>{Kind::kEndedByMember});

    Room spoke = bob_playing();
    spoke.tick(kQuiet);
    spoke.on_server_line("1500ann: still here");
    EXPECT_TRUE(outcome(feed(spoke, gone)).empty());
    EXPECT_EQ(spoke.phase(), Phase::kPlaying);

    // A listing that never comes is given up; the next period asks again.
    Room deaf = bob_playing();
    deaf.tick(kQuiet);
    EXPECT_EQ(deaf.next_tick(), kQuiet + QuietWatch::kAnswerMs);
    EXPECT_TRUE(deaf.tick(kQuiet + QuietWatch::kAnswerMs).sends.empty());
    EXPECT_EQ(sends(deaf.tick(2 * kQuiet + QuietWatch::kAnswerMs)), "1010|1020|");
}

// Before the start: a member gone with a server that keeps the round (it called nothing off)
// is a round off; we call it off for the others too.
TEST(QuietRound, AStartThatNeverComesIsCalledOff)
{
    Room bob("bob", "h");
    bob.set_quiet_ms(kQuiet);
    bob.on_server_line("0010003  2");
    bob.on_server_line("0030  1(  1  )ann@h,(  2  )bob@h,(  3  )cid@h,");
    bob.accept(1);
    bob.tick(0);
    EXPECT_EQ(sends(bob.tick(kQuiet)), "1010|1020|");
    Output out = feed(bob, {"0010002  2", "0020002  playing  bob@h", "0020003  playing  cid@h"});
    EXPECT_EQ(sends(out), "1040  1  20|1060  1|");
    ASSERT_EQ(outcome(out), std::vector<Kind>{Kind::kRoundOff});
    EXPECT_EQ(out.notices.back().round, 1);
    EXPECT_EQ(bob.phase(), Phase::kIdle);

    // The inviter, whose number is not known yet, leaves its seat 1.
    const struct {
        std::vector<std::string> listing;
        const char *sent;
        Kind said;
    } rows[] = {
        {{"0010002  2", "0020002  playing  ann@h", "0020005  playing  bob@h"}, "",
         Kind::kRoundQuiet},
        {{"0010001  2", "0020002  playing  ann@h"}, "10801|", Kind::kOwnRoundOff},
        // The server never seated us (it refused the invitation): nothing to leave.
        {{"0010002  2", "0020002  ready    ann@h", "0020005  ready    bob@h"}, "",
         Kind::kOwnRoundOff},
        // Refused while we are listed playing for another round: the invitee is ready, so no
        // invitation stands.
        {{"0010002  2", "0020002  playing  ann@h", "0020005  ready    bob@h"}, "10801|",
         Kind::kOwnRoundOff},
    };
    for (const auto &row : rows) {
        Room ann("ann", "h");
        ann.set_quiet_ms(kQuiet);
        ann.on_server_line("0010002  2");
        feed(ann, {"0010002  2", "0020002  ready    ann@h", "0020005  ready    bob@h"});
        ann.invite({5});
        ann.tick(0);
        EXPECT_EQ(sends(ann.tick(kQuiet)), "1010|1020|");
        out = feed(ann, row.listing);
        EXPECT_EQ(sends(out), row.sent) << row.sent;
        EXPECT_EQ(outcome(out), std::vector<Kind>{row.said}) << row.sent;
        EXPECT_EQ(ann.phase(), row.said == Kind::kRoundQuiet ? Phase::kInviting : Phase::kIdle);
    }
}
