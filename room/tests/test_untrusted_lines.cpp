// Server lines that would change the board or the round against the state they claim to
// change: a relayed move names no seat, so only the seat to move may make it, once, and never
// ours; turns and departures only for seats that still play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/replies.h"
#include "room/room.h"
#include "room/tests/room_fixtures.h"
#include "rules/board_text.h"

using room::Kind;
using room::Output;
using room::Room;
using room_test::kinds;
using room_test::playing;

TEST(UntrustedLines, ARelayedMoveIsOnlyTheMoveOfTheSeatToMove)
{
    const struct {
        const char *what;
        int count, seat, turn;             // where we sit, and who has the turn
        std::vector<const char *> before;  // lines that bring the round into the state
        const char *move;                  // a relayed move, to be refused
        int seat_named;                    // the seat the refusal names
        const char *reason;                // part of why
    } rows[] = {
        {"a peer moves our piece on our own turn", 2, 4, 4, {}, "006011,13 10,12", 4,
         "your own turn"},
        {"seat 1, on its turn, moves our piece", 2, 4, 1, {}, "006013,13 14,12", 1,
         "no piece of seat 1"},
        {"a second move in one turn", 2, 4, 1, {"006011,3 10,4"}, "006010,4 9,5", 1,
         "already moved"},
        {"a seat that left holds the turn", 3, 1, 3, {"00803"}, "006018,12 17,11", 3,
         "no longer plays"},
        {"a turn for a seat that left is no turn", 3, 1, 5, {"00803", "00503"},
         "006018,12 17,11", 5, "no piece of seat 5"},
    };
    for (const auto &row : rows) {
        Room room = playing(row.count, row.seat, row.turn);
        for (const char *line : row.before)
            room.on_server_line(line);
        const std::string board = rules::board_text(room.board());
        const int last_mover = room.last_mover();
        const Output out = room.on_server_line(row.move);
        EXPECT_TRUE(out.sends.empty()) << row.what;
        ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kMoveRefused}) << row.what;
        EXPECT_EQ(out.notices[0].seat, row.seat_named) << row.what;
        EXPECT_NE(out.notices[0].reason.find(row.reason), std::string::npos)
            << row.what << ": " << out.notices[0].reason;
        EXPECT_EQ(rules::board_text(room.board()), board) << row.what;
        EXPECT_EQ(room.last_mover(), last_mover) << row.what;
    }

    // The next turn notice lets the next move in again.
    Room room = playing(3, 1, 3);
    room.on_server_line("006018,12 17,11");
    room.on_server_line("00505");
    EXPECT_EQ(kinds(room.on_server_line("00606,12 7,11")), std::vector<Kind>{Kind::kMoveApplied});
}

// A seat that has finished gets no turn: its own finishing move is its last.
TEST(UntrustedLines, AFinishedSeatGetsNoTurnAgain)
{
    int board[rules::kCells];
    room_test::one_step_from_home(board);
    Room room = playing(2, 4, 1);
    room.set_board_for_test(board);
    EXPECT_EQ(kinds(room.on_server_line("006010,12 9,13")),
              (std::vector<Kind>{Kind::kMoveApplied, Kind::kSeatFinished}));
    const Output out = room.on_server_line("00501");
    ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kIgnored});
    EXPECT_EQ(out.notices[0].ignored, room::Ignored::kSeatNotInPlay);
    EXPECT_EQ(room.turn(), 1);
    EXPECT_EQ(kinds(room.on_server_line("00609,13 10,12")), std::vector<Kind>{Kind::kMoveRefused});
}

TEST(UntrustedLines, DeparturesOnlyOfOtherSeatsInPlay)
{
    const struct {
        const char *line;
        bool acted_on;
    } rows[] = {
        {"00804", false},  // our own seat: nobody tells us of our own leaving
        {"00802", false},  // not a seat of a two-player round
        {"00801", true},
    };
    for (const auto &row : rows) {
        Room room = playing(2, 4, 1);
        const Output out = room.on_server_line(row.line);
        ASSERT_EQ(out.notices.size(), 1u) << row.line;
        EXPECT_EQ(out.notices[0].kind, row.acted_on ? Kind::kMemberLeft : Kind::kIgnored)
            << row.line;
        EXPECT_EQ(room.others_playing(), !row.acted_on) << row.line;
        EXPECT_FALSE(room.finished(4)) << row.line;
    }
}

// A start that contradicts itself or the invitation (a seat the count has not, another count
// than invited: a server that left a seat empty) is refused at once: we leave the seat the
// server holds for us, the inviter ends the round, and nobody waits for ever.
TEST(UntrustedLines, AStartThatContradictsTheInvitationIsLeft)
{
    const char *four = "0030  1(  2  )ann@h,(  5  )bob@h,(  6  )cid@h,(  7  )dan@h,";
    const char *three = "0030  1(  2  )ann@h,(  5  )bob@h,(  7  )dan@h,";
    const char *two = "0030  1(  2  )ann@h,(  5  )bob@h,";
    const struct {
        const char *what;
        int slot;                // ours; slot 2 invites the others, any other accepts
        const char *invitation;  // for slot 2, its own 1030's members stand for it
        const char *start;
        const char *sent;
        const char *reason;
    } rows[] = {
        {"the host of four is told of three", 2, four, "0040  131", "10801|1060  1|",
         "for 4 players"},
        {"the host of three is told of two", 2, three, "0040  121", "10801|1060  1|",
         "for 3 players"},
        {"seat 2 of four is told of three", 5, four, "0040  132", "10802|",
         "3 players have no seat 2"},
        {"seat 5 of four is told of three", 7, four, "0040  135", "10805|", "for 4 players"},
        {"seat 4 of two is told it is seat 1", 5, two, "0040  121", "10804|",
         "seats us at seat 4"},
        {"no game has 0 players", 7, three, "0040  105", "10805|", "no game has 0"},
    };
    for (const auto &row : rows) {
        Room room("u", "h");
        room.on_server_line("0010004" + std::string(row.slot < 10 ? "  " : " ") +
                            std::to_string(row.slot));
        protocol::Invitation invitation;
        ASSERT_TRUE(protocol::parse_invitation(protocol::reply_text(row.invitation), invitation));
        if (row.slot == 2) {
            room_test::list_users(room, {2, 5, 6, 7});
            std::vector<int> others;
            for (std::size_t k = 1; k < invitation.members.size(); ++k)
                others.push_back(invitation.members[k].slot);
            room.invite(others);
        } else {
            room.on_server_line(row.invitation);
            room.accept(1);
        }
        const Output out = room.on_server_line(row.start);
        EXPECT_EQ(room_test::sends(out), row.sent) << row.what;
        ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kBadStart}) << row.what;
        EXPECT_NE(out.notices[0].reason.find(row.reason), std::string::npos)
            << row.what << ": " << out.notices[0].reason;
        EXPECT_EQ(out.notices[0].round, 1) << row.what;
        EXPECT_EQ(room.phase(), room::Phase::kIdle) << row.what;
        EXPECT_EQ(kinds(room.on_server_line("00501"))[0], Kind::kIgnored) << row.what;
        EXPECT_TRUE(room.invitations().empty()) << row.what;
    }

    // Not awaited, the same line is only unreadable.
    Room idle("u", "h");
    idle.on_server_line("0010004  5");
    const Output out = idle.on_server_line("0040  132");
    EXPECT_TRUE(out.sends.empty());
    EXPECT_EQ(kinds(out), std::vector<Kind>{Kind::kUnreadable});
}
