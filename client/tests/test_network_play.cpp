// Network play in-process: the real widget tree on a private Xvfb, a real starhopd on loopback
// started by each test as a classic server (testkit::ClassicServer: it never hears the opt-in
// to the protocol's extension, so the game window is served as by a server without it), and
// the other players as scripted clients (testkit's line client with a room model of their
// own, moving with the tests' greedy chooser). test_rejoin_e2e.cpp has the extension's tests.
//
// The game window is driven by X events: the Game menu, the dialogs' buttons, the user list's
// rows, the room window's buttons, the chat line's keys and the board's cells are clicked and
// typed through XTest; only the Connect dialog's fields are filled in directly. The board is
// judged by its pixels against a board the test keeps itself from the moves on the wire: the
// backing pixmap everywhere, the window where it is visible.
//
// The tests share one widget tree and run in order; each ends disconnected. What a round does
// to the board, move by move and to its end, is the table's and is tested without a display
// (play/tests/test_table_round.cpp); a whole game on two screens is test_network_e2e.cpp's.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/draw.h"
#include "client/images.h"
#include "client/tests/classic_geometry.h"
#include "client/view.h"
#include "client/network_view.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/gui_support.h"
#include "client/tests/network_rig.h"
#include "protocol/move_text.h"
#include "room/room.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "testkit/line_client.h"
#include "testkit/network.h"
#include "testkit/server_process.h"
#include "testkit/transcript.h"
#include "testkit/xscreen.h"
#include "testkit/scratch_dir.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

// The harness's name for "on the screen", as the tests below say it.
bool shown(Widget w) { return on_screen(w); }

// A classic server for every test (see the top of this file).
class NetworkPlay : public NetworkRig {
protected:
    void SetUp() override
    {
        NetworkRig::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const char *server = std::getenv("STARHOPD_BINARY");
        ASSERT_NE(server, nullptr) << "STARHOPD_BINARY is not set";
        ASSERT_TRUE(server_.start(server)) << "starhopd does not listen: " << server_.why();
        port_ = window_port_ = server_.port();
    }

    testkit::ClassicServer server_;
};

// ---- connecting ----

// Every way to fail says why in the Connect dialog, and the window goes on working meanwhile:
// while a lookup hangs, the Game menu posts and a local game takes presses.
TEST_F(NetworkPlay, ConnectFailuresSayWhyAndTheWindowStaysResponsive)
{
    EXPECT_STREQ(XtName(toplevel), "starhop") << "-name names the player, not the program";
    open_connect_dialog();
    Widget dialog = find("*connect");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON), nullptr) << XtName(XtParent(dialog));
    EXPECT_EQ(text_of(find("*connect*name")), "ann") << "from -name";
    char *title = nullptr;
    XtVaGetValues(XtParent(dialog), XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Connect to a starhop server");
    save_window(dialog, "network_connect_dialog");

    // A field that does not read is refused at once, nothing looked up.
    XmTextFieldSetString(find("*connect*port"), const_cast<char *>("70000"));
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    EXPECT_TRUE(until([&] {
        return connect_message() == "the port must be a number from 1 to 65535.";
    })) << connect_message();

    // The silent listener takes connections and never answers: no starhopd.
    int silent_port = 0;
    const int silent = testkit::listen_loopback(silent_port, 4);
    ASSERT_GE(silent, 0);
    const int nobody = testkit::free_port();

    struct Row {
        const char *what;
        std::string host;
        int port;
        std::string want;
    };
    const Row rows[] = {
        {"refused", "127.0.0.1", nobody,
         "Could not connect: cannot connect to 127.0.0.1 port " + std::to_string(nobody) +
             ": Connection refused."},
        {"no login reply", "127.0.0.1", silent_port,
         "Could not connect: 127.0.0.1 port " + std::to_string(silent_port) +
             " took the connection but sent no login reply within 4 seconds: is starhopd "
             "listening there?"},
        {"not a host name", "no such host", 7000,
         "'no such host' is no host name: use letters, digits, '-' and dots, or an address "
         "such as 192.0.2.7."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        connect(row.host, row.port);
        EXPECT_TRUE(until([&] { return connect_message() == row.want; })) << connect_message();
        EXPECT_TRUE(XtIsSensitive(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON)));
        EXPECT_EQ(table().room(), nullptr);
        expect_reason_stays(row.want);
    }

    // An unknown host, from a lookup of the test's own: no name service is asked.
    set_resolver_for_test([](const std::string &, std::vector<sockaddr_in> &, std::string &e) {
        e = "Name or service not known";
        return false;
    });
    connect("nowhere.invalid", 7000);
    const std::string unknown = "Could not connect: cannot find the server host "
                                "nowhere.invalid: Name or service not known.";
    EXPECT_TRUE(until([&] { return connect_message() == unknown; })) << connect_message();
    expect_reason_stays(unknown);

    // A lookup that hangs: the window serves the menu and the board, then the time-out says so.
    struct Held {
        std::mutex mutex;
        std::condition_variable cv;
        bool go = false;
    };
    auto held = std::make_shared<Held>();
    set_resolver_for_test([held](const std::string &, std::vector<sockaddr_in> &,
                                 std::string &e) {
        std::unique_lock<std::mutex> lock(held->mutex);
        held->cv.wait(lock, [&] { return held->go; });
        e = "released";
        return false;
    });
    connect("slow.example", 7000);
    EXPECT_TRUE(until([&] { return connect_message() == "Connecting to slow.example port 7000..."; }));
    EXPECT_FALSE(XtIsSensitive(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON)));
    XmTextSetString(input_field, const_cast<char *>("2"));
    new_game_enter_callback(input_field, nullptr, nullptr);
    int board[rules::kCells];
    rules::initialize(board, 2);
    click_cell({11, 3});
    EXPECT_EQ(board_shows(board, 1, {{11, 3}}), "") << "a press while the lookup hangs";
    click_cell({0, 0});  // off the star: the selection goes
    EXPECT_TRUE(until([&] {
        return connect_message() == "Could not connect: no answer from the name service for "
                                    "slow.example within 2 seconds.";
    })) << connect_message();

    // Closed by the window manager while a lookup hangs, the dialog cancels the attempt: open
    // again, it offers a new one.
    connect("slow.example", 7000);
    EXPECT_TRUE(until([&] { return connect_message() == "Connecting to slow.example port 7000..."; }));
    testkit::ask_to_close(display, XtWindow(XtParent(dialog)));
    EXPECT_TRUE(until([&] { return !shown(dialog); }));
    open_connect_dialog();
    EXPECT_EQ(connect_message(),
              "Give the server's host and port, and your name for the other players.");
    EXPECT_TRUE(XtIsSensitive(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON)));

    // Cancel while a lookup hangs stops the attempt; the next one connects.
    connect("slow.example", 7000);
    EXPECT_TRUE(until([&] { return connect_message() == "Connecting to slow.example port 7000..."; }));
    EXPECT_TRUE(shown(dialog)) << "Connect leaves the dialog up while it connects";
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    EXPECT_TRUE(until([&] { return !shown(dialog); }));
    {
        std::lock_guard<std::mutex> lock(held->mutex);
        held->go = true;
        held->cv.notify_all();
    }
    set_resolver_for_test(net::resolve_ipv4);
    connect_and_wait();
    EXPECT_NE(messages().find("Connected to 127.0.0.1 port " + std::to_string(server_.port()) +
                              " as ann: you are user 1, 1 user on line."),
              std::string::npos)
        << messages();
    close(silent);
}

// The server tells nobody when a user logs in or out: while the room window shows, the list
// follows them all the same, without Refresh.
TEST_F(NetworkPlay, TheUserListFollowsLoginsAndLogoutsWithoutRefresh)
{
    set_list_refresh_for_test(300);
    connect_and_wait();
    Widget list = find("*room*users");
    auto listed = [&](const std::string &name) {
        XmStringTable items = nullptr;
        int count = 0;
        XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
        for (int i = 0; i < count; ++i)
            if (xm_text(items[i]).find(" " + name + "@") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_FALSE(listed("dora"));
    {
        Peer dora("dora");
        ASSERT_TRUE(dora.log_in(server_.port()));
        peers_.push_back(&dora);
        EXPECT_TRUE(until([&] { return listed("dora"); })) << "dora logged in";
        peers_.pop_back();
    }  // dora's connection ends
    EXPECT_TRUE(until([&] { return !listed("dora"); })) << "dora is gone";
    set_list_refresh_for_test(0);
}

// ---- a round the game window starts ----

TEST_F(NetworkPlay, InvitePlayBothWaysRefuseAnIllegalMoveChatAndALeaver)
{
    connect_and_wait();
    Peer &bob = peer("bob");
    Widget invite = invite_button_for("bob");
    ASSERT_TRUE(XtIsSensitive(invite));
    EXPECT_EQ(xm_text_of(invite, XmNlabelString), "Invite (a game of 2)");
    click_widget(invite);
    ASSERT_TRUE(until([&] { return !bob.room().invitations().empty(); }));
    const int round = bob.room().invitations()[0].round;
    EXPECT_EQ(bob.room().invitations()[0].members[0].user, "ann@127.0.0.1");
    bob.send(bob.room().accept(round));
    ASSERT_TRUE(messages_have("Round " + std::to_string(round) +
                              " starts: 2 players; you are seat 1 (red)."));
    ASSERT_TRUE(until([&] { return bob.room().turn() == 1; }));

    int board[rules::kCells];
    rules::initialize(board, 2);
    EXPECT_EQ(board_shows(board, 1), "") << "the round laid out, seat 1 to move";
    EXPECT_FALSE(XtIsSensitive(game_item("New Game"))) << "New Game waits for the round";

    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        rules::Path mine;
        ASSERT_TRUE(bot::choose_move(board, 1, mine));
        enter_move(mine);
        ASSERT_TRUE(bob.wait_line("0060")) << "our move did not reach the other player";
        rules::apply_path(board, 1, mine);
        EXPECT_EQ(rules::board_text(bob.room().board()), rules::board_text(board))
            << "the other side read our move text as we meant it";
        ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
        EXPECT_EQ(board_shows(board, 4), "") << "our move, then seat 4's turn";

        // Out of turn our pieces and the others' do nothing.
        click_cell(mine.back());
        EXPECT_EQ(board_shows(board, 4), "") << "a press out of turn";
        if (turn == 0) {
            // The other's move shows on its path first, as a person would enter it, and
            // stays so while the path pause lasts; a click on the board ends the pause.
            table().set_path_pause(600000);
            int before[rules::kCells];
            std::copy(board, board + rules::kCells, before);
            const rules::Path theirs = peer_moves(bob, board);
            EXPECT_EQ(board_shows(before, 4, theirs), "") << "the path of seat 4's move";
            click_cell({0, 0});
            table().set_path_pause(50);
            EXPECT_EQ(board_shows(board, 1), "") << "seat 4 moved " << protocol::encode_move(theirs);
            continue;
        }
        const rules::Path theirs = peer_moves(bob, board);
        EXPECT_EQ(board_shows(board, 1), "") << "seat 4 moved " << protocol::encode_move(theirs);
    }
    save_board("network_round_board");
    save_window(find("*room"), "network_room_window");

    // A move that is not legal is reported, shown in a dialog and not applied.
    rules::Path mine;
    ASSERT_TRUE(bot::choose_move(board, 1, mine));
    enter_move(mine);
    rules::apply_path(board, 1, mine);
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    bob.send_line("1050" + std::string(round < 10 ? "  " : " ") + std::to_string(round) +
                  "12,12 12,10");
    EXPECT_NE(alert_after("Refused the move of bob@127.0.0.1 (seat 4)").find("(12,12 12,10)"),
              std::string::npos);
    EXPECT_TRUE(messages_have("Refused the move of bob@127.0.0.1 (seat 4)"));
    EXPECT_EQ(board_shows(board, 4), "") << "the illegal move is not applied";
    peer_moves(bob, board);
    EXPECT_EQ(board_shows(board, 1), "") << "a legal move after it is";

    // Chat both ways, typed into the chat line. A line too long for the server is refused
    // and stays in the chat line, to be cut short; one that goes out leaves it empty.
    click_widget(find("*room*chat"));
    const std::string long_line(600, 'x');
    XmTextFieldSetString(find("*room*chat"), const_cast<char *>(long_line.c_str()));
    type_text("\n");
    EXPECT_TRUE(messages_have("A chat line holds at most "));
    EXPECT_EQ(text_of(find("*room*chat")), long_line);
    XmTextFieldSetString(find("*room*chat"), const_cast<char *>(""));
    type_text("good luck\n");
    ASSERT_TRUE(bob.wait_line("1500ann: good luck"));
    EXPECT_EQ(text_of(find("*room*chat")), "");
    bob.send(bob.room().say("thanks"));
    EXPECT_TRUE(messages_have("bob: thanks"));

    // The other player leaves while we have the turn: shown, and we may end the round.
    EXPECT_FALSE(XtIsSensitive(find("*room*end")));
    bob.send(bob.room().leave());
    EXPECT_TRUE(messages_have("bob@127.0.0.1 (seat 4) left the round."));
    EXPECT_TRUE(until([&] { return round_line().find("(green, out)") != std::string::npos; }))
        << round_line();
    Widget end = find("*room*end");
    ASSERT_TRUE(until([&] { return XtIsSensitive(end); }));
    click_widget(end);
    EXPECT_TRUE(messages_have("You ended round " + std::to_string(round) + "."));
    EXPECT_TRUE(messages_have("Round " + std::to_string(round) + " ended; its number is free."));
    EXPECT_TRUE(XtIsSensitive(game_item("New Game")));
    // The board stays as the round left it, and presses do nothing.
    click_cell(mine.back());
    EXPECT_EQ(board_shows(board, 1), "");
    EXPECT_TRUE(until([&] { return round_line().find("In no round") == 0; })) << round_line();
}

// ---- an invitation to us ----

TEST_F(NetworkPlay, InvitationDialogDeclinesThenAcceptsAndThreePlay)
{
    connect_and_wait();
    Peer &bob = peer("bob");
    Peer &cid = peer("cid");
    const int ann = bob.slot_of("ann");
    ASSERT_NE(ann, 0);
    bob.slot_of("cid");

    // bob invites ann and cid; the dialog names all three by seat.
    bob.send(bob.room().invite({ann, cid.room().slot()}));
    Widget dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && shown(dialog); }))
        << "no invitation dialog";
    const std::string text = xm_text_of(dialog, XmNmessageString);
    EXPECT_NE(text.find("bob@127.0.0.1 invites you to round 1, a game of 3 players:"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("seat 1 (red): bob@127.0.0.1\n    seat 3 (magenta): ann@127.0.0.1  "
                        "(you)\n    seat 5 (yellow): cid@127.0.0.1"),
              std::string::npos)
        << text;
    EXPECT_EQ(xm_text_of(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON), XmNlabelString),
              "Accept");
    save_window(dialog, "network_invitation_dialog");
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    ASSERT_TRUE(bob.wait_line("0035Player ann@127.0.0.1 don't want to join the game!"));
    ASSERT_TRUE(cid.wait_line("0035Player ann@127.0.0.1 don't want to join the game!"));
    EXPECT_TRUE(messages_have("Declined round 1."));

    // Closed by the window manager, the dialog declines too: nobody waits for an answer that
    // cannot come any more. The round's number is the server's lowest free one, which
    // depends on whether our 1060 of round 1 reached it before bob's request: cid is told.
    bob.send(bob.room().invite({ann, cid.room().slot()}));
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && shown(dialog); }));
    ASSERT_TRUE(until([&] { return !cid.room().invitations().empty(); }));
    const int second = cid.room().invitations()[0].round;
    testkit::ask_to_close(display, XtWindow(XtParent(dialog)));
    ASSERT_TRUE(bob.wait_line("0035Player ann@127.0.0.1 don't want to join the game!"));
    ASSERT_TRUE(cid.wait_line("0035Player ann@127.0.0.1 don't want to join the game!"));
    EXPECT_TRUE(messages_have("Declined round " + std::to_string(second) + "."));
    EXPECT_TRUE(until([&] {
        Widget open = find("*invitation");
        return !open || !shown(open);
    }));

    bob.send(bob.room().invite({ann, cid.room().slot()}));
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && shown(dialog); }));
    ASSERT_TRUE(until([&] { return !cid.room().invitations().empty(); }));
    const int round = cid.room().invitations()[0].round;
    EXPECT_NE(xm_text_of(dialog, XmNmessageString).find("to round " + std::to_string(round)),
              std::string::npos);
    cid.send(cid.room().accept(round));
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(messages_have("Round " + std::to_string(round) +
                              " starts: 3 players; you are seat 3 (magenta)."));
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));

    int board[rules::kCells];
    rules::initialize(board, 3);
    EXPECT_EQ(board_shows(board, 1), "") << "three players laid out";
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        peer_moves(bob, board);
        EXPECT_EQ(board_shows(board, 3), "") << "after seat 1";
        rules::Path mine;
        ASSERT_TRUE(bot::choose_move(board, 3, mine));
        enter_move(mine);
        rules::apply_path(board, 3, mine);
        ASSERT_TRUE(until([&] { return cid.room().my_turn(); }));
        EXPECT_EQ(board_shows(board, 5), "") << "after our move";
        peer_moves(cid, board);
        ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
        EXPECT_EQ(board_shows(board, 1), "") << "after seat 5";
    }
    // cid leaves while it is bob's turn; we hear of it, bob and we play on.
    cid.send(cid.room().leave());
    EXPECT_TRUE(messages_have("cid@127.0.0.1 (seat 5) left the round."));
    EXPECT_FALSE(XtIsSensitive(find("*room*end"))) << "bob still plays";
    peer_moves(bob, board);
    EXPECT_EQ(board_shows(board, 3), "");
    save_board("network_three_players");

    // The operator's line reaches the message area as the server's.
    ASSERT_TRUE(server_.type_line("The server closes at midnight\n"));
    EXPECT_TRUE(messages_have("Server: The server closes at midnight"));

    // We leave on our turn: bob hears of it and has the turn; our board stays as it was and
    // takes no more presses, and New Game works again.
    Widget leave = find("*room*leave");
    ASSERT_TRUE(XtIsSensitive(leave));
    click_widget(leave);
    ASSERT_TRUE(bob.wait_line("0080")) << "bob was not told that we left";
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); })) << "the turn did not pass on";
    EXPECT_TRUE(messages_have("You left round " + std::to_string(round) + "."));
    EXPECT_TRUE(until([&] { return !XtIsSensitive(leave); }));
    EXPECT_TRUE(XtIsSensitive(game_item("New Game")));
    int left[rules::kCells];
    std::copy(board, board + rules::kCells, left);
    rules::Path mine;
    ASSERT_TRUE(bot::choose_move(board, 3, mine));
    enter_move(mine);
    peer_moves(bob, board);
    EXPECT_EQ(board_shows(left, 3), "") << "a press, or bob's move, after we left";
}

// ---- a terminal player ----

// We invite a player at the real terminal client; it accepts, and the moves go both ways in
// the one move text both programs write.
TEST_F(NetworkPlay, WeInviteATerminalPlayerAndPlayBothWays)
{
    const char *binary = std::getenv("STARHOP_CLIENT_BINARY");
    ASSERT_NE(binary, nullptr) << "STARHOP_CLIENT_BINARY is not set";
    connect_and_wait();
    testkit::Transcript cid;
    ASSERT_TRUE(cid.start({binary, "127.0.0.1", std::to_string(server_.port()), "cid"}));
    // The terminal's words, waited for while this window goes on serving its events.
    auto shows = [&](const std::string &text) {
        return until([&] { return cid.expect(text, 10); });
    };
    ASSERT_TRUE(shows("you are user 2")) << cid.text();
    Widget invite = invite_button_for("cid");
    ASSERT_TRUE(XtIsSensitive(invite));
    click_widget(invite);
    ASSERT_TRUE(shows("invitation to round 1 from ann@127.0.0.1")) << cid.text();
    ASSERT_TRUE(cid.write("accept 1\n"));
    ASSERT_TRUE(messages_have("Round 1 starts: 2 players; you are seat 1 (red)."));

    int board[rules::kCells];
    rules::initialize(board, 2);
    EXPECT_EQ(board_shows(board, 1), "");
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        rules::Path mine;
        ASSERT_TRUE(bot::choose_move(board, 1, mine));
        enter_move(mine);
        rules::apply_path(board, 1, mine);
        ASSERT_TRUE(shows("seat 1 moved " + protocol::encode_move(mine))) << cid.rest();
        ASSERT_TRUE(shows("your turn (seat 4)")) << cid.rest();
        EXPECT_EQ(board_shows(board, 4), "");
        rules::Path theirs;
        ASSERT_TRUE(bot::choose_move(board, 4, theirs));
        ASSERT_TRUE(cid.write("move " + protocol::encode_move(theirs) + "\n"));
        ASSERT_TRUE(shows("you moved " + protocol::encode_move(theirs))) << cid.rest();
        rules::apply_path(board, 4, theirs);
        EXPECT_EQ(board_shows(board, 1), "") << "seat 4 moved " << protocol::encode_move(theirs);
    }
    EXPECT_TRUE(messages_have("cid@127.0.0.1 (seat 4) moved "));
    ASSERT_TRUE(cid.write("leave\n"));
    EXPECT_TRUE(messages_have("cid@127.0.0.1 (seat 4) left the round."));
}

// ---- a computer player ----

// We invite a bot (the terminal client in its bot mode); it accepts and plays its seat. Each
// of its moves, as it reports it, is checked by the rules on the test's board and must show
// on ours; when we leave, nobody but the bot is left: it ends the round and stops.
TEST_F(NetworkPlay, WeInviteABotAndItPlaysItsSeat)
{
    const char *binary = std::getenv("STARHOP_CLIENT_BINARY");
    ASSERT_NE(binary, nullptr) << "STARHOP_CLIENT_BINARY is not set";
    connect_and_wait();
    testkit::Transcript robot;
    ASSERT_TRUE(robot.start(
        {binary, "--bot", "easy", "127.0.0.1", std::to_string(server_.port()), "robot"}));
    auto shows = [&](const std::string &text) {
        return until([&] { return robot.expect(text, 10); });
    };
    ASSERT_TRUE(shows("waiting for an invitation")) << robot.text();
    Widget invite = invite_button_for("robot");
    ASSERT_TRUE(XtIsSensitive(invite));
    click_widget(invite);
    ASSERT_TRUE(shows("round 1 starts: 2 players, seat 4")) << robot.text();
    ASSERT_TRUE(messages_have("Round 1 starts: 2 players; you are seat 1 (red)."));

    int board[rules::kCells];
    rules::initialize(board, 2);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        EXPECT_EQ(board_shows(board, 1), "");
        rules::Path mine;
        ASSERT_TRUE(bot::choose_move(board, 1, mine));
        enter_move(mine);
        rules::apply_path(board, 1, mine);
        ASSERT_TRUE(shows("seat 1 moves " + protocol::encode_move(mine))) << robot.rest();
        ASSERT_TRUE(shows("seat 4 moves ")) << robot.rest();
        const std::string text = robot.until("\n", kWaitMs);
        rules::Path theirs;
        std::string error;
        ASSERT_TRUE(protocol::parse_move(text.substr(0, text.size() - 1), theirs, error))
            << text << ": " << error;
        ASSERT_TRUE(rules::check_path(board, 4, theirs, error)) << text << ": " << error;
        rules::apply_path(board, 4, theirs);
    }
    EXPECT_EQ(board_shows(board, 1), "") << "the bot's last move";

    click_widget(find("*room*leave"));
    EXPECT_TRUE(messages_have("You left round 1."));
    EXPECT_TRUE(messages_have("Round 1 ended; its number is free.")) << "the bot did not end it";
    int status = -1;
    until([&] { return (status = robot.status(10)) != -1; });
    EXPECT_EQ(status, 0) << robot.text();
}

// ---- we go away ----

// Disconnect in a round: the other player hears that we left, no warning comes, the board
// stays and the game goes on at this screen; Connect then logs in anew.
TEST_F(NetworkPlay, DisconnectInARoundKeepsTheBoardAndWeMayConnectAgain)
{
    connect_and_wait();
    Peer &bob = peer("bob");
    bob.send(bob.room().invite({bob.slot_of("ann")}));
    Widget dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && shown(dialog); }));
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    int board[rules::kCells];
    rules::initialize(board, 2);
    peer_moves(bob, board);
    EXPECT_EQ(board_shows(board, 4), "");

    click_widget(find("*room*disconnect"));
    ASSERT_TRUE(bob.wait_line("0080")) << "bob was not told that we went";
    EXPECT_TRUE(messages_have("Disconnected: you disconnected; the game goes on at this screen."));
    EXPECT_FALSE(shown(find("*alert"))) << "a warning for our own Disconnect";
    EXPECT_TRUE(until([] { return status_line() == "Not connected: you disconnected."; }))
        << status_line();
    EXPECT_EQ(table().room(), nullptr);
    EXPECT_EQ(board_shows(board, 4), "") << "the board as the round left it";
    rules::Path move;
    ASSERT_TRUE(bot::choose_move(board, 4, move));
    enter_move(move);
    rules::apply_path(board, 4, move);
    EXPECT_EQ(board_shows(board, 1), "") << "seat 4 at this screen";

    connect_and_wait();
    EXPECT_TRUE(messages_have(", 2 users on line.")) << messages();
}

// ---- a computer seat of the local game ----

// The computer thinks for seat 1 of a local game when a round takes the board: the search
// stops, or its move would be made on the round's board and never sent. Once the connection
// is lost, seat 1 is the computer's at this screen again, and on its turn it moves.
TEST_F(NetworkPlay, ALocalComputerSeatStopsForTheRoundAndPlaysOnAfterIt)
{
    struct Restore {
        ~Restore()
        {
            table().set_search_nodes(0);
            choose_players(play::SeatPlayers());
        }
    } restore;
    table().set_search_nodes(2000000000);  // it thinks until it is stopped
    {
        play::SeatPlayers players = play::SeatPlayers();
        players.computer[1] = true;
        players.level[1] = engine::Level::hard;
        choose_players(players);
    }
    XmTextSetString(input_field, const_cast<char *>("2"));
    new_game_enter_callback(input_field, nullptr, nullptr);
    ASSERT_TRUE(until([] { return table().thinking(); })) << "seat 1 does not think";

    connect_and_wait();
    Peer &bob = peer("bob");
    bob.send(bob.room().invite({bob.slot_of("ann")}));
    Widget dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && shown(dialog); }));
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    // bob's 0050 may come in the pass before the window has read its 0040.
    EXPECT_TRUE(until([] { return !table().thinking(); }))
        << "the local game's search goes on in the round";
    int board[rules::kCells];
    rules::initialize(board, 2);
    EXPECT_EQ(board_shows(board, 1), "");
    peer_moves(bob, board);
    EXPECT_EQ(board_shows(board, 4), "");
    // A hint for our seat is searched on our turn; a press on the board drops it, as in
    // local play, so that it cannot replace the path being entered.
    ask_hint();
    EXPECT_TRUE(table().thinking()) << "no hint searched on our turn";
    rules::Path mine;
    ASSERT_TRUE(bot::choose_move(board, 4, mine));
    click_cell(mine.front());
    EXPECT_TRUE(until([] { return !table().thinking(); }))
        << "the hint's search goes on after a press";
    enter_move(rules::Path(mine.begin() + 1, mine.end()));
    rules::apply_path(board, 4, mine);
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    EXPECT_EQ(board_shows(board, 1), "");
    EXPECT_FALSE(table().thinking()) << "seat 1 is bob's in the round";

    table().set_search_nodes(2000);  // a quick move from here on
    ASSERT_TRUE(server_.stop(kWaitMs));
    EXPECT_NE(alert_after("Lost the connection").find("the game goes on at this screen"),
              std::string::npos);
    EXPECT_TRUE(until([] { return table().game().current_player_no == 4; }))
        << "the computer did not move for seat 1 at this screen";
    EXPECT_FALSE(std::equal(board, board + rules::kCells, table().game().board)) << "nothing moved";
}

// ---- the server goes away ----

TEST_F(NetworkPlay, LosingTheServerKeepsTheBoardAndPlayGoesOnHere)
{
    connect_and_wait();
    Peer &bob = peer("bob");
    const int ann = bob.slot_of("ann");
    bob.send(bob.room().invite({ann}));
    Widget dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && shown(dialog); }));
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    int board[rules::kCells];
    rules::initialize(board, 2);
    peer_moves(bob, board);
    EXPECT_EQ(board_shows(board, 4), "");
    rules::Path mine;
    ASSERT_TRUE(bot::choose_move(board, 4, mine));
    enter_move(mine);
    rules::apply_path(board, 4, mine);
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));

    // The server ends while bob's move is on its path: the move is made first, then the alert
    // says the connection is lost, the board stays, and seat 4, whose turn it was, moves at
    // this screen; then seat 1 does too.
    table().set_path_pause(600000);
    int before[rules::kCells];
    std::copy(board, board + rules::kCells, before);
    const rules::Path theirs = peer_moves(bob, board);
    EXPECT_EQ(board_shows(before, 1, theirs), "") << "the path of bob's move";
    ASSERT_TRUE(server_.stop(kWaitMs));
    until([] { return false; }, 300);  // the end of the connection comes in meanwhile
    EXPECT_EQ(board_shows(before, 1, theirs), "") << "the path stays until its pause is over";
    click_cell({0, 0});
    table().set_path_pause(50);
    EXPECT_NE(alert_after("Lost the connection to the server: the server closed the "
                          "connection.")
                  .find("the game goes on at this screen"),
              std::string::npos);
    EXPECT_TRUE(messages_have("Lost the connection: the server closed the connection; the game "
                              "goes on at this screen."));
    EXPECT_TRUE(until([&] { return status_line() == "Not connected: the server closed the "
                                                    "connection."; }))
        << status_line();
    EXPECT_EQ(board_shows(board, 4), "") << "the board as the round left it";
    EXPECT_EQ(table().room(), nullptr);
    EXPECT_TRUE(XtIsSensitive(game_item("New Game")));
    for (int seat : {4, 1}) {
        rules::Path move;
        ASSERT_TRUE(bot::choose_move(board, seat, move));
        enter_move(move);
        rules::apply_path(board, seat, move);
        EXPECT_EQ(board_shows(board, seat == 4 ? 1 : 4), "") << "seat " << seat << " at this screen";
    }
}

}  // namespace
}  // namespace client
