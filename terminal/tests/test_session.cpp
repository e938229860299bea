// The terminal client's words over the room model: every message word for word, refusals that
// send nothing and say why, and server text that never reaches the terminal raw. What the room
// itself decides (requests, boards, phases) is tested in room/tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "rules/board_text.h"
#include "terminal/board_view.h"
#include "terminal/text_session.h"
#include "terminal/tests/session_fixtures.h"
#include "testkit/server_lines.h"

using terminal::Effects;
using terminal::Session;

namespace {

using session_test::feed_server;
using session_test::feed_user;
using session_test::list_users;
using session_test::play_transcript;
using session_test::playing;
using session_test::sends;
using session_test::Step;

// Seat 1 with nine pieces home in the bottom triangle and the tenth one step away, at 10,12;
// seat 4 has a piece at its start and one in the middle.
void one_step_from_home(int board[rules::kCells])
{
    // Line and character position are the cell's row and column, both from 0: the lone 1 on the
    // thirteenth line stands after ten characters, so it is at 10,12. The one gap in the bottom
    // triangle is 9,13, so the single step 10,12 to 9,13 brings the tenth piece home. The
    // finishing and hint tests both rest on that gap; moving a piece here changes the words they
    // expect.
    rules::board_from_text(board, {
        "            4",
        "           . .",
        "          . . .",
        "         . . . .",
        ". . . . . . . . . . . . .",
        " . . . . . . . . . . . .",
        "  . . . . . . . . . . .",
        "   . . . . . . . . . .",
        "    . . . . 4 . . . .",
        "   . . . . . . . . . .",
        "  . . . . . . . . . . .",
        " . . . . . . . . . . . .",
        ". . . . . 1 . . . . . . .",
        "         . 1 1 1",
        "          1 1 1",
        "           1 1",
        "            1",
    });
}

}  // namespace

// The login line puts a two-digit length before each text: 03 for ann, 13 for 192.168.10.20. The
// welcome holds the code 0010, the user count in three digits and the slot padded to three places,
// so "0010003  2" reads as 3 users and slot 2.
TEST(Session, LoginLineAndWelcome)
{
    Session session("ann", "192.168.10.20");
    EXPECT_EQ(session.login_line(), "03ann13192.168.10.20");
    const Effects out = feed_server(session, "0010003  2");
    EXPECT_NE(out.shown.find("you are user 2, 3 users on line"), std::string::npos)
        << out.shown;
    EXPECT_EQ(session.slot(), 2);
}

// Takes sessions through states in which a command can be refused: waiting for another seat, on
// turn, before the welcome, and with or without a user listing. Each refusal is checked for an
// empty send list and for a fragment of its reason, so the wording around the fragment may change
// without failing here.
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
    // One session serves the whole table, so a refused command must leave it as it was: if a row
    // did start something, the rows after it would meet another state and give other reasons.
    Session seat4 = playing(2, 4, 1);
    // Picture of the board before any refusal; the comparison after the second table shows that no
    // refused move, out of turn or illegal, has shifted a piece.
    const std::string before = rules::board_text(seat4.board());
    for (const Row &row : waiting) {
        const Effects out = feed_user(seat4, row.line);
        EXPECT_TRUE(out.sends.empty()) << row.line << " sent " << sends(out);
        EXPECT_NE(out.shown.find(row.reason), std::string::npos)
            << row.line << " showed: " << out.shown;
    }
    // Seat 4 to move: only legal paths of its own pieces go out.
    feed_server(seat4, "00504");
    // Now that the turn is ours, the same move 12,12 11,11 that was refused for the turn is
    // refused for its piece, so the turn is looked at first. 12,14 to 11,13 lands on an own piece;
    // 11,13 to 10,12 is a step, which ends a path, so the leg to 9,11 is refused; in row 13 the
    // holes have odd columns, so 12,13 lies between two.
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
    // The welcome alone does not open the way to invite: slots are checked against the last
    // listing, and none has come. After it, slots 3 and 4 are known from list_users and slot 5
    // from one more entry, listed as playing.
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
    // A slot listed as playing draws a note but is invited all the same, since a listing can go on
    // showing the players of an ended round so. The request reads 1030, 3 players, then the slots
    // in three places each, our own slot 3 first: 3, 4, 5.
    const Effects busy = feed_user(idle, "invite 4 5");
    EXPECT_EQ(sends(busy), "10303  3  4  5|");
    EXPECT_NE(busy.shown.find("slot 5 is listed as playing"), std::string::npos)
        << busy.shown;
    // The invitation just sent puts the session in a round, where a further invite is refused as
    // "already in a round" before its slots are looked at. A new session, welcomed and listed
    // again, is needed to reach the checks on the slots.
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

// Lines from a file written on another system end in a carriage return before the newline:
// each is the command without it (they were all unknown commands, and a say was refused).
TEST(Session, ALineEndedByACarriageReturnIsTheCommandWithoutIt)
{
    for (const std::string line : {"who", "say hi", "move 11,3 10,4", "leave"}) {
        SCOPED_TRACE(line);
        // Two sessions from the same start, because a command changes its session: after leave or
        // a move, a second try on the same one would be answered from another state.
        Session with = playing(2, 1, 1);
        Session without = playing(2, 1, 1);
        const Effects returned = feed_user(with, line + "\r");
        const Effects plain = feed_user(without, line);
        // Without this the test could pass on two equal refusals, as both sides would then send
        // nothing and show the same error.
        EXPECT_FALSE(plain.sends.empty());
        EXPECT_EQ(sends(returned), sends(plain));
        EXPECT_EQ(returned.shown, plain.shown);
    }
}

// A line that starts with no message code counts as the operator's words and gets a prefix; a 1500
// line is chat and is shown after "> ". Tab and BEL count as controls alike, so each becomes one
// '?' and the text keeps its length.
TEST(Session, OperatorAndChatLinesAreShownPrintable)
{
    Session session = playing(2, 1, 1);
    Effects out = feed_server(session, "server going down at noon");
    EXPECT_EQ(out.shown, "operator: server going down at noon\n");
    out = feed_server(session, "1500bob: hi\tthere\x07");
    EXPECT_EQ(out.shown, "> bob: hi?there?\n");
}

// Every message the client shows, word for word, in the order a session meets them.
TEST(Session, EveryMessageWordForWord)
{
    // In a step '<' is a line typed and '>' a line from the server; then come the text shown, with
    // [board] for the picture, and the lines sent, each ended by '|'. One session runs through the
    // list, so a step added, dropped or moved changes what later ones meet. The start "0040  131"
    // is round 1, 3 players, seat 1; the move then goes out as "1050  1" with its cells and "1055
    // 110": round 1, seat 1, 0 for not finished. Three players sit at seats 1, 3 and 5, hence seat
    // 3 next.
    play_transcript("ann", {
        {'<', "invite 3",
         "error: wait for the server's welcome first\n",
         ""},
        {'>', "0010003  2",
         "you are user 2, 3 users on line (type help for the commands)\n",
         ""},
        {'<', "invite 3",
         "error: type who first: invite only users who are on line\n",
         ""},
        {'<', "who",
         "",
         "1010|1020|"},
        {'>', "0010003  1",
         "3 users on line:\nslot  state    user                 host\n",
         ""},
        {'>', "0020002  ready    ann@127.0.0.1",
         "   2  ready    ann                  127.0.0.1  (you)\n",
         ""},
        {'>', "0020005  playing  bob@10.0.0.5",
         "   5  playing  bob                  10.0.0.5\n",
         ""},
        {'>', "0020007  ready    c\x1b" "[1mid@10.0.0.7",
         "   7  ready    c?[1mid              10.0.0.7\n",
         ""},
        {'<', "invite 2",
         "error: slot 2 is you: you take seat 1 anyway, list only the others\n",
         ""},
        {'<', "invite 9",
         "error: slot 9 is not on line (as of your last who)\n",
         ""},
        {'<', "invite 5 9",
         "error: slot 9 is not on line (as of your last who)\n",
         ""},
        {'<', "invite 5 7",
         "note: slot 5 is listed as playing, in another round or in one that was ended; invited all the same\n"
          "invited slot(s) 5 7 to a game of 3 players; the game starts when all have accepted, and its round number comes with the start\n",
         "10303  2  5  7|"},
        {'<', "invite 5",
         "error: you are already in a round\n",
         ""},
        {'<', "decline 3",
         "error: you have no open invitation to round 3\n",
         ""},
        {'<', "accept 3",
         "error: you have no open invitation to round 3\n",
         ""},
        {'<', "move 11,3 10,4",
         "error: you play in no round\n",
         ""},
        {'<', "leave",
         "error: you play in no round\n",
         ""},
        {'>', "0035Player bob@10.0.0.5 don't want to join the game!",
         "Player bob@10.0.0.5 don't want to join the game!\nyour round is off\n",
         ""},
        {'<', "say hi",
         "error: you are in no round: nobody would hear you\n",
         ""},
        {'>', "0030  4(  7  )cid@h,(  2  )ann@h,",
         "invitation to round 4 from cid@h, a game of 2 players: cid@h (slot 7), ann@h (slot 2)\n"
          "type accept 4 or decline 4\n",
         ""},
        {'<', "invite 5 7",
         "note: slot 5 is listed as playing, in another round or in one that was ended; invited all the same\n"
          "invited slot(s) 5 7 to a game of 3 players; the game starts when all have accepted, and its round number comes with the start\n",
         "10303  2  5  7|"},
        {'>', "0035Player cid@h don't want to join the game!",
         "Player cid@h don't want to join the game!\nround 4 is off\n",
         ""},
        {'<', "invite 5",
         "error: you are already in a round\n",
         ""},
        {'<', "invite 5 7",
         "error: you are already in a round\n",
         ""},
        {'>', "0040  131",
         "round 1 starts: 3 players, you are seat 1 (your pieces show as 1)\n[board]\n",
         ""},
        {'<', "move 11,3 10,4",
         "error: not your turn: wait for the turn notice\n",
         ""},
        {'>', "00501",
         "your turn (seat 1)\n",
         ""},
        {'<', "move 11,3 11,5",
         "error: illegal move: no step or jump leads from 11,3 to 11,5\n",
         ""},
        {'<', "move 11,3 10,4",
         "you moved 11,3 10,4\n[board]\n",
         "1050  111,3 10,4|1055  110|"},
        {'>', "00503",
         "seat 3 to move\n",
         ""},
        {'<', "move 10,4 9,5",
         "error: not your turn: seat 3 is to move\n",
         ""},
        {'>', "0060garbage",
         "warning: move of seat 3 ignored ('garbage' is not a cell: write column,row such as 11,3): garbage\n",
         ""},
        {'>', "0060" + std::string(100, 'z'),
         "warning: move of seat 3 ignored ('zzzzzzzzzzzz...' is not a cell: write column,row such as 11,3): " + std::string(80, 'z') + "...\n",
         ""},
        {'>', "006018,12 17,11",
         "seat 3 moved 18,12 17,11\n[board]\n",
         ""},
        {'>', "006017,11 16,10",
         "warning: move of seat 3 ignored (seat 3 has already moved this turn): 17,11 16,10\n",
         ""},
        {'>', "00803",
         "seat 3 left the round\n",
         ""},
        {'>', "00505",
         "seat 5 to move\n",
         ""},
        {'>', "00500",
         "nobody is left to move: the game is over\n",
         ""},
        {'<', "move 10,4 9,5",
         "error: not your turn: wait for the turn notice\n",
         ""},
        {'>', "0060x",
         "warning: move ignored: it is nobody's turn: x\n",
         ""},
        {'<', "say hello there",
         "(said) hello there\n",
         "1500ann: hello there|"},
        {'<', "say " + std::string(600, 'x'),
         "error: say text too long: at most 501 characters\n",
         ""},
        {'>', "1500bob: hi\x07" "",
         "> bob: hi?\n",
         ""},
        {'>', "server going down",
         "operator: server going down\n",
         ""},
        {'>', "0040  121",
         "warning: start of another round ignored while you play round 1:   121\n",
         ""},
        {'<', "end",
         "",
         "1500ann ended round 1|1060  1|"},
        {'>', "0070",
         "round 1 ended; its number is free\n",
         ""},
        {'>', "0070",
         "a round was ended\n",
         ""},
        {'<', "leave",
         "error: you play in no round\n",
         ""},
        {'<', "end",
         "error: you play in no round\n",
         ""},
        {'>', "00501",
         "warning: turn notice ignored: you play in no round: 1\n",
         ""},
        {'>', "0060a",
         "warning: move ignored: you play in no round: a\n",
         ""},
        {'>', "00804",
         "warning: departure notice ignored: you play in no round: 4\n",
         ""},
        {'>', "0040  1",
         "warning: unreadable start of a round:   1\n",
         ""},
        {'>', "0010xx",
         "warning: unreadable user count: xx\n",
         ""},
        {'>', "0020x",
         "warning: unreadable user entry: x\n",
         ""},
        {'>', "0030x",
         "warning: unreadable invitation: x\n",
         ""},
        {'>', "0050x",
         "warning: unreadable turn notice: x\n",
         ""},
        {'>', "0080x",
         "warning: unreadable departure notice: x\n",
         ""},
        {'>', "",
         "",
         ""},
        {'<', "",
         "",
         ""},
        {'<', "help",
         "commands:\n"
          "  help                list the commands\n"
          "  who                 count and list the users on line\n"
          "  invite SLOT...      start a round with these users (1, 2, 3 or 5 slots; you take seat 1)\n"
          "  accept ROUND        join the round you were invited to\n"
          "  decline ROUND       refuse an invitation\n"
          "  move CELL CELL...   move a piece: its cell, then every hole it lands on (cells as column,row: 11,3)\n"
          "  hint                the computer's suggestion for your move, as a move command\n"
          "  say TEXT            send a line to the other players of your round\n"
          "  leave               leave the round you play in\n"
          "  end                 end the round you play in and free its number\n"
          "  quit                close the connection and stop\n",
         ""},
        {'<', "frobnicate",
         "error: unknown command 'frobnicate': type help for the list\n",
         ""},
    });
    play_transcript("bob", {
        {'>', "0010002  5",
         "you are user 5, 2 users on line (type help for the commands)\n",
         ""},
        {'>', "0030  1(  2  )ann@10.0.0.1,(  5  )bob@10.0.0.5,(  7  )cid@10.0.0.7,",
         "invitation to round 1 from ann@10.0.0.1, a game of 3 players: ann@10.0.0.1 (slot 2), bob@10.0.0.5 (slot 5), cid@10.0.0.7 (slot 7)\n"
          "type accept 1 or decline 1\n",
         ""},
        {'>', "0030  2(  7  )cid@10.0.0.7,(  5  )bob@h,",
         "invitation to round 2 from cid@10.0.0.7, a game of 2 players: cid@10.0.0.7 (slot 7), bob@h (slot 5)\n"
          "type accept 2 or decline 2\n",
         ""},
        {'<', "accept 1",
         "accepted round 1; the game starts when all have accepted\n",
         "1040  1  51|"},
        {'<', "accept 2",
         "error: you are already in a round\n",
         ""},
        {'<', "end",
         "error: the round has not started: decline it to call it off\n",
         ""},
        {'<', "say hi",
         "(said) hi\n",
         "1500bob: hi|"},
        {'<', "leave",
         "error: you play in no round\n",
         ""},
        {'>', "0035Player cid@10.0.0.7 don't want to join the game!",
         "Player cid@10.0.0.7 don't want to join the game!\nround 2 is off\nround 1 is off\n",
         ""},
        {'>', "0030  3(  2  )ann@h,(  5  )bob@h,",
         "invitation to round 3 from ann@h, a game of 2 players: ann@h (slot 2), bob@h (slot 5)\n"
          "type accept 3 or decline 3\n",
         ""},
        {'<', "decline 3",
         "declined round 3\n",
         "1040  3  50|1060  3|"},
        {'>', "0070",
         "round 3 ended; its number is free\n",
         ""},
        {'>', "0030  4(  2  )ann@h,(  5  )bob@h,",
         "invitation to round 4 from ann@h, a game of 2 players: ann@h (slot 2), bob@h (slot 5)\n"
          "type accept 4 or decline 4\n",
         ""},
        {'<', "accept 4",
         "accepted round 4; the game starts when all have accepted\n",
         "1040  4  51|"},
        {'<', "decline 4",
         "declined round 4\n",
         "1040  4  50|1060  4|"},
        {'>', "0070",
         "round 4 ended; its number is free\n",
         ""},
        {'>', "0035Player nobody@h don't want to join the game!",
         "Player nobody@h don't want to join the game!\n",
         ""},
        {'>', "0030  5(  2  )ann@h,(  5  )bob@h,",
         "invitation to round 5 from ann@h, a game of 2 players: ann@h (slot 2), bob@h (slot 5)\n"
          "type accept 5 or decline 5\n",
         ""},
        {'<', "accept 5",
         "accepted round 5; the game starts when all have accepted\n",
         "1040  5  51|"},
        {'>', "0040  524",
         "round 5 starts: 2 players, you are seat 4 (your pieces show as 4)\n[board]\n",
         ""},
        {'>', "0040  131",
         "warning: start of another round ignored while you play round 5:   131\n",
         ""},
        {'>', "00506",
         "warning: turn notice for a seat that is not in play ignored: 6\n",
         ""},
        {'>', "00501",
         "seat 1 to move\n",
         ""},
        {'>', "006011,3 10,4",
         "seat 1 moved 11,3 10,4\n[board]\n",
         ""},
        {'>', "00504",
         "your turn (seat 4)\n",
         ""},
        {'<', "leave",
         "you left round 5\n",
         "10804|"},
        {'>', "00501",
         "warning: turn notice ignored: you play in no round: 1\n",
         ""},
    });
    // Another player ends the round: its notice takes us out of the round at once.
    play_transcript("dan", {
        {'>', "0010002  2",
         "you are user 2, 2 users on line (type help for the commands)\n",
         ""},
        {'>', "0030  3(  5  )eve@h,(  2  )dan@h,",
         "invitation to round 3 from eve@h, a game of 2 players: eve@h (slot 5), dan@h (slot 2)\n"
          "type accept 3 or decline 3\n",
         ""},
        {'<', "accept 3",
         "accepted round 3; the game starts when all have accepted\n",
         "1040  3  21|"},
        {'>', "0040  324",
         "round 3 starts: 2 players, you are seat 4 (your pieces show as 4)\n[board]\n",
         ""},
        {'>', "00501",
         "seat 1 to move\n",
         ""},
        {'>', "1500eve ended round 3",
         "> eve ended round 3\nround 3 is over: you are out of it\n",
         ""},
        {'>', "00504",
         "warning: turn notice ignored: you play in no round: 4\n",
         ""},
        {'<', "move 12,12 11,11",
         "error: you play in no round\n",
         ""},
        // A server that still lists the players of the ended round as playing: the listing
        // says why the prompt shows no round.
        {'<', "who",
         "",
         "1010|1020|"},
        {'>', "0010002  2",
         "2 users on line:\nslot  state    user                 host\n",
         ""},
        {'>', "0020002  playing  dan@h",
         "   2  playing  dan                  h  (you)\n"
          "note: you play in no round; the server still lists you as playing (some servers go on listing the players of an ended round so)\n",
         ""},
        {'>', "0020005  playing  eve@h",
         "   5  playing  eve                  h\n",
         ""},
        // Invited, we are listed as playing before we answer: nothing to explain.
        {'>', "0030  4(  5  )eve@h,(  2  )dan@h,",
         "invitation to round 4 from eve@h, a game of 2 players: eve@h (slot 5), dan@h (slot 2)\n"
          "type accept 4 or decline 4\n",
         ""},
        {'>', "0020002  playing  dan@h",
         "   2  playing  dan                  h  (you)\n",
         ""},
    });
    // Slot 0 in the first count means that the server is full. The same line again is no longer a
    // welcome but the head of a listing, so the same bytes show different words: the first count
    // of a session is taken for the welcome.
    play_transcript("cid", {
        {'>', "0010099  0",
         "you are user 0, 99 users on line (type help for the commands)\n"
          "warning: the server is full and will not read your requests; quit and try again later\n",
         ""},
        {'>', "0010099  0",
         "99 users on line:\nslot  state    user                 host\n",
         ""},
    });
}

// A start the round cannot be played with (a server that left a seat empty) is left at once.
TEST(Session, AStartThatCannotBePlayedIsLeftWithAWarning)
{
    // The start "0040  123" says 2 players and seat 3, but two players sit at seats 1 and 4. The
    // client sends 1080 for seat 3 by itself, with no leave typed, and drops the round; the turn
    // notice that follows therefore finds no round.
    play_transcript("bob", {
        {'>', "0010003  5",
         "you are user 5, 3 users on line (type help for the commands)\n",
         ""},
        {'>', "0030  1(  2  )ann@h,(  5  )bob@h,(  7  )cid@h,",
         "invitation to round 1 from ann@h, a game of 3 players: ann@h (slot 2), bob@h (slot 5), "
         "cid@h (slot 7)\ntype accept 1 or decline 1\n",
         ""},
        {'<', "accept 1",
         "accepted round 1; the game starts when all have accepted\n",
         "1040  1  51|"},
        {'>', "0040  123",
         "warning: round 1 cannot be played (2 players have no seat 3): you left it; the server "
         "wrote:   123\n",
         "10803|"},
        {'>', "00501",
         "warning: turn notice ignored: you play in no round: 1\n",
         ""},
    });
}

// A round gone quiet is looked into with a listing nobody typed for: it is not shown, only
// what it tells.
TEST(Session, AQuietRoundIsLookedIntoWithoutAListingOnTheScreen)
{
    Session bob("bob", "h");
    feed_server(bob, "0010002  2");
    feed_server(bob, "0030  1(  1  )ann@h,(  2  )bob@h,");
    feed_user(bob, "accept 1");
    feed_server(bob, "0040  124");
    feed_server(bob, "00501");
    Effects out;
    // tick takes the time in milliseconds from the caller, so the test needs no real waiting. The
    // first call gives the starting point, the second comes a full kQuietMs later and sends the
    // same two requests as who, with nothing shown.
    bob.tick(0, out);
    bob.tick(room::Room::kQuietMs, out);
    EXPECT_EQ(sends(out), "1010|1020|");
    EXPECT_EQ(out.shown, "");
    std::string shown;
    // The count says 2 and two entries follow, which completes the answer. Both players are still
    // listed as playing, so the round is kept and a note is all that appears: no heading and no
    // table lines, unlike after a typed who.
    for (const char *line : {"0010002  2", "0020001  playing  ann@h", "0020002  playing  bob@h"})
        shown += feed_server(bob, line).shown;
    EXPECT_EQ(shown, "note: nothing has come from round 1 for 60 seconds; the server still lists "
                     "its players: wait, or type leave\n");
    shown.clear();
    // Two more quiet spans on, the question is asked again. This time the count is 1 and ann is
    // missing, so the round is given up, although bob's own entry still says playing. shown was
    // cleared first so that the earlier note is not compared again.
    bob.tick(3 * room::Room::kQuietMs, out);
    for (const char *line : {"0010001  2", "0020002  playing  bob@h"})
        shown += feed_server(bob, line).shown;
    EXPECT_EQ(shown, "round 1 is over: you are out of it\n");
    EXPECT_EQ(bob.prompt(), "starhop> ");
}

// Plays the last step home, 10,12 to 9,13, in three situations. With seat 4 gone the finish ends
// the game, so the client sends 1080 for seat 1 and 1060 for round 1 in place of 1055. With seat 4
// still playing it sends "1055  111", the last 1 marking the finish, and is out of the round. Seen
// from seat 4, the same move comes as a 0060 line and is answered with nothing.
TEST(Session, FinishingWordForWord)
{
    int board[rules::kCells];
    one_step_from_home(board);
    struct Row {
        const char *start;
        const char *before;  // a line from the server before the move, or ""
        bool own;            // the move is typed here, or relayed from seat 1
        const char *shown;
        const char *sent;
    } rows[] = {
        {"0040  121", "00804", true,
         "you moved 10,12 9,13\n"
          "[board]\n"
          "you have finished: all your pieces are home\n"
          "every seat has finished: the game is over\n",
         "1050  110,12 9,13|10801|1060  1|"},
        {"0040  121", "", true,
         "you moved 10,12 9,13\n"
          "[board]\n"
          "you have finished: all your pieces are home\n"
          "the others play on; you are out of round 1\n",
         "1050  110,12 9,13|1055  111|"},
        {"0040  124", "", false,
         "seat 1 moved 10,12 9,13\n[board]\nseat 1 has finished\n",
         ""},
    };
    for (const Row &row : rows) {
        Session session("ann", "h");
        feed_server(session, "0010002  2");
        feed_server(session, row.start);
        // The prepared board goes in after the start, since a start lays out its own opening
        // position, and before the move that needs it.
        session.set_board_for_test(board);
        feed_server(session, "00501");
        if (*row.before != '\0')
            feed_server(session, row.before);
        // The same path by two ways in: typed, it is checked and sent on; as 0060 it carries no
        // seat and is credited to the seat that has the turn, which is why 00501 was fed first.
        const Effects out = row.own ? feed_user(session, "move 10,12 9,13")
                                    : feed_server(session, "006010,12 9,13");
        std::string shown = out.shown;
        // The picture is drawn after the move and looked for in the text, which also checks that
        // the board shown is the one the session now holds. The view must outlast the round: in
        // the second row the session is already out of it. The assertion has to stop the test, as
        // replace with npos would throw.
        const std::string picture = terminal::board_picture(session.view());
        const std::size_t at = shown.find(picture);
        ASSERT_NE(at, std::string::npos) << shown;
        shown.replace(at, picture.size(), "[board]\n");
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(sends(out), row.sent);
    }
}

// Feeds many kinds of server line with control sequences in their free text, in both charsets, in
// and out of a round, and looks for the bytes 1b and 9b in what is shown. The search is by byte,
// so the UTF-8 form c2 9b is caught too; for the same reason no letter with 9b in its encoding,
// such as Û (c3 9b), may be added to the lines, since the UTF-8 charset shows it unchanged.
TEST(Session, ServerTextNeverReachesTheTerminalRaw)
{
    // Every kind of line, with escapes where the server's text goes, C0 and C1, raw and in
    // UTF-8; whatever is shown of it shows them as '?', whatever the terminal's character set.
    const std::string escape = "\x1b[2J\x07\x9b" "1m\xc2\x9b" "2m";
    const std::vector<std::string> lines = {
        "0010" + escape,
        "0020002  ready    " + escape + "@h" + escape,
        "0020003  ready    x@y" + escape,
        "0030  1(  2  )" + escape + "@h,",
        "0030" + escape,
        "0035Player " + escape + "@h don't want to join the game!",
        "0035" + escape,
        "0040" + escape,
        "0050" + escape,
        "0060" + escape,
        "0070" + escape,
        "0080" + escape,
        "1500" + escape,
        escape + "operator",
    };
    for (terminal::Charset charset : {terminal::Charset::kAscii, terminal::Charset::kUtf8}) {
        for (bool in_round : {false, true}) {
            terminal::Style style;
            style.charset = charset;
            Session session("ann", "h", style);
            if (in_round) {
                feed_server(session, "0010002  2");
                // The invitation gives the other player a name full of escapes, which the session
                // keeps for the round; it is what the board check at the end of the loop is about.
                feed_server(session, "0030  1(  2  )ann@h,(  5  )" + escape + "@h,");
                feed_user(session, "accept 1");
                feed_server(session, "0040  121");
                // With seat 4 to move, a 0060 line is read as that seat's move and its text is
                // quoted in the warning; with no turn given it would take the way of a move that
                // is nobody's.
                feed_server(session, "00504");
            }
            for (const std::string &line : lines) {
                const Effects out = feed_server(session, line);
                EXPECT_TRUE(out.sends.empty()) << line;
                EXPECT_EQ(out.shown.find('\x1b'), std::string::npos) << "escape shown for " << line;
                EXPECT_EQ(out.shown.find('\x9b'), std::string::npos) << "CSI shown for " << line;
            }
            // The users' names beside the board come from the server too.
            const std::string board = terminal::board_picture(session.view());
            EXPECT_EQ(board.find('\x1b'), std::string::npos) << board;
            EXPECT_EQ(board.find('\x9b'), std::string::npos) << board;
        }
    }
}

// The prompt says where one stands, and follows every change of it.
TEST(Session, ThePromptFollowsTheState)
{
    Session ann("ann", "h");
    EXPECT_EQ(ann.prompt(), "starhop> ");
    feed_server(ann, "0010002  2");
    list_users(ann, {2, 5});
    feed_user(ann, "invite 5");
    // No number yet: the inviter learns it with the start, here "0040  121", round 1.
    EXPECT_EQ(ann.prompt(), "starhop [inviting]> ");
    feed_server(ann, "0040  121");
    EXPECT_EQ(ann.prompt(), "starhop [round 1, seat 1]> ");
    feed_server(ann, "00501");
    EXPECT_EQ(ann.prompt(), "starhop [round 1, seat 1: your turn]> ");
    // Our own move takes the turn away at once, with no word from the server; the next turn notice
    // will say whose it is.
    feed_user(ann, "move 11,3 10,4");
    EXPECT_EQ(ann.prompt(), "starhop [round 1, seat 1]> ");
    // The end is read from the chat line's words, a player ending round 1, with no 0070 needed.
    feed_server(ann, "1500bob ended round 1");
    EXPECT_EQ(ann.prompt(), "starhop> ");
    // An invited player knows the number from the invitation, so the prompt names round 4 before
    // the start, unlike the inviter's above.
    feed_server(ann, "0030  4(  5  )bob@h,(  2  )ann@h,");
    feed_user(ann, "accept 4");
    EXPECT_EQ(ann.prompt(), "starhop [round 4: waiting]> ");
}

// Every cell that the help and the errors give as an example is a hole of the star, and a cell
// that is none is called so before anything is checked against the game.
TEST(Session, ExamplesNameRealCellsAndACellThatIsNoHoleIsCalledSo)
{
    Session seat1 = playing(2, 1, 1);
    std::string texts = feed_user(seat1, "help").shown;
    for (const char *line : {"move", "move 11,3", "move x 10,4", "move 11,3 30,1"})
        texts += feed_user(seat1, line).shown;
    texts += feed_server(seat1, "0060garbage").shown;
    // Finds each pair of numbers with a comma in the collected texts, whatever words stand around
    // it, so a new example in one of these messages is checked with no change here.
    const std::regex cell("([0-9]+),([0-9]+)");
    int examples = 0;
    for (std::sregex_iterator it(texts.begin(), texts.end(), cell), end; it != end; ++it) {
        const int x = std::stoi((*it)[1]);
        const int y = std::stoi((*it)[2]);
        if (x >= rules::kColumns)
            continue;  // the off-board cell that was typed
        EXPECT_TRUE(rules::is_hole(x, y)) << it->str() << " in:\n" << texts;
        ++examples;
    }
    // Guards the loop: if the messages lost their examples or wrote them in another form, no match
    // would be found and the test would pass with nothing checked.
    EXPECT_GE(examples, 3) << texts;

    // The holes of row 3 have odd columns and those of row 4 even ones, so 12,3 and 11,4 fall
    // between holes; 0,0 lies outside the star, whose top row has 12,0 alone. The third row also
    // shows the order: 0,0 holds no piece of seat 1, yet the message is about the hole.
    const struct {
        const char *line;
        const char *shown;
    } rows[] = {
        {"move 12,3 11,4", "error: 12,3 is not a hole: read the column off the numbers above or "
                           "below the board, the row off its sides\n"},
        {"move 11,3 11,4", "error: 11,4 is not a hole: read the column off the numbers above or "
                           "below the board, the row off its sides\n"},
        {"move 0,0 1,1", "error: 0,0 is not a hole: read the column off the numbers above or "
                         "below the board, the row off its sides\n"},
    };
    for (const auto &row : rows) {
        const Effects out = feed_user(seat1, row.line);
        EXPECT_EQ(out.shown, row.shown);
        EXPECT_TRUE(out.sends.empty()) << row.line;
    }
}

// The first part asks the session's own engine on a prepared board; the second gives each session
// a function that returns a fixed path, so that the checks around the engine are tried apart from
// it. hint never plays: the move has to be typed, and nothing goes to the server.
TEST(Session, HintSuggestsAMoveAndSendsNothing)
{
    // The engine itself: with a finishing move in reach, that is the hint.
    int board[rules::kCells];
    one_step_from_home(board);
    Session session("ann", "h");
    feed_server(session, "0010002  2");
    feed_server(session, "0040  121");
    session.set_board_for_test(board);
    feed_server(session, "00501");
    Effects out = feed_user(session, "hint");
    EXPECT_EQ(out.shown, "hint: move 10,12 9,13\n");
    EXPECT_EQ(sends(out), "");

    // Only for our own seat on its turn; a seat without moves is told so.
    struct Row {
        int turn;  // 0: not in a round
        // What the function given to the session returns. The first two rows give a usable path,
        // so their refusal comes from the round or the turn and not from lack of a move; an empty
        // path means no legal move.
        rules::Path hint;
        const char *shown;
    } rows[] = {
        {0, {{10, 12}, {9, 13}}, "error: you play in no round\n"},
        {4, {{10, 12}, {9, 13}}, "error: not your turn: seat 4 is to move\n"},
        {1, {}, "hint: you have no legal move: leave the round\n"},
    };
    for (const Row &row : rows) {
        const rules::Path hint = row.hint;
        Session s("ann", "h", terminal::Style(), [hint](const room::Room &) { return hint; });
        feed_server(s, "0010002  2");
        if (row.turn != 0) {
            feed_server(s, "0040  121");
            feed_server(s, "0050" + std::to_string(row.turn));
        }
        out = feed_user(s, "hint");
        EXPECT_EQ(out.shown, row.shown) << "turn " << row.turn;
        EXPECT_EQ(sends(out), "");
    }
}
