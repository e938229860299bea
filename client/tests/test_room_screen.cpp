// The room window's logic without X: what it shows and enables for the room as it is, the
// actions the game window takes for the server's lines, and the invitation dialog's words.
// The room is driven by the server lines it would get, as the real window's room is.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/room_screen.h"
#include "room/room.h"
#include "testkit/server_lines.h"

namespace client {
namespace {

Session session()
{
    Session s;
    s.host = "127.0.0.1";
    s.port = 7000;
    s.name = "ann";
    s.connected = true;
    return s;
}

// Logged in as slot 2 with these slots on line (all ready).
room::Room logged_in(std::initializer_list<int> slots)
{
    room::Room room("ann", "10.0.0.1");
    room.on_server_line("0010003  2");
    room.who();
    for (const std::string &line : testkit::who_answer(slots, 2))
        room.on_server_line(line);
    return room;
}

// What the window says and opens for every notice of one call of the room, in order.
std::vector<Action> actions_for(const room::Output &output, const room::Room &room,
                                const Session &session)
{
    std::vector<Action> out;
    for (const room::Notice &n : output.notices)
        for (const Action &a : actions_for(n, room, session))
            out.push_back(a);
    return out;
}

std::string kinds(const std::vector<Action> &actions)
{
    static const char *const names[] = {"message", "alert", "invite", "off"};
    std::string out;
    for (const Action &a : actions)
        out += std::string(out.empty() ? "" : " ") + names[a.kind];
    return out;
}

std::string messages(const std::vector<Action> &actions)
{
    std::string out;
    for (const Action &a : actions)
        if (a.kind == Action::kMessage)
            out += a.text + "\n";
    return out;
}

// The buttons as one text: which of refresh, invite, leave, end, say, disconnect work.
std::string buttons(const RoomView &v)
{
    std::string out;
    const std::pair<bool, const char *> all[] = {
        {v.can_refresh, "refresh"}, {v.can_invite, "invite"}, {v.can_leave, "leave"},
        {v.can_end, "end"},         {v.can_say, "say"},       {v.can_disconnect, "disconnect"}};
    for (const auto &b : all)
        if (b.first)
            out += std::string(out.empty() ? "" : " ") + b.second;
    return out;
}

TEST(RoomScreen, ButtonsFollowTheRoomAndTheSelection)
{
    struct Row {
        const char *what;
        std::vector<int> selected;
        std::vector<std::string> lines;  // more server lines after the listing of 2, 4, 5, 7
        std::string want;
        std::string round;  // what the round line must contain
    };
    const Row rows[] = {
        {"nobody selected", {}, {}, "refresh disconnect", "In no round"},
        {"one other", {4}, {}, "refresh invite disconnect", "In no round"},
        {"two others", {4, 7}, {}, "refresh invite disconnect", ""},
        {"three others", {4, 5, 7}, {}, "refresh invite disconnect", ""},
        {"ourselves among them", {2, 4}, {}, "refresh disconnect", ""},
        {"four others", {4, 5, 7, 9}, {}, "refresh disconnect", ""},
        {"five others", {4, 5, 7, 9, 11}, {}, "refresh invite disconnect", ""},
        {"six others", {4, 5, 7, 9, 11, 12}, {}, "refresh disconnect", ""},
        {"invited to a round", {4},
         {"0030  3(  4  )u4@h,(  2  )ann@10.0.0.1,"}, "refresh invite disconnect", ""},
        {"inviting", {4}, {}, "refresh say disconnect", "Invitation sent"},
        {"playing, our turn", {4},
         {"0040  324", "00501", "00504"}, "refresh leave say disconnect",
         "Round 3, 2 players: seat 1 ? (red), seat 4 you (green). Your turn."},
        {"the other left", {},
         {"0040  324", "00501", "00801"}, "refresh leave end say disconnect",
         "seat 1 ? (red, out), seat 4 you (green). Seat 1 to move."},
        {"a three-player round, one left", {},
         {"0040  333", "00805"}, "refresh leave say disconnect",
         "seat 5 ? (yellow, out). Waiting for the turn."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        room::Room room = logged_in({2, 4, 5, 7});
        if (std::string(row.what) == "inviting")
            room.invite({4});
        for (const std::string &line : row.lines)
            room.on_server_line(line);
        const RoomView view = room_view(room, session(), row.selected);
        EXPECT_EQ(buttons(view), row.want);
        EXPECT_NE(view.round.find(row.round), std::string::npos) << view.round;
        EXPECT_EQ(view.invite_label,
                  view.can_invite ? "Invite (a game of " +
                                        std::to_string(row.selected.size() + 1) + ")"
                                  : std::string("Invite"));
    }

    room::Room room = logged_in({2, 4});
    const RoomView view = room_view(room, session(), {});
    ASSERT_EQ(view.users.size(), 2u);
    EXPECT_EQ(view.users[0].text, "  2  ready    u2@h  (you)");
    EXPECT_EQ(view.users[1].slot, 4);
    EXPECT_EQ(view.status, "Connected to 127.0.0.1 port 7000 as ann, user 2.");

    Session gone = session();
    gone.connected = false;
    gone.ended = "the server closed the connection";
    const RoomView after = room_view(room, gone, {4});
    EXPECT_EQ(buttons(after), "");
    EXPECT_EQ(after.status, "Not connected: the server closed the connection.");
}

// A whole round as the invitee: every server line's actions in order, with their words (what
// the lines do to the board and which requests they send is the table's: play/tests).
TEST(RoomScreen, ServerLinesBecomeActionsInOrder)
{
    room::Room room("ann", "10.0.0.1");
    auto line = [&](const std::string &text) {
        return actions_for(room.on_server_line(text), room, session());
    };
    std::vector<Action> a = line("0010002  2");
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(a[0].text, "Connected to 127.0.0.1 port 7000 as ann: you are user 2, 2 users on line.");
    EXPECT_EQ(kinds(line("0010002  2")), "");  // a listing says nothing
    EXPECT_EQ(kinds(line("0020002  ready    ann@10.0.0.1")), "");

    a = line("0030  1(  4  )bob@10.0.0.7,(  2  )ann@10.0.0.1,");
    EXPECT_EQ(kinds(a), "message invite");
    EXPECT_EQ(a[1].invitation.round, 1);
    EXPECT_EQ(a[0].text, "Invitation to round 1 from bob@10.0.0.7.");
    room.accept(1);
    a = line("0040  124");
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(a[0].text, "Round 1 starts: 2 players; you are seat 4 (green).");

    a = line("00501");
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(a[0].text, "Turn of bob@10.0.0.7 (seat 1).");
    a = line("006011,3 10,4");
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(a[0].text, "bob@10.0.0.7 (seat 1) moved 11,3 10,4.");
    EXPECT_EQ(kinds(line("")), "");
    a = line("00504");
    EXPECT_EQ(a[0].text, "Your turn: move a green piece.");

    // Out of turn for seat 1 now: refused, reported and shown in a dialog.
    room.on_server_line("00501");
    a = line("006012,2 12,4");
    EXPECT_EQ(kinds(a), "message alert");
    EXPECT_EQ(a[0].text, a[1].text);
    EXPECT_NE(a[0].text.find("Refused the move of bob@10.0.0.7 (seat 1): "), std::string::npos)
        << a[0].text;

    EXPECT_EQ(messages(line("1500bob: good \x1b[31mluck")), "bob: good ?[31mluck\n");
    EXPECT_EQ(kinds(line("1500bob: hi")), "message");
    EXPECT_EQ(messages(line("The server closes at midnight")),
              "Server: The server closes at midnight\n");
    a = line("00801");
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(a[0].text, "bob@10.0.0.7 (seat 1) left the round.");

    a = actions_for(room.end(), room, session());
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(a[0].text, "You ended round 1.");
    EXPECT_EQ(messages(line("0070")), "Round 1 ended; its number is free.\n");
}

// Another member's notice that it ended the round is told as well as the end it means for us
// (the table takes the board out of the round, as for our own end).
TEST(RoomScreen, ARoundAnotherMemberEndedIsOver)
{
    room::Room room("ann", "10.0.0.1");
    auto line = [&](const std::string &text) {
        return actions_for(room.on_server_line(text), room, session());
    };
    line("0010002  2");
    line("0030  1(  4  )bob@10.0.0.7,(  2  )ann@10.0.0.1,");
    room.accept(1);
    line("0040  124");
    line("00501");
    const std::vector<Action> a = line("1500bob ended round 1");
    EXPECT_EQ(kinds(a), "message message");
    EXPECT_EQ(messages(a), "bob ended round 1\n"
                           "Round 1 was ended by another player: you are out of it.\n");
}

TEST(RoomScreen, OwnIntentsAndAFullServer)
{
    room::Room room = logged_in({2, 4, 5});
    std::vector<Action> a = actions_for(room.invite({4, 5}), room, session());
    EXPECT_EQ(messages(a), "Invited u4@h and u5@h to a game of 3 players; it starts when all "
                           "have accepted.\n");
    EXPECT_EQ(kinds(a), "message");
    EXPECT_EQ(messages(actions_for(room.invite({4}), room, session())),
              "You are in a round already: leave it first.\n");
    a = actions_for(room.on_server_line("0035Player u5@h don't want to join the game!"), room,
                    session());
    EXPECT_EQ(messages(a), "Player u5@h don't want to join the game!\nYour invitation is off.\n");

    room.on_server_line("0040  131");
    room.on_server_line("00501");
    a = actions_for(room.move({{11, 3}, {10, 4}}), room, session());
    EXPECT_EQ(kinds(a), "message");  // the move is on the board already
    EXPECT_EQ(a[0].text, "You moved 11,3 10,4.");
    EXPECT_EQ(messages(actions_for(room.say("hello"), room, session())), "ann: hello\n");
    EXPECT_EQ(messages(actions_for(room.move({{12, 2}, {12, 4}}), room, session())),
              "It is not your turn.\n");

    room::Room full("ann", "h");
    a = actions_for(full.on_server_line("0010099  0"), full, session());
    EXPECT_EQ(kinds(a), "alert");  // the table closes the connection
}

// On a server with the protocol's extension: what the window says of the offer, a seat away
// and back, the turn limit, its own lost connection and the way back (or why there is none,
// with an alert: the board is this screen's then), the rounds list with Watch, and watching.
TEST(RoomScreen, TheExtensionsNoticesTheRoundsListAndWatching)
{
    room::Room room("ann", "10.0.0.1");
    room.use_extension();
    auto line = [&](const std::string &text) {
        return actions_for(room.on_server_line(text), room, session());
    };
    line("0010002  2");
    EXPECT_EQ(messages(line(testkit::opted_in(120, 60))),
              "The server keeps your seat for 2 minutes if your connection is lost; the game "
              "window reconnects by itself. Every move must be made within 60 seconds.\n");
    line("0010002  2");

    // The rounds list: one row per round, Watch for the row selected while in no round.
    room.list_rounds();
    for (const char *text : {"0120 1 2 4 12 1 1", "0161 1 1 playing 1 bob@h",
                             "0161 1 4 away 0 cid@h", "0120 3 3 1 0 0 0", "0129 2"})
        EXPECT_EQ(kinds(line(text)), "") << text;
    RoomView view = room_view(room, session(), {}, 0);
    ASSERT_EQ(view.rounds.size(), 2u);
    EXPECT_EQ(view.rounds[0].round, 1);
    EXPECT_EQ(view.rounds[0].text,
              "round 1: bob@h (seat 1), cid@h (seat 4, away); seat 4 to move, 12 moves, 1 watcher");
    EXPECT_EQ(view.rounds[1].text,
              "round 3: seat 1 to move, 0 moves, 0 watchers (too long to watch)");
    EXPECT_EQ(view.rounds_label, "Rounds being played: select one, then Watch.");
    EXPECT_FALSE(view.can_watch) << "nothing selected";
    EXPECT_TRUE(room_view(room, session(), {}, 1).can_watch);

    // Watching round 1, as its state replays: Stop Watching, no chat, no Watch of it again.
    room.watch(1);
    std::vector<Action> a;
    for (const std::string &text :
         testkit::round_state(1, 2, 0, 4, {{1, "playing", 1, "bob@h"}, {4, "playing", 3, "cid@h"}},
                              {{1, "11,3 10,4"}}))
        for (const Action &action : line(text))
            a.push_back(action);
    EXPECT_EQ(messages(a), "Watching round 1: 2 players, 1 move so far. Stop Watching ends it.\n"
                           "Turn of cid@h (seat 4).\n");
    view = room_view(room, session(), {}, 1);
    EXPECT_TRUE(view.can_stop_watching && !view.can_watch && !view.can_say);
    EXPECT_NE(view.round.find("Watching round 1, 2 players: seat 1 bob@h (red), seat 4 cid@h "
                              "(green). Seat 4 to move."),
              std::string::npos)
        << view.round;
    EXPECT_EQ(messages(line("0162 1 4 9,13 8,12")), "cid@h (seat 4) moved 9,13 8,12.\n");
    EXPECT_EQ(messages(actions_for(room.stop_watching(), room, session())),
              "You no longer watch round 1.\n");
    EXPECT_EQ(messages(actions_for(room.watch(5), room, session())), "");
    EXPECT_EQ(messages(line("0190 1130 no-round")),
              "Cannot watch round 5: no game is being played with that number.\n");

    // Our own round: the others away and back, our turn's time, and our lost connection.
    line("0030  2(  5  )bob@h,(  2  )ann@10.0.0.1,");
    room.accept(2);
    line("0040  224");
    line(testkit::seat_token(2, 4, "0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(messages(line("0150 2 1 90")),
              "bob@h (seat 1) lost the connection; the server keeps the seat for 90 seconds.\n");
    EXPECT_NE(room_view(room, session(), {}).round.find("seat 1 bob@h (red, away)"),
              std::string::npos);
    EXPECT_EQ(messages(line("0151 2 1")), "bob@h (seat 1) is back.\n");
    line("00504");
    EXPECT_EQ(messages(line("0155 2 4 30")), "Hurry: 30 seconds left for your move.\n");

    EXPECT_EQ(messages(actions_for(room.connection_lost(1000), room, session())),
              "Connection lost; reconnecting...\n");
    view = room_view(room, session(), {});
    EXPECT_EQ(view.status, "Connection lost; reconnecting to 127.0.0.1 port 7000...");
    EXPECT_EQ(buttons(view), "disconnect") << "Disconnect stops the tries";
    room.tick(1000);
    EXPECT_EQ(messages(actions_for(room.connect_failed(1000), room, session())),
              "No connection yet; trying again in 0.25 seconds.\n");
    room.tick(2000);
    room.reconnected();
    EXPECT_EQ(messages(line("0010002  3")), "Connected again: you are user 3.\n");
    line(testkit::opted_in(120, 60));
    line("0010002  3");
    a = line("0190 1110 refused");
    EXPECT_EQ(kinds(a), "message alert");
    EXPECT_EQ(a[0].text, "The server did not give your seat back (it is no longer kept): you "
                         "are out of round 2.");
    EXPECT_EQ(a[1].text, a[0].text + "\n\nThe board stays as it was; the game goes on at this "
                                     "screen.");
}

TEST(RoomScreen, InvitationDialogNamesEveryMemberBySeat)
{
    protocol::Invitation three;
    three.round = 12;
    three.members = {{3, "carol@10.0.0.9"}, {1, "alice@127.0.0.1"}, {7, "bob\x07@x"}};
    EXPECT_EQ(invitation_title(three), "Invitation to round 12");
    EXPECT_EQ(invitation_text(three, 1),
              "carol@10.0.0.9 invites you to round 12, a game of 3 players:\n\n"
              "    seat 1 (red): carol@10.0.0.9\n"
              "    seat 3 (magenta): alice@127.0.0.1  (you)\n"
              "    seat 5 (yellow): bob?@x\n\n"
              "Join the game?");
    // A round with an empty seat lists fewer members than any game has: no seats are named.
    protocol::Invitation odd;
    odd.round = 2;
    odd.members = {{3, "a@h"}, {1, "b@h"}, {4, "c@h"}, {5, "d@h"}, {6, "e@h"}};
    EXPECT_NE(invitation_text(odd, 1).find("\n    b@h  (you)\n"), std::string::npos);
}

TEST(RoomScreen, ServerTextIsShownNeverObeyed)
{
    EXPECT_EQ(shown_text("plain text 1,2"), "plain text 1,2");
    EXPECT_EQ(shown_text(std::string("a\tb\nc\x7f" "d\xc3\xa9", 8)), "a?b?c?d?");
    EXPECT_EQ(shown_text(std::string(5000, 'x')).size(), 600u);
    EXPECT_STREQ(seat_colour(4), "green");
    EXPECT_STREQ(seat_colour(0), "");
    EXPECT_STREQ(seat_colour(7), "");
}

}  // namespace
}  // namespace client
