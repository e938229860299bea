// The terminal client's words for the protocol's extension, word for word: a server that
// offers it, a seat held while its player is away, a lost connection and the way back into
// the round, turn limits, the rounds list and watching. (The classic words are in
// test_session.cpp; what the room decides is tested in room/tests.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/tests/session_fixtures.h"
#include "testkit/server_lines.h"

using session_test::play_steps;
using session_test::Step;
using terminal::Effects;
using terminal::Session;

namespace {

// The seat line hands this value to the session, and after a lost connection the session must send
// the same text back in its 1110 line. Both places in the table build on this one constant, so
// they cannot drift apart.
const std::string kToken = "00112233445566778899aabbccddeeff";

// Each test starts from a fresh session with the extension switched on before the first server
// line arrives. This is only the client's readiness: whether the extension is in force depends on
// the server's answer, as the classic server test shows.
Session extension_session(const char *user)
{
    Session session(user, "127.0.0.1");
    session.use_extension();
    return session;
}

}  // namespace

// One session lives through the whole table, so each step builds on the state left by those before
// it: joining round 1, losing the connection and returning to the seat, then listing and watching
// rounds once round 1 is over. Moving or dropping a step can change what later ones show. Steps
// that expect two empty texts matter too: they check that a line is taken in silently, such as
// 0168 2 after unwatch, or the rest of round 3's state after it was refused.
TEST(SessionExtension, EveryMessageWordForWord)
{
    // A round's state arrives in pieces and nothing is shown until its closing 0169 line. For
    // example, 0160 2 2 0 1 0 opens round 2 with 2 players, no seat of our own (0), seat 1 to move
    // and 0 moves; two 0161 lines name the seats, and 0169 2 prints the summary and board. After
    // the reconnect, 0160 1 2 4 4 1 instead names our seat 4, which also has the turn, with 1 move
    // to replay from a 0162 line.
    Session bob = extension_session("bob");
    // A step holds its kind, its input, the text the user must see and the lines the client must
    // send, each ended by a bar. The kinds are > for a server line, < for a typed line, ! for a
    // lost connection, t for a tick, x for a failed attempt and c for a made one. The last four
    // take a time in milliseconds: after the failure at 1000 the wait is 0.25 seconds, so the tick
    // at 1100 does nothing and the one at 1250 tries again.
    play_steps(bob, "bob", {
        {'>', "0010002  2",
         "you are user 2, 2 users on line (type help for the commands)\n",
         "1100 1|1010|"},
        {'>', testkit::opted_in(120, 60), "", ""},
        {'>', "0010002  2", "", ""},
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
          "  rounds              list the rounds being played and their players\n"
          "  watch ROUND         follow a round move by move, without a seat\n"
          "  unwatch             stop watching the round you watch\n"
          "  quit                close the connection and stop\n",
         ""},
        {'>', "0030  1(  1  )ann@h,(  2  )bob@h,",
         "invitation to round 1 from ann@h, a game of 2 players: ann@h (slot 1), bob@h (slot 2)\n"
          "type accept 1 or decline 1\n",
         ""},
        {'<', "accept 1", "accepted round 1; the game starts when all have accepted\n",
         "1040  1  21|"},
        {'>', "0040  124",
         "round 1 starts: 2 players, you are seat 4 (your pieces show as 4)\n[board]\n", ""},
        {'>', testkit::seat_token(1, 4, kToken), "", ""},
        {'>', "00501", "seat 1 to move\n", ""},
        {'>', "0150 1 1 120",
         "seat 1 lost its connection; the server keeps the seat for 2 minutes\n", ""},
        {'>', "0151 1 1", "seat 1 is back\n", ""},
        {'>', "006011,3 10,4", "seat 1 moved 11,3 10,4\n[board]\n", ""},
        {'>', "00504", "your turn (seat 4)\n", ""},
        {'>', "0155 1 4 30", "hurry: 30 seconds left for your move\n", ""},
        {'!', "1000", "Connection lost; reconnecting...\n", ""},
        {'<', "move 13,13 12,12",
         "error: not connected: the client is getting back to the server\n", ""},
        {'t', "1000", "(connect)\n", ""},
        {'x', "1000", "no connection yet; trying again in 0.25 seconds\n", ""},
        {'t', "1100", "", ""},
        {'t', "1250", "(connect)\n", ""},
        {'c', "1250", "", "03bob09127.0.0.1|"},
        {'>', "0010002  3", "", "1100 1|1010|"},
        {'>', testkit::opted_in(120, 60), "", "1110 " + kToken + "|"},
        {'>', "0010002  3", "", ""},
        {'>', "0160 1 2 4 4 1", "", ""},
        {'>', "0161 1 1 playing 1 ann@h", "", ""},
        {'>', "0161 1 4 playing 3 bob@h", "", ""},
        {'>', "0162 1 1 11,3 10,4", "", ""},
        {'>', "0169 1", "Back in round 1\n[board]\nyour turn (seat 4)\n", ""},
        {'<', "move 13,13 12,12", "you moved 13,13 12,12\n[board]\n",
         "1050  113,13 12,12|1055  140|"},
        {'>', "0156 1 1", "seat 1 ran out of time and left the round\n", ""},
        {'>', "0168 1", "round 1 is over: you are out of it\n", ""},
        {'<', "rounds", "", "1120|"},
        {'>', "0120 2 2 4 12 1 1", "", ""},
        {'>', "0161 2 1 playing 1 ann@h", "", ""},
        {'>', "0161 2 4 away 0 cid@h", "", ""},
        {'>', "0120 5 3 0 1000 0 0", "", ""},
        {'>', "0161 5 1 finished 0 dan@h", "", ""},
        {'>', "0129 2",
         "2 rounds are being played:\n"
          "  round 2: 2 players, seat 4 to move, 12 moves, 1 watcher\n"
          "    seat 1 ann seat 4 cid (away)\n"
          "  round 5: 3 players, nobody to move, 1000 moves, 0 watchers (cannot be watched: it has more moves than the server keeps)\n"
          "    seat 1 dan (finished)\n"
          "type watch ROUND to watch one\n",
         ""},
        {'<', "watch 2", "", "1130 2|"},
        {'>', "0160 2 2 0 1 0", "", ""},
        {'>', "0161 2 1 playing 1 ann@h", "", ""},
        {'>', "0161 2 4 playing 5 cid@h", "", ""},
        {'>', "0169 2",
         "watching round 2: 2 players, 0 moves so far (type unwatch to stop)\n[board]\n"
          "seat 1 to move\n",
         ""},
        {'>', "0162 2 1 11,3 10,4", "seat 1 moved 11,3 10,4\n[board]\n", ""},
        {'>', "0163 2 4", "seat 4 to move\n", ""},
        {'>', "0165 2 4", "seat 4 left the round\n", ""},
        {'<', "move 13,13 12,12",
         "error: you are watching round 2: a watcher cannot play (type unwatch to stop watching)\n",
         ""},
        {'<', "unwatch", "you no longer watch round 2\n", "1135|"},
        {'>', "0168 2", "", ""},
        {'<', "unwatch", "error: you watch no round\n", ""},
        {'<', "watch 9", "", "1130 9|"},
        {'>', "0190 1130 no-round",
         "cannot watch round 9: no game is being played with that number\n", ""},
        {'<', "watch 0", "error: '0' is no round number: rounds are 1 to 99\n", ""},
        {'<', "watch 3", "", "1130 3|"},
        {'>', "0160 3 2 0 1 1", "", ""},
        {'>', "0161 3 1 playing 1 ann@h", "", ""},
        {'>', "0161 3 4 playing 5 cid@h", "", ""},
        {'>', "0162 3 1 11,3 12,4 13,5",
         "warning: the state of round 3 does not replay (move 1 (seat 1) does not replay: the "
          "move begins with a step: no leg may follow a step): you no longer watch it; the "
          "server wrote: 0162 3 1 11,3 12,4 13,5\n",
         "1135|"},
        {'>', "0169 3", "", ""},
        {'>', "0168 3", "", ""},
    });
}

// The prompt says that the client is getting back to the server, or watching.
TEST(SessionExtension, ThePromptSaysReconnectingAndWatching)
{
    Session bob = extension_session("bob");
    // Gathers the output of the steps whose text is not checked here; only the prompts are.
    Effects out;
    // The opt-in answer comes between the two user counts, the order in which the client's 1100
    // and 1010 lines are answered.
    for (const std::string &line :
         {std::string("0010002  2"), testkit::opted_in(), std::string("0010002  2"),
          std::string("0030  1(  1  )ann@h,(  2  )bob@h,")})
        bob.on_server_line(line, out);
    bob.on_user_line("accept 1", out);
    // The prompt's parts come from these lines: 0040 gives round 1 and seat 4, and 00504 gives
    // that seat the turn.
    for (const std::string &line :
         {std::string("0040  124"), testkit::seat_token(1, 4, kToken), std::string("00504")})
        bob.on_server_line(line, out);
    EXPECT_EQ(bob.prompt(), "starhop [round 1, seat 4: your turn]> ");
    bob.connection_lost(0, out);
    EXPECT_EQ(bob.prompt(), "starhop [reconnecting]> ");
    // The grace passes without a connection: out of the round.
    Effects failed;
    // A separate Effects keeps earlier output out of the exact comparison below. The tick starts
    // the attempt that the next call reports as failed.
    bob.tick(0, failed);
    // The connection was lost at 0, so this failure comes 200 seconds later, when the seat is no
    // longer held. The session gives up the round instead of announcing another try.
    bob.connect_failed(200000, failed);
    EXPECT_EQ(failed.shown,
              "could not reach the server while it kept your seat: you are out of round 1\n");
    EXPECT_EQ(bob.prompt(), "starhop> ");

    Session cid = extension_session("cid");
    for (const std::string &line :
         {std::string("0010002  2"), testkit::opted_in(), std::string("0010002  2")})
        cid.on_server_line(line, out);
    cid.on_user_line("watch 4", out);
    // The state claims 2 players but lists no seats.
    for (const std::string &line : testkit::round_state(4, 2, 0, 1, {}, {}))
        cid.on_server_line(line, out);
    EXPECT_EQ(cid.prompt(), "starhop> ") << "a state without its seats is refused";
    // The refused state ended the watch, so it has to be asked for again before a complete state
    // can be accepted.
    cid.on_user_line("watch 4", out);
    for (const std::string &line : testkit::round_state(
             4, 2, 0, 1, {{1, "playing", 1, "a@h"}, {4, "playing", 3, "b@h"}}, {}))
        cid.on_server_line(line, out);
    EXPECT_EQ(cid.prompt(), "starhop [watching round 4]> ");
}

// A server without the extension: its help and its words as ever; the extension's commands
// are refused with a reason and send nothing.
TEST(SessionExtension, AClassicServerKeepsTheClassicHelpAndRefusesWatching)
{
    Session bob = extension_session("bob");
    // Here the second user count arrives with no opt-in line before it, which leaves the session
    // in classic mode. That is why 0150, a seat notice under the extension, is passed on as plain
    // operator text.
    play_steps(bob, "bob", {
        {'>', "0010002  2",
         "you are user 2, 2 users on line (type help for the commands)\n",
         "1100 1|1010|"},
        {'>', "0010002  2", "", ""},
        {'<', "rounds", "error: this server does not list or show rounds being played\n", ""},
        {'<', "watch 1", "error: this server does not list or show rounds being played\n", ""},
        {'>', "0150 1 1 120", "operator: 0150 1 1 120\n", ""},
    });
    Effects help;
    bob.on_user_line("help", help);
    // The word watch occurs in the help lines of both watch and unwatch, so one search covers the
    // two.
    EXPECT_EQ(help.shown.find("watch"), std::string::npos) << help.shown;
}
