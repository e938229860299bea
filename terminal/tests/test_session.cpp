// The session between keyboard and wire: exact request bytes, refusals that send nothing,
// and server lines of every kind, garbage included, that never upset the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "rules/board_text.h"
#include "terminal/tests/bot.h"
#include "terminal/session.h"

namespace {

Effects feed_server(Session &session, const std::string &line)
{
    Effects out;
    session.on_server_line(line, out);
    return out;
}

Effects feed_user(Session &session, const std::string &line)
{
    Effects out;
    session.on_user_line(line, out);
    return out;
}

std::string sends(const Effects &out)
{
    std::string all;
    for (const std::string &line : out.sends)
        all += line + "|";
    return all;
}

// A session logged in as slot 2, seated at `seat` of a round 1 of `count` players.
Session playing(int count, int seat, int turn)
{
    Session session("ann", "127.0.0.1");
    feed_server(session, "0010002  2");
    feed_server(session, "0040  1" + std::to_string(count) + std::to_string(seat));
    feed_server(session, "0050" + std::to_string(turn));
    return session;
}

// The answer to who: these slots on line, all ready.
void list_users(Session &session, std::initializer_list<int> slots)
{
    feed_server(session, "0010" + std::string(slots.size() < 10 ? "00" : "0") +
                             std::to_string(slots.size()) + "  1");
    for (int slot : slots) {
        char line[64];
        std::snprintf(line, sizeof line, "0020%03d  ready    u%d@h", slot, slot);
        feed_server(session, line);
    }
}

}  // namespace

TEST(Session, LoginLineAndWelcome)
{
    Session session("ann", "192.168.10.20");
    EXPECT_EQ(session.login_line(), "03ann13192.168.10.20");
    const Effects out = feed_server(session, "0010003  2");
    EXPECT_NE(out.shown.find("you are user 2, 3 users on line"), std::string::npos)
        << out.shown;
    EXPECT_EQ(session.slot(), 2);
}

TEST(Session, RequestsCarryTheServersExactFields)
{
    Session session("ann", "127.0.0.1");
    feed_server(session, "0010002  2");
    EXPECT_EQ(sends(feed_user(session, "who")), "1010|1020|");
    list_users(session, {2, 5, 7, 12});
    EXPECT_EQ(sends(feed_user(session, "invite 5 12 7")), "10304  2  5 12  7|");

    Session bob("bob", "127.0.0.1");
    feed_server(bob, "0010002  5");
    feed_server(bob, "0030  1(  2  )ann@127.0.0.1,(  5  )bob@127.0.0.1,");
    EXPECT_EQ(sends(feed_user(bob, "accept 1")), "1040  1  51|");

    Session cid("cid", "127.0.0.1");
    feed_server(cid, "0010003 12");
    feed_server(cid, "0030 14(  2  )ann@h,( 12  )cid@h,");
    // A decline dissolves the round; the decliner frees its number.
    EXPECT_EQ(sends(feed_user(cid, "decline 14")), "1040 14 120|1060 14|");

    Session game = playing(2, 1, 1);
    EXPECT_EQ(sends(feed_user(game, "move 11,3 10,4")), "1050  111,3 10,4|1055  110|");
    EXPECT_EQ(sends(feed_user(game, "say hello there")), "1500ann: hello there|");
    EXPECT_EQ(sends(feed_user(game, "leave")), "10801|");
}

TEST(Session, RefusedCommandsSendNothingAndSayWhy)
{
    struct Row {
        std::string line;
        const char *reason;
    };
    // A two-player round, seat 4, while seat 1 has the turn.
    const Row waiting[] = {
        {"move 12,12 11,11", "not your turn: seat 1 is to move"},
        {"invite 3", "already in a round"},
        {"accept 1", "no open invitation to round 1"},
        {"end now", "end takes no arguments"},
        {"frobnicate", "unknown command"},
        {"move", "move needs the piece"},
        {"move 12,12", "move needs the piece"},
        {"move 12,12 x", "not a cell"},
        {"move 12,12 30,1", "off the board"},
        {"invite", "2, 3, 4 or 6 players"},
        {"invite 1 2 3 4", "2, 3, 4 or 6 players"},
        {"say", "say needs some text"},
        {"say a\x1b[2Jb", "control characters"},
        {"say " + std::string(600, 'x'), "too long"},
    };
    Session seat4 = playing(2, 4, 1);
    const std::string before = rules::board_text(seat4.board());
    for (const Row &row : waiting) {
        const Effects out = feed_user(seat4, row.line);
        EXPECT_TRUE(out.sends.empty()) << row.line << " sent " << sends(out);
        EXPECT_NE(out.shown.find(row.reason), std::string::npos)
            << row.line << " showed: " << out.shown;
    }
    // Seat 4 to move: only legal paths of its own pieces go out.
    feed_server(seat4, "00504");
    const Row illegal[] = {
        {"move 11,3 10,4", "no piece of seat 4"},
        {"move 12,12 11,11", "no piece of seat 4"},
        {"move 12,14 11,13", "is taken"},
        {"move 11,13 11,11", "no step or jump"},
        {"move 11,13 10,12 9,11", "no leg may follow a step"},
        {"move 11,13 12,13", "not a hole"},
        {"invite 2", "already in a round"},
    };
    for (const Row &row : illegal) {
        const Effects out = feed_user(seat4, row.line);
        EXPECT_TRUE(out.sends.empty()) << row.line << " sent " << sends(out);
        EXPECT_NE(out.shown.find(row.reason), std::string::npos)
            << row.line << " showed: " << out.shown;
    }
    EXPECT_EQ(rules::board_text(seat4.board()), before);

    Session idle("ann", "h");
    const Row before_login[] = {
        {"invite 3", "wait for the server's welcome"},
        {"move 11,3 10,4", "you play in no round"},
        {"leave", "you play in no round"},
        {"end", "you play in no round"},
        {"say hi", "you are in no round"},
    };
    for (const Row &row : before_login) {
        const Effects out = feed_user(idle, row.line);
        EXPECT_TRUE(out.sends.empty()) << row.line << " sent " << sends(out);
        EXPECT_NE(out.shown.find(row.reason), std::string::npos)
            << row.line << " showed: " << out.shown;
    }
    feed_server(idle, "0010001  3");
    const Effects unlisted = feed_user(idle, "invite 4");
    EXPECT_TRUE(unlisted.sends.empty());
    EXPECT_NE(unlisted.shown.find("type who first"), std::string::npos) << unlisted.shown;
    list_users(idle, {3, 4});
    feed_server(idle, "0020005  playing  u5@h");
    const Row listing[] = {
        {"invite 6", "slot 6 is not on line"},
        {"invite 4 6", "slot 6 is not on line"},
    };
    for (const Row &row : listing) {
        const Effects out = feed_user(idle, row.line);
        EXPECT_TRUE(out.sends.empty()) << row.line << " sent " << sends(out);
        EXPECT_NE(out.shown.find(row.reason), std::string::npos)
            << row.line << " showed: " << out.shown;
    }
    const Effects busy = feed_user(idle, "invite 4 5");
    EXPECT_EQ(sends(busy), "10303  3  4  5|");
    EXPECT_NE(busy.shown.find("slot 5 is playing in another round"), std::string::npos)
        << busy.shown;
    idle = Session("ann", "h");
    feed_server(idle, "0010001  3");
    list_users(idle, {3, 4});
    const Effects self = feed_user(idle, "invite 3");
    EXPECT_TRUE(self.sends.empty());
    EXPECT_NE(self.shown.find("is you"), std::string::npos) << self.shown;
    const Effects twice = feed_user(idle, "invite 4 4");
    EXPECT_TRUE(twice.sends.empty());
    EXPECT_NE(twice.shown.find("listed twice"), std::string::npos) << twice.shown;
}

TEST(Session, RelayedMovesAreCheckedAndAppliedLikeOwnOnes)
{
    Session mover = playing(2, 1, 1);
    Session watcher = playing(2, 4, 1);
    const char *moves[] = {"move 11,3 10,4", nullptr};
    for (const char **m = moves; *m; ++m) {
        const Effects out = feed_user(mover, *m);
        ASSERT_EQ(out.sends.size(), 2u) << out.shown;
        // The server relays the text from position 7 with its newline; framing leaves an
        // empty line behind it.
        feed_server(watcher, "0060" + out.sends[0].substr(7));
        feed_server(watcher, "");
        EXPECT_EQ(rules::board_text(watcher.board()), rules::board_text(mover.board()));
    }

    // A move out of turn, a malformed one and an illegal one change nothing.
    feed_server(watcher, "00504");
    const std::string before = rules::board_text(watcher.board());
    const char *bad[] = {"006010,4 11,5", "0060garbage", "006012,12 12,10", "0060",
                         "006012,12 12,12"};
    for (const char *line : bad) {
        const Effects out = feed_server(watcher, line);
        EXPECT_NE(out.shown.find("warning: move of seat 4 ignored"), std::string::npos)
            << line << ": " << out.shown;
        EXPECT_EQ(rules::board_text(watcher.board()), before) << line;
    }
}

TEST(Session, SeatThatFinishesReportsItAndTheLastOneEndsTheRound)
{
    // Seat 1 with nine pieces home in the bottom triangle and the tenth one step away.
    int board[rules::kCells];
    rules::initialize(board, 2);
    for (int i = 0; i < rules::kCells; ++i)
        if (board[i] > 0)
            board[i] = rules::kEmpty;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 13; y < rules::kRows; ++y)
            if (rules::is_hole(x, y) && !(x == 9 && y == 13))
                board[rules::cell_index(x, y)] = 1;
    board[rules::cell_index(10, 12)] = 1;
    board[rules::cell_index(12, 0)] = 4;
    board[rules::cell_index(12, 8)] = 4;

    // Seat 4 already left: seat 1's finish leaves nobody to move, so it ends the round. It
    // leaves its seat rather than report the finish, which would empty the seat and leave it
    // unable to end a round where seat 4 still names the client that left.
    Session last = playing(2, 1, 1);
    last.set_board_for_test(board);
    feed_server(last, "00804");
    Effects out = feed_user(last, "move 10,12 9,13");
    EXPECT_EQ(sends(out), "1050  110,12 9,13|10801|1060  1|") << out.shown;
    EXPECT_NE(out.shown.find("you have finished"), std::string::npos) << out.shown;
    EXPECT_NE(out.shown.find("the game is over"), std::string::npos) << out.shown;
    EXPECT_EQ(last.phase(), Phase::kIdle);
    out = feed_server(last, "0070");
    EXPECT_NE(out.shown.find("round 1 ended"), std::string::npos) << out.shown;

    // With seat 4 still playing the round goes on without seat 1.
    Session first = playing(2, 1, 1);
    first.set_board_for_test(board);
    out = feed_user(first, "move 10,12 9,13");
    EXPECT_EQ(sends(out), "1050  110,12 9,13|1055  111|") << out.shown;
    EXPECT_EQ(first.phase(), Phase::kIdle);

    // The other side sees the finish on its own board.
    Session other = playing(2, 4, 1);
    other.set_board_for_test(board);
    out = feed_server(other, "006010,12 9,13");
    EXPECT_NE(out.shown.find("seat 1 has finished"), std::string::npos) << out.shown;
}

TEST(Session, InvitationsDeclinesAndStart)
{
    Session bob("bob", "10.0.0.5");
    feed_server(bob, "0010003  5");
    Effects out = feed_server(bob, "0030  1(  2  )ann@10.0.0.1,(  5  )bob@10.0.0.5,"
                                   "(  7  )cid@10.0.0.7,");
    EXPECT_NE(out.shown.find("invitation to round 1 from ann@10.0.0.1, a game of 3 players"),
              std::string::npos) << out.shown;
    feed_user(bob, "accept 1");
    EXPECT_EQ(bob.phase(), Phase::kAwaitingStart);
    out = feed_server(bob, "0035Player cid@10.0.0.7 don't want to join the game!");
    EXPECT_NE(out.shown.find("round 1 is off"), std::string::npos) << out.shown;
    EXPECT_EQ(bob.phase(), Phase::kIdle);

    // The inviter learns the round's number only from the start.
    Session ann("ann", "10.0.0.1");
    feed_server(ann, "0010003  2");
    list_users(ann, {2, 5, 7});
    feed_user(ann, "invite 5 7");
    EXPECT_EQ(ann.phase(), Phase::kInviting);
    out = feed_server(ann, "0040  131");
    EXPECT_EQ(ann.phase(), Phase::kPlaying);
    EXPECT_EQ(ann.round(), 1);
    EXPECT_EQ(ann.seat(), 1);
    EXPECT_NE(out.shown.find("you are seat 1"), std::string::npos) << out.shown;
    out = feed_server(ann, "00501");
    EXPECT_NE(out.shown.find("your turn"), std::string::npos) << out.shown;
    out = feed_server(ann, "00803");
    EXPECT_NE(out.shown.find("seat 3 left"), std::string::npos) << out.shown;
}

TEST(Session, ServerLinesOfAnyShapeNeverUpsetTheGame)
{
    Session session = playing(3, 3, 1);
    const std::string board = rules::board_text(session.board());
    const char *lines[] = {
        "0010", "0010abcdef", "0020", "0020001", "0020001  dancing  x@y", "0030", "0030  1(",
        "0030  1(  2  )ann", "0030abc", "0040", "0040  1", "0040  152", "0040  127", "0040xyz",
        "00507", "00502", "00504", "00506", "0050", "005012", "0050x", "0060", "0080", "00800",
        "00809", "0070",
        "1500", "9999", "00", "\x1b[31mred", "hello from the operator",
    };
    for (const char *line : lines) {
        const Effects out = feed_server(session, line);
        EXPECT_TRUE(out.sends.empty()) << line;
        EXPECT_EQ(out.shown.find('\x1b'), std::string::npos) << "escape shown for " << line;
    }
    EXPECT_EQ(session.phase(), Phase::kPlaying);
    EXPECT_EQ(session.seat(), 3);
    EXPECT_EQ(session.turn(), 1);  // no seat out of play took the turn
    EXPECT_EQ(rules::board_text(session.board()), board);

    std::mt19937 random(10);
    for (int i = 0; i < 2000; ++i) {
        std::string line(random() % 64, ' ');
        for (char &c : line)
            c = static_cast<char>(random() % 256);
        if (i % 2 == 0)
            line.replace(0, std::min<std::size_t>(4, line.size()),
                         "00" + std::to_string(i % 9) + "0");
        feed_server(session, line);
        feed_user(session, line);
    }
}

TEST(Session, OperatorAndChatLinesAreShownPrintable)
{
    Session session = playing(2, 1, 1);
    Effects out = feed_server(session, "server going down at noon");
    EXPECT_EQ(out.shown, "operator: server going down at noon\n");
    out = feed_server(session, "1500bob: hi\tthere\x07");
    EXPECT_EQ(out.shown, "> bob: hi?there?\n");
}

// Three sessions play a whole game through a relay that passes moves and turns as the server
// does; each session's board must match the test's own after every move it sees.
TEST(Session, ThreeSeatsPlayAWholeGameThroughARelay)
{
    const int seats[3] = {1, 3, 5};
    std::vector<Session> players;
    for (int i = 0; i < 3; ++i) {
        players.emplace_back("p" + std::to_string(i), "h");
        feed_server(players[i], "0010003  " + std::to_string(i + 1));
        feed_server(players[i], "0040  13" + std::to_string(seats[i]));
        feed_server(players[i], "00501");
    }
    auto index_of = [&](int seat) { return seat == 1 ? 0 : seat == 3 ? 1 : 2; };
    int board[rules::kCells];
    rules::initialize(board, 3);
    int win[rules::kSeats + 1] = {};
    int seat = 1;
    int moves = 0;
    int finished = 0;
    while (seat != 0) {
        ASSERT_LT(++moves, 400) << "the game does not end";
        rules::Path path;
        ASSERT_TRUE(bot::choose_move(board, seat, path));
        rules::apply_path(board, seat, path);
        Session &mover = players[index_of(seat)];
        const Effects out = feed_user(mover, "move " + protocol::encode_move(path));
        const int result = rules::check_win(board, seat);
        const bool last = result && finished == 2;
        const std::string seat_digit = std::to_string(seat);
        ASSERT_EQ(out.sends.size(), last ? 3u : 2u) << out.shown;
        ASSERT_EQ(out.sends[1], last ? "1080" + seat_digit
                                     : "1055  1" + seat_digit + std::to_string(result))
            << "move " << moves;
        for (int s : seats) {
            if (s == seat || win[s])
                continue;
            feed_server(players[index_of(s)], "0060" + out.sends[0].substr(7));
            ASSERT_EQ(rules::board_text(players[index_of(s)].board()), rules::board_text(board))
                << "seat " << s << " after move " << moves;
        }
        ASSERT_EQ(rules::board_text(mover.board()), rules::board_text(board));
        win[seat] = result;
        seat = rules::next_player_no(3, seat, win);
        for (int s : seats)
            if (!win[s])
                feed_server(players[index_of(s)], "0050" + std::to_string(seat));
        if (result) {
            ++finished;
            EXPECT_EQ(mover.phase(), Phase::kIdle);
            if (last) {
                EXPECT_EQ(out.sends[2], "1060  1");
            }
        }
    }
    EXPECT_EQ(finished, 3);
}
