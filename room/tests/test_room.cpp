// The room model: the exact request lines every intent sends, refusals that send and change
// nothing, relayed moves checked like our own, finishing and ending a round, invitations and
// declines, bounded lists, server lines of any shape, and whole games through a relay.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "protocol/move_text.h"
#include "room/room.h"
#include "room/tests/greedy_player.h"
#include "room/tests/room_fixtures.h"
#include "rules/board_text.h"

using room::Kind;
using room::Output;
using room::Phase;
using room::Refusal;
using room::Room;

namespace {

using room_test::kinds;
using room_test::list_users;
using room_test::one_step_from_home;
using room_test::playing;
using room_test::sends;

}  // namespace

TEST(Room, LoginLineAndWelcome)
{
    Room room("ann", "192.168.10.20");
    EXPECT_EQ(room.login_line(), "03ann13192.168.10.20");
    EXPECT_FALSE(room.logged_in());
    const Output out = room.on_server_line("0010003  2");
    ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kWelcome});
    EXPECT_EQ(out.notices[0].slot, 2);
    EXPECT_EQ(out.notices[0].users, 3);
    EXPECT_TRUE(room.logged_in());
    EXPECT_EQ(room.slot(), 2);
    // Later counts announce a fresh listing and leave the slot alone.
    EXPECT_EQ(kinds(room.on_server_line("0010004  7")), std::vector<Kind>{Kind::kUserCount});
    EXPECT_EQ(room.slot(), 2);
}

TEST(Room, RequestsCarryTheServersExactFields)
{
    Room room("ann", "127.0.0.1");
    room.on_server_line("0010002  2");
    EXPECT_EQ(sends(room.who()), "1010|1020|");
    list_users(room, {2, 5, 7, 12});
    EXPECT_EQ(sends(room.invite({5, 12, 7})), "10304  2  5 12  7|");

    Room bob("bob", "127.0.0.1");
    bob.on_server_line("0010002  5");
    bob.on_server_line("0030  1(  2  )ann@127.0.0.1,(  5  )bob@127.0.0.1,");
    EXPECT_EQ(sends(bob.accept(1)), "1040  1  51|");

    Room cid("cid", "127.0.0.1");
    cid.on_server_line("0010003 12");
    cid.on_server_line("0030 14(  2  )ann@h,( 12  )cid@h,");
    // A decline dissolves the round; the decliner frees its number.
    EXPECT_EQ(sends(cid.decline(14)), "1040 14 120|1060 14|");

    Room game = playing(2, 1, 1);
    EXPECT_EQ(sends(game.move({{11, 3}, {10, 4}})), "1050  111,3 10,4|1055  110|");
    EXPECT_EQ(sends(game.say("hello there")), "1500ann: hello there|");
    EXPECT_EQ(sends(game.leave()), "10801|");

    Room ender = playing(3, 1, 1);
    EXPECT_EQ(sends(ender.end()), "1500ann ended round 1|1060  1|");
    EXPECT_EQ(ender.phase(), Phase::kIdle);
}

TEST(Room, RefusedIntentsSendNothingChangeNothingAndSayWhy)
{
    using Intent = Output (*)(Room &);
    struct Row {
        const char *what;
        Intent intent;
        Refusal why;
        int value;  // the slot, round, seat or limit the refusal names
    };
    auto value_of = [](const room::Notice &n) { return n.slot + n.round + n.seat + n.limit; };
    auto check = [&](Room &room, const Row &row) {
        const std::string board = rules::board_text(room.board());
        const Phase phase = room.phase();
        const int turn = room.turn();
        const Output out = row.intent(room);
        EXPECT_TRUE(out.sends.empty()) << row.what << " sent " << sends(out);
        ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kRefused}) << row.what;
        EXPECT_EQ(out.notices[0].refusal, row.why) << row.what;
        EXPECT_EQ(value_of(out.notices[0]), row.value) << row.what;
        EXPECT_EQ(rules::board_text(room.board()), board) << row.what;
        EXPECT_EQ(room.phase(), phase) << row.what;
        EXPECT_EQ(room.turn(), turn) << row.what;
    };

    // Before the welcome, and logged in but without a listing.
    Room fresh("ann", "h");
    const Row before_login[] = {
        {"invite", [](Room &r) { return r.invite({3}); }, Refusal::kNotLoggedIn, 0},
        {"move", [](Room &r) { return r.move({{11, 3}, {10, 4}}); }, Refusal::kNotPlaying, 0},
        {"leave", [](Room &r) { return r.leave(); }, Refusal::kNotPlaying, 0},
        {"end", [](Room &r) { return r.end(); }, Refusal::kNotPlaying, 0},
        {"say", [](Room &r) { return r.say("hi"); }, Refusal::kNotInRound, 0},
        {"accept", [](Room &r) { return r.accept(4); }, Refusal::kNoInvitation, 4},
        {"decline", [](Room &r) { return r.decline(4); }, Refusal::kNoInvitation, 4},
    };
    for (const Row &row : before_login)
        check(fresh, row);
    fresh.on_server_line("0010001  3");
    check(fresh, {"unlisted", [](Room &r) { return r.invite({4}); }, Refusal::kNoListing, 0});

    // Logged in as slot 3 with slots 3, 4 and 5 on line; the front end may pass anything.
    Room idle("ann", "h");
    idle.on_server_line("0010001  3");
    list_users(idle, {3, 4, 5});
    const Row inviting[] = {
        {"self", [](Room &r) { return r.invite({3}); }, Refusal::kSelf, 3},
        {"not on line", [](Room &r) { return r.invite({4, 6}); }, Refusal::kNotOnLine, 6},
        {"out of range", [](Room &r) { return r.invite({100}); }, Refusal::kNotOnLine, 100},
        {"no one", [](Room &r) { return r.invite({}); }, Refusal::kBadPlayerCount, 0},
        {"four others", [](Room &r) { return r.invite({4, 5, 6, 7}); }, Refusal::kBadPlayerCount,
         0},
        {"twice", [](Room &r) { return r.invite({4, 4}); }, Refusal::kListedTwice, 4},
        // A newline in a chat line would be a second request.
        {"newline", [](Room &r) { return r.say("hi\n1060  1"); }, Refusal::kNotInRound, 0},
    };
    for (const Row &row : inviting)
        check(idle, row);

    // Seated at seat 4 of a two-player round while seat 1 has the turn, then seat 4's turn.
    Room seat4 = playing(2, 4, 1);
    const Row waiting[] = {
        {"out of turn", [](Room &r) { return r.move({{12, 12}, {11, 11}}); },
         Refusal::kNotYourTurn, 1},
        {"invite", [](Room &r) { return r.invite({3}); }, Refusal::kInRound, 0},
        {"accept", [](Room &r) { return r.accept(1); }, Refusal::kNoInvitation, 1},
        {"control character", [](Room &r) { return r.say("a\nb"); }, Refusal::kBadText, 0},
        // "1500ann: " and the text fill 510 characters at the most.
        {"too long", [](Room &r) { return r.say(std::string(502, 'x')); }, Refusal::kTooLong,
         501},
    };
    for (const Row &row : waiting)
        check(seat4, row);
    EXPECT_EQ(sends(seat4.say(std::string(501, 'x'))).size(), 4u + 5 + 501 + 1);
    seat4.on_server_line("00504");
    const Row illegal[] = {
        {"another's piece", [](Room &r) { return r.move({{11, 3}, {10, 4}}); },
         Refusal::kIllegalMove, 0},
        {"taken hole", [](Room &r) { return r.move({{12, 14}, {11, 13}}); },
         Refusal::kIllegalMove, 0},
        {"no leg", [](Room &r) { return r.move({{11, 13}, {11, 11}}); }, Refusal::kIllegalMove,
         0},
    };
    for (const Row &row : illegal)
        check(seat4, row);
    EXPECT_NE(seat4.move({{11, 13}, {12, 13}}).notices[0].reason.find("not a hole"),
              std::string::npos);

    Room awaiting("bob", "h");
    awaiting.on_server_line("0010002  5");
    awaiting.on_server_line("0030  1(  2  )ann@h,(  5  )bob@h,");
    awaiting.accept(1);
    check(awaiting, {"end", [](Room &r) { return r.end(); }, Refusal::kNotStarted, 0});
    check(awaiting, {"accept", [](Room &r) { return r.accept(1); }, Refusal::kNoInvitation, 1});
}

TEST(Room, RelayedMovesAreCheckedAndAppliedLikeOwnOnes)
{
    Room mover = playing(2, 1, 1);
    Room watcher = playing(2, 4, 1);
    const Output out = mover.move({{11, 3}, {10, 4}});
    ASSERT_EQ(out.sends.size(), 2u);
    // The server relays the text from position 7 with its newline; framing leaves an empty
    // line behind it.
    const Output seen = watcher.on_server_line("0060" + out.sends[0].substr(7));
    ASSERT_EQ(kinds(seen), std::vector<Kind>{Kind::kMoveApplied});
    EXPECT_EQ(seen.notices[0].seat, 1);
    EXPECT_EQ(seen.notices[0].path, (rules::Path{{11, 3}, {10, 4}}));
    EXPECT_TRUE(kinds(watcher.on_server_line("")).empty());
    EXPECT_EQ(rules::board_text(watcher.board()), rules::board_text(mover.board()));

    // A malformed move and an illegal one change nothing (who may move at all: see
    // test_untrusted_lines.cpp).
    watcher.on_server_line("00501");
    const std::string before = rules::board_text(watcher.board());
    const char *bad[] = {"006012,14 11,11", "0060garbage", "006012,12 12,10", "0060",
                         "006010,4 10,4", "006010,4 9,5 8,6"};
    for (const char *line : bad) {
        const Output refused = watcher.on_server_line(line);
        ASSERT_EQ(kinds(refused), std::vector<Kind>{Kind::kMoveRefused}) << line;
        EXPECT_EQ(refused.notices[0].seat, 1) << line;
        EXPECT_FALSE(refused.notices[0].reason.empty()) << line;
        EXPECT_EQ(refused.notices[0].text, std::string(line).substr(4)) << line;
        EXPECT_EQ(rules::board_text(watcher.board()), before) << line;
    }
}

TEST(Room, SeatThatFinishesReportsItAndTheLastOneEndsTheRound)
{
    int board[rules::kCells];
    one_step_from_home(board);

    // Seat 4 already left: seat 1's finish leaves nobody to move, so it ends the round. It
    // leaves its seat rather than report the finish, which would empty the seat and leave it
    // unable to end a round where seat 4 still names the client that left.
    Room last = playing(2, 1, 1);
    last.set_board_for_test(board);
    EXPECT_TRUE(last.others_playing());
    EXPECT_EQ(kinds(last.on_server_line("00804")), std::vector<Kind>{Kind::kMemberLeft});
    EXPECT_TRUE(last.finished(4));
    EXPECT_FALSE(last.others_playing());
    Output out = last.move({{10, 12}, {9, 13}});
    EXPECT_EQ(sends(out), "1050  110,12 9,13|10801|1060  1|");
    EXPECT_EQ(kinds(out), (std::vector<Kind>{Kind::kMoved, Kind::kFinished, Kind::kGameOver}));
    EXPECT_EQ(last.phase(), Phase::kIdle);
    out = last.on_server_line("0070");
    ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kRoundEnded});
    EXPECT_EQ(out.notices[0].round, 1);
    EXPECT_EQ(last.on_server_line("0070").notices[0].round, 0);  // not ours to know

    // With seat 4 still playing the round goes on without seat 1.
    Room first = playing(2, 1, 1);
    first.set_board_for_test(board);
    out = first.move({{10, 12}, {9, 13}});
    EXPECT_EQ(sends(out), "1050  110,12 9,13|1055  111|");
    EXPECT_EQ(kinds(out), (std::vector<Kind>{Kind::kMoved, Kind::kFinished, Kind::kOutOfRound}));
    EXPECT_EQ(out.notices[2].round, 1);
    EXPECT_EQ(first.phase(), Phase::kIdle);

    // The other side sees the finish on its own board.
    Room other = playing(2, 4, 1);
    other.set_board_for_test(board);
    out = other.on_server_line("006010,12 9,13");
    EXPECT_EQ(kinds(out), (std::vector<Kind>{Kind::kMoveApplied, Kind::kSeatFinished}));
    EXPECT_EQ(out.notices[1].seat, 1);
    EXPECT_TRUE(other.finished(1));
}

TEST(Room, InvitationsDeclinesAndStart)
{
    Room bob("bob", "10.0.0.5");
    bob.on_server_line("0010003  5");
    Output out = bob.on_server_line("0030  1(  2  )ann@10.0.0.1,(  5  )bob@10.0.0.5,"
                                    "(  7  )cid@10.0.0.7,");
    ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kInvitation});
    EXPECT_EQ(out.notices[0].invitation.round, 1);
    ASSERT_EQ(out.notices[0].invitation.members.size(), 3u);
    EXPECT_EQ(out.notices[0].invitation.members[0].user, "ann@10.0.0.1");
    bob.on_server_line("0030  2(  7  )cid@10.0.0.7,(  5  )bob@10.0.0.5,");
    ASSERT_EQ(bob.invitations().size(), 2u);
    bob.accept(1);
    EXPECT_EQ(bob.phase(), Phase::kAwaitingStart);
    ASSERT_NE(bob.accepted(), nullptr);
    EXPECT_EQ(bob.accepted()->round, 1);
    // cid's decline calls off both rounds it was listed in: the open invitation and ours.
    out = bob.on_server_line("0035Player cid@10.0.0.7 don't want to join the game!");
    EXPECT_EQ(kinds(out),
              (std::vector<Kind>{Kind::kDeclineNotice, Kind::kRoundOff, Kind::kRoundOff}));
    EXPECT_EQ(out.notices[0].decliner, "cid@10.0.0.7");
    EXPECT_EQ(out.notices[1].round, 2);
    EXPECT_EQ(out.notices[2].round, 1);
    EXPECT_EQ(bob.phase(), Phase::kIdle);
    EXPECT_TRUE(bob.invitations().empty());
    EXPECT_EQ(bob.accepted(), nullptr);

    // The inviter learns the round's number only from the start; a decline that matches none
    // of its invitations is of its own round.
    Room ann("ann", "10.0.0.1");
    ann.on_server_line("0010003  2");
    list_users(ann, {2, 5, 7});
    EXPECT_EQ(kinds(ann.invite({5, 7})), std::vector<Kind>{Kind::kInvited});
    EXPECT_EQ(ann.phase(), Phase::kInviting);
    out = ann.on_server_line("0035Player bob@10.0.0.5 don't want to join the game!");
    EXPECT_EQ(kinds(out), (std::vector<Kind>{Kind::kDeclineNotice, Kind::kOwnRoundOff}));
    EXPECT_EQ(ann.phase(), Phase::kIdle);
    ann.invite({5, 7});
    out = ann.on_server_line("0040  131");
    ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kRoundStarted});
    EXPECT_EQ(out.notices[0].players, 3);
    EXPECT_EQ(ann.phase(), Phase::kPlaying);
    EXPECT_EQ(ann.round(), 1);
    EXPECT_EQ(ann.seat(), 1);
    EXPECT_EQ(ann.player_count(), 3);
    EXPECT_FALSE(ann.my_turn());
    ann.on_server_line("00501");
    EXPECT_TRUE(ann.my_turn());
    out = ann.on_server_line("00803");
    ASSERT_EQ(kinds(out), std::vector<Kind>{Kind::kMemberLeft});
    EXPECT_EQ(out.notices[0].seat, 3);
}

// The front end names the players by seat: the members listed in the invitation, in seat
// order, whichever side of it we were; a start nobody invited us to names nobody.
TEST(Room, MembersAreNamedBySeatFromTheInvitation)
{
    auto members = [](const Room &room) {
        std::string all;
        for (int seat = 0; seat <= rules::kSeats + 1; ++seat)
            all += room.member(seat) + "|";
        return all;
    };
    Room ann("ann", "10.0.0.1");
    ann.on_server_line("0010003  2");
    list_users(ann, {2, 5, 7});
    ann.invite({7, 5});
    ann.on_server_line("0040  131");
    EXPECT_EQ(members(ann), "|u2@h||u7@h||u5@h|||");

    Room bob("bob", "10.0.0.5");
    bob.on_server_line("0010003  5");
    bob.on_server_line("0030  4(  2  )ann@10.0.0.1,(  5  )bob@10.0.0.5,(  6  )cid@x,"
                       "(  7  )dan@y,");
    bob.accept(4);
    bob.on_server_line("0040  442");
    EXPECT_EQ(members(bob), "|ann@10.0.0.1|bob@10.0.0.5||cid@x|dan@y|||");

    // Our invitation was declined; a later start of some round names nobody.
    Room cid("cid", "h");
    cid.on_server_line("0010002  3");
    list_users(cid, {3, 4});
    cid.invite({4});
    cid.on_server_line("0035Player u4@h don't want to join the game!");
    cid.on_server_line("0040  221");
    EXPECT_EQ(members(cid), "||||||||");
    // A start of another round than the one we accepted names nobody either.
    bob.leave();
    bob.on_server_line("0030  5(  2  )ann@10.0.0.1,(  5  )bob@10.0.0.5,");
    bob.accept(5);
    bob.on_server_line("0040  624");
    EXPECT_EQ(members(bob), "||||||||");
}

// A fresh listing comes in over the previous one: its users stay listed (and may be invited)
// until their slot comes again, and a slot it does not list again goes when it ends, at its
// last entry or, short of one, at the next line of another kind.
TEST(Room, AFreshListingReplacesThePreviousOneEntryByEntry)
{
    auto slots = [](const Room &room) {
        std::string out;
        for (const protocol::UserEntry &user : room.users())
            out += std::to_string(user.slot) + (user.playing ? "p " : " ");
        return out;
    };
    Room ann("ann", "h");
    ann.on_server_line("0010003  2");
    list_users(ann, {2, 5, 7});
    ASSERT_EQ(slots(ann), "2 5 7 ");

    ann.on_server_line("0010003  2");
    EXPECT_EQ(slots(ann), "2 5 7 ") << "after the count";
    Room inviter = ann;
    EXPECT_EQ(sends(inviter.invite({5})), "10302  2  5|") << "a user of the previous listing";
    // Each step's lines, one after the other, and the listing after them.
    const struct {
        std::vector<std::string> lines;
        const char *listed;
        const char *what;
    } steps[] = {
        {{"0020002  ready    ann@h", "0020005  playing  bob@h"}, "2 5p 7 ",
         "two of three entries"},
        {{"0020009  ready    dan@h"}, "2 5p 9 ", "at its end, 7 not listed again goes"},
        {{"0010003  2", "0020002  ready    ann@h", "0020009  ready    dan@h"}, "2 5p 9 ",
         "one user fewer than counted"},
        {{"1500bob: hello"}, "2 9 ", "ended by a line of another kind"},
        {{"0010001  2", "0020002  ready    ann@h", "0020004  ready    cid@h"}, "2 4 ",
         "an entry beyond the count joins the ended listing"},
        {{"0010000  2"}, "", "a count of none"},
    };
    for (const auto &step : steps) {
        for (const std::string &line : step.lines)
            ann.on_server_line(line);
        EXPECT_EQ(slots(ann), step.listed) << step.what;
    }
}

TEST(Room, ListsStayWithinTheirSlotsAndRounds)
{
    // 0020 lines without a 0010 between them replace the entry of their slot.
    Room room("ann", "h");
    room.on_server_line("0010001  1");
    char line[64];
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(line, sizeof line, "0020%03d  %s  u%d@h", 1 + i % 99,
                      i % 2 ? "playing" : "ready  ", i);
        room.on_server_line(line);
    }
    ASSERT_EQ(room.users().size(), 99u);
    for (std::size_t k = 0; k < 99; ++k)
        EXPECT_EQ(room.users()[k].slot, static_cast<int>(k) + 1);
    EXPECT_EQ(room.users()[98].name, "u4949");
    EXPECT_TRUE(kinds(room.on_server_line("0020100  ready    u@h"))[0] == Kind::kUnreadable);

    // An invitation to a round replaces the last one to that round.
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(line, sizeof line, "0030%3d(  2  )ann@h,(  1  )u%d@h,", 1 + i % 99, i);
        room.on_server_line(line);
    }
    ASSERT_EQ(room.invitations().size(), 99u);
}

TEST(Room, ServerLinesOfAnyShapeNeverUpsetTheGame)
{
    Room room = playing(3, 3, 1);
    const std::string board = rules::board_text(room.board());
    const char *lines[] = {
        "0010", "0010abcdef", "0020", "0020001", "0020001  dancing  x@y", "0030", "0030  1(",
        "0030  1(  2  )ann", "0030abc", "0040", "0040  1", "0040  152", "0040  127", "0040xyz",
        "00507", "00502", "00504", "00506", "0050", "005012", "0050x", "0060", "0080", "00800",
        "00809", "0070",
        "1500", "9999", "00", "\x1b[31mred", "hello from the operator",
    };
    for (const char *line : lines)
        EXPECT_TRUE(room.on_server_line(line).sends.empty()) << line;
    EXPECT_EQ(room.phase(), Phase::kPlaying);
    EXPECT_EQ(room.seat(), 3);
    EXPECT_EQ(room.turn(), 1);  // no seat out of play took the turn
    EXPECT_EQ(rules::board_text(room.board()), board);

    std::mt19937 random(10);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random() % 64, ' ');
        for (char &c : text)
            c = static_cast<char>(random() % 256);
        if (i % 2 == 0)
            text.replace(0, std::min<std::size_t>(4, text.size()),
                         "00" + std::to_string(i % 9) + "0");
        room.on_server_line(text);
        room.say(text);
        rules::Path path;
        std::string error;
        if (protocol::parse_move(text, path, error))
            room.move(path);
    }
}

// Three computer players play a whole game through a relay that passes moves and turns as the
// server does; each room's board must match the relay's own after every move it sees.
TEST(Room, ThreeSeatsPlayAWholeGameThroughARelay)
{
    const int seats[3] = {1, 3, 5};
    std::vector<bot::Player> players;
    for (int i = 0; i < 3; ++i) {
        players.emplace_back("p" + std::to_string(i), "h");
        players[i].on_server_line("0010003  " + std::to_string(i + 1));
        players[i].on_server_line("0040  13" + std::to_string(seats[i]));
    }
    auto index_of = [](int seat) { return seat == 1 ? 0 : seat == 3 ? 1 : 2; };
    int board[rules::kCells];
    rules::initialize(board, 3);
    int win[rules::kSeats + 1] = {};
    std::vector<Output> pending(3);  // what each player answered to its last line
    auto tell_all = [&](const std::string &line) {
        for (int s : seats)
            if (!win[s])
                pending[index_of(s)] = players[index_of(s)].on_server_line(line);
    };
    tell_all("00501");
    int seat = 1;
    int moves = 0;
    int finished = 0;
    while (seat != 0) {
        ASSERT_LT(++moves, 400) << "the game does not end";
        const Output out = pending[index_of(seat)];
        pending[index_of(seat)] = Output();
        ASSERT_GE(out.sends.size(), 2u) << "move " << moves << " of seat " << seat;
        // The relay checks the move on its own board before it passes it on.
        rules::Path path;
        std::string error;
        ASSERT_TRUE(protocol::parse_move(out.sends[0].substr(7), path, error)) << out.sends[0];
        ASSERT_TRUE(rules::check_path(board, seat, path, error)) << out.sends[0] << ": " << error;
        rules::apply_path(board, seat, path);
        const int result = rules::check_win(board, seat);
        const bool last = result && finished == 2;
        ASSERT_EQ(out.sends.size(), last ? 3u : 2u) << "move " << moves;
        const std::string seat_digit = std::to_string(seat);
        ASSERT_EQ(out.sends[1], last ? "1080" + seat_digit
                                     : "1055  1" + seat_digit + std::to_string(result))
            << "move " << moves;
        for (int s : seats) {
            if (s == seat || win[s])
                continue;
            players[index_of(s)].on_server_line("0060" + out.sends[0].substr(7));
            ASSERT_EQ(rules::board_text(players[index_of(s)].room().board()),
                      rules::board_text(board))
                << "seat " << s << " after move " << moves;
        }
        ASSERT_EQ(rules::board_text(players[index_of(seat)].room().board()),
                  rules::board_text(board));
        win[seat] = result;
        if (result) {
            ++finished;
            EXPECT_EQ(players[index_of(seat)].room().phase(), Phase::kIdle);
            if (last) {
                EXPECT_EQ(out.sends[2], "1060  1");
            }
        }
        seat = rules::next_player_no(3, seat, win);
        tell_all("0050" + std::to_string(seat));
    }
    EXPECT_EQ(finished, 3);
}

// Unlisted, we are named as the server keeps our login (a start with fewer seats than were
// listed is refused: test_untrusted_lines.cpp).
TEST(Room, MembersAsTheServerNamesThem)
{
    Room ann(std::string(25, 'a'), "10.0.0.1");
    ann.on_server_line("0010003  2");
    ann.on_server_line("0010003  2");
    ann.on_server_line("0020005  ready    bob@10.0.0.5");
    ann.on_server_line("0020007  ready    cid@10.0.0.7");
    ann.invite({7, 5});
    ann.on_server_line("0040  131");
    EXPECT_EQ(ann.member(1), std::string(19, 'a') + "@10.0.0.1");
    EXPECT_EQ(ann.member(3), "cid@10.0.0.7");
    EXPECT_EQ(ann.member(5), "bob@10.0.0.5");

}

// The last move carried out, ours or relayed, is kept for the front end to mark; a move not
// carried out leaves it, and a new round starts without one.
TEST(Room, TheLastMoveIsKept)
{
    Room ann = playing(3, 1, 1);
    EXPECT_EQ(ann.last_mover(), 0);
    ann.move({{11, 3}, {10, 4}});
    EXPECT_EQ(ann.last_mover(), 1);
    EXPECT_EQ(protocol::encode_move(ann.last_path()), "11,3 10,4");
    ann.on_server_line("00503");
    ann.on_server_line("006018,12 17,11");
    EXPECT_EQ(ann.last_mover(), 3);
    EXPECT_EQ(protocol::encode_move(ann.last_path()), "18,12 17,11");
    ann.on_server_line("0060garbage");
    ann.move({{10, 4}, {9, 5}});  // not our turn
    EXPECT_EQ(ann.last_mover(), 3);
    EXPECT_EQ(protocol::encode_move(ann.last_path()), "18,12 17,11");
    ann.end();
    ann.on_server_line("0040  221");
    EXPECT_EQ(ann.last_mover(), 0);
    EXPECT_TRUE(ann.last_path().empty());
}

// The server tells nobody that a round was ended; the one who ended it says so in a 1500 line,
// and the others are out of the round at once instead of waiting for a turn in a dead round.
TEST(Room, AnotherMemberEndingTheRoundTakesUsOutOfIt)
{
    struct Row {
        const char *line;
        bool out;
    } rows[] = {
        {"1500bob ended round 1", true},
        {"1500bob ended round 2", false},  // not our round
        {"1500bob: ann ended round 1", false},  // a chat line made to look like it
        {"1500bob ended round 1 twice", false},
        {"bob ended round 1", false},  // an operator line
    };
    for (const Row &row : rows) {
        Room ann = playing(2, 1, 4);
        const Output out = ann.on_server_line(row.line);
        EXPECT_TRUE(out.sends.empty()) << row.line;
        if (row.out) {
            EXPECT_EQ(kinds(out), (std::vector<Kind>{Kind::kChat, Kind::kEndedByMember}));
            EXPECT_EQ(out.notices[1].round, 1);
            EXPECT_EQ(ann.phase(), Phase::kIdle) << row.line;
            EXPECT_FALSE(ann.my_turn());
            // The turn that might still come finds us out of the round.
            EXPECT_EQ(kinds(ann.on_server_line("00501"))[0], Kind::kIgnored);
            EXPECT_TRUE(ann.move({{11, 3}, {10, 4}}).sends.empty());
        } else {
            EXPECT_EQ(ann.phase(), Phase::kPlaying) << row.line;
        }
    }
    // Only a round we play in: an inviter or an invitee waiting for the start stays where it is.
    Room waiting("ann", "h");
    waiting.on_server_line("0010002  2");
    waiting.on_server_line("0030  1(  5  )bob@h,(  2  )ann@h,");
    waiting.accept(1);
    waiting.on_server_line("1500bob ended round 1");
    EXPECT_EQ(waiting.phase(), Phase::kAwaitingStart);
}
