// The game window on a server with the protocol's extension, in-process on a private Xvfb
// (network_rig.h): the real starhopd, the window reaching it through testkit's CutProxy, which
// cuts its connection as a network loses it, and scripted peers on the server itself.
//
// The window is cut on its own turn (the network down for a while) and on the other's (the
// server's side held open: it has not noticed, and the other moves meanwhile): each time it
// reconnects by itself, its board is the test's again, read back from the table and by its
// pixels, and the round is played to its end. A round watched from the room window's rounds
// list shows every move and takes no press. Disconnect stops the tries. The logic behind these
// (backoff, the board drawn again from the round's state, watching) is tested without a
// display in play/tests/test_table_rejoin.cpp; a classic server's, in test_network_play.cpp.
#include "client/tests/network_rig.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "client/status_line.h"
#include "protocol/move_text.h"
#include "rules/board_text.h"
#include "testkit/cut_proxy.h"
#include "testkit/process.h"

namespace client {
namespace {

class RejoinPlay : public NetworkRig {
protected:
    void SetUp() override
    {
        NetworkRig::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const char *binary = std::getenv("STARHOPD_BINARY");
        ASSERT_NE(binary, nullptr) << "STARHOPD_BINARY is not set";
        testkit::Streams streams;
        streams.output_file = scratch_.file("trace");
        streams.error_file = scratch_.file("stderr");
        std::string why;
        port_ = testkit::start_server(server_, {binary}, streams, &why);
        ASSERT_NE(port_, 0) << why;
        ASSERT_TRUE(proxy_.start(port_));
        window_port_ = proxy_.port();
    }
    void TearDown() override
    {
        NetworkRig::TearDown();
        proxy_.set_refusing(false);
        if (port_ != 0) {
            EXPECT_TRUE(server_.stop(kWaitMs)) << "starhopd did not end with its standard input";
        }
    }

    // bob, on the server, invites ann (the window, through the relay): bob is seat 1, ann
    // seat 4, and bob is to move.
    Peer &bob_invites_ann()
    {
        connect_and_wait();
        Peer &bob = peer("bob");
        bob.send(bob.room().invite({bob.slot_of("ann")}));
        Widget dialog = nullptr;
        EXPECT_TRUE(until([&] { return (dialog = find("*invitation")) && on_screen(dialog); }));
        if (dialog)
            click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
        EXPECT_TRUE(until([&] { return bob.room().my_turn(); })) << "the round did not start";
        return bob;
    }

    // The window's board, as the table has it and as its pixels show it, is the test's.
    std::string window_shows(const int board[rules::kCells], int turn)
    {
        if (!until([&] { return std::equal(board, board + rules::kCells, table().game().board); }))
            return "the table's board is\n" + rules::board_text(table().game().board) +
                   "not\n" + rules::board_text(board);
        return board_shows(board, turn);
    }

    bool status_starts(const std::string &text)
    {
        return until([&] { return status_text().rfind(text, 0) == 0; });
    }

    testkit::ScratchDir scratch_;
    testkit::Process server_;
    testkit::CutProxy proxy_;
};

// Cut on our own turn with the network down for a while, then on bob's turn with the server's
// side held open (bob moves meanwhile): back both times on the test's board, and the round
// played to its end, every board of the window the test's after every move until our seat
// finishes (then the board stays as our last move left it).
TEST_F(RejoinPlay, BackAfterCutsOnEitherTurnOnTheSameBoardAndPlayedToTheEnd)
{
    Peer &bob = bob_invites_ann();
    ASSERT_FALSE(HasFatalFailure());
    int board[rules::kCells];
    rules::initialize(board, 2);
    int win[rules::kSeats + 1] = {};
    int finished_at[rules::kCells];  // the board as our last move left it
    int seat = 1, moves = 0;
    bool cut_own = false, cut_other = false;
    while (seat != 0) {
        ASSERT_LT(++moves, 400) << "the game does not end";
        SCOPED_TRACE("move " + std::to_string(moves) + " of seat " + std::to_string(seat));
        if (seat == 4 && moves >= 6 && !cut_own) {
            cut_own = true;
            ASSERT_TRUE(until([] { return table().game().current_player_no == 4; }));
            proxy_.set_refusing(true);
            proxy_.cut();
            ASSERT_TRUE(status_starts("Connection lost; reconnecting...")) << status_text();
            EXPECT_TRUE(messages_have("Connection lost; reconnecting..."));
            ASSERT_TRUE(until([&] { return proxy_.refused() >= 2; })) << "tried once at most";
            EXPECT_TRUE(messages_have("No connection yet; trying again in "));
            save_window(toplevel, "rejoin_reconnecting");
            const int taken = proxy_.taken();
            proxy_.set_refusing(false);
            ASSERT_TRUE(status_starts("Back in round 1.")) << status_text();
            EXPECT_EQ(proxy_.taken(), taken + 1);
            EXPECT_TRUE(messages_have("Back in round 1: you are seat 4 (green) again."));
            EXPECT_EQ(window_shows(board, 4), "") << "back on our own turn";
            save_board("rejoin_own_turn");
        }
        if (seat == 1 && moves >= 11 && !cut_other) {
            cut_other = true;
            ASSERT_TRUE(until([&] { return bob.room().my_turn(); })) << "our move reached it";
            proxy_.set_refusing(true);
            proxy_.cut(testkit::CutProxy::ServerSide::kHeld);
            ASSERT_TRUE(status_starts("Connection lost; reconnecting...")) << status_text();
            peer_moves(bob, board);  // while we are away
            win[1] = rules::check_win(board, 1);
            seat = rules::next_player_no(2, 1, win);
            proxy_.set_refusing(false);
            ASSERT_TRUE(status_starts("Back in round 1.")) << status_text();
            EXPECT_EQ(window_shows(board, 4), "") << "bob's move came with the round's state";
            continue;
        }
        if (seat == 1) {
            ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
            peer_moves(bob, board);
        } else {
            ASSERT_TRUE(until([] { return table().game().current_player_no == 4; }))
                << status_text();
            rules::Path path;
            ASSERT_TRUE(bot::choose_move(board, 4, path));
            enter_move(path);
            rules::apply_path(board, 4, path);
        }
        if (!win[4]) {
            ASSERT_TRUE(until([&] {
                return std::equal(board, board + rules::kCells, table().game().board);
            })) << rules::board_text(table().game().board);
        }
        win[seat] = rules::check_win(board, seat);
        const int mover = seat;
        seat = win[1] && win[4] ? 0 : rules::next_player_no(2, mover, win);
        if (mover == 4 && win[4]) {
            // We are out of the round: the server tells us of no more moves, and the board
            // stays as our last move left it.
            std::copy(board, board + rules::kCells, finished_at);
            EXPECT_TRUE(messages_have(seat == 0 ? "Every seat has finished: the game is over."
                                                : "The others play on without you."));
            if (seat != 0) {
                EXPECT_TRUE(status_starts("You: ")) << status_text();
                EXPECT_NE(status_text().find(" first in "), std::string::npos) << status_text();
                EXPECT_NE(status_text().find("You are out of the round."), std::string::npos);
                EXPECT_FALSE(summary_dialog() && on_screen(summary_dialog()))
                    << "no summary: bob plays on";
            }
        }
    }
    EXPECT_TRUE(cut_own && cut_other);
    EXPECT_TRUE(until([] { return table().owner() == play::Owner::kScreen; }));
    EXPECT_EQ(board_shows(finished_at, 4), "");
    save_window(find("*room"), "rejoin_room_window");
}

// bob and cid play; the window lists the round, watches it from its third move on and sees
// every move after, on its pixels too; a press on the board moves nothing; Stop Watching
// leaves the board as it was.
TEST_F(RejoinPlay, ARoundWatchedFromTheRoomWindowShowsEveryMoveAndTakesNoPress)
{
    connect_and_wait();
    Peer &bob = peer("bob");
    Peer &cid = peer("cid");
    bob.send(bob.room().invite({bob.slot_of("cid")}));
    ASSERT_TRUE(until([&] { return !cid.room().invitations().empty(); }));
    cid.send(cid.room().accept(1));
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    int board[rules::kCells];
    rules::initialize(board, 2);
    Peer *const at[rules::kSeats + 1] = {nullptr, &bob, nullptr, nullptr, &cid};
    int seat = 1;
    auto seat_moves = [&] {
        ASSERT_TRUE(until([&] { return at[seat]->room().my_turn(); })) << "seat " << seat;
        peer_moves(*at[seat], board);
        seat = seat == 1 ? 4 : 1;
    };
    for (int k = 0; k < 3; ++k)
        seat_moves();
    ASSERT_FALSE(HasFatalFailure());

    click_widget(find("*room*refresh"));
    select_row("*room*rounds", [](const std::string &row) { return row.rfind("round 1:", 0) == 0; });
    ASSERT_FALSE(HasFatalFailure());
    Widget watch = find("*room*watch");
    ASSERT_TRUE(until([&] { return XtIsSensitive(watch); }));
    click_widget(watch);
    ASSERT_TRUE(until([] { return table().owner() == play::Owner::kRound; }));
    EXPECT_EQ(window_shows(board, seat), "") << "the round's state";
    EXPECT_TRUE(messages_have("Watching round 1: 2 players, 3 moves so far."));
    EXPECT_TRUE(status_starts("Watching round 1: ")) << status_text();
    save_window(find("*room"), "watch_room_window");

    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("move " + std::to_string(k + 4));
        seat_moves();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(window_shows(board, seat), "");
    }
    // The seat to move's piece, pressed here: no frame, no move.
    rules::Path path;
    ASSERT_TRUE(bot::choose_move(board, seat, path));
    enter_move(path);
    until([] { return false; }, 300);
    EXPECT_EQ(board_shows(board, seat), "") << "a press moved something";
    save_board("watch_board");

    click_widget(find("*room*stopWatching"));
    EXPECT_TRUE(messages_have("You no longer watch round 1."));
    EXPECT_TRUE(until([] { return table().owner() == play::Owner::kScreen; }));
    seat_moves();
    until([] { return false; }, 300);
    EXPECT_FALSE(std::equal(board, board + rules::kCells, table().game().board))
        << "a move after we stopped came to the board";
}

// While the window tries to get its seat back, Disconnect stops it: no more tries, and the
// board is the game at this screen, our seat to move.
TEST_F(RejoinPlay, DisconnectStopsTheTriesAndTheGameGoesOnHere)
{
    Peer &bob = bob_invites_ann();
    ASSERT_FALSE(HasFatalFailure());
    int board[rules::kCells];
    rules::initialize(board, 2);
    peer_moves(bob, board);
    ASSERT_TRUE(until([] { return table().game().current_player_no == 4; }));
    proxy_.set_refusing(true);
    proxy_.cut();
    ASSERT_TRUE(status_starts("Connection lost; reconnecting...")) << status_text();
    ASSERT_TRUE(until([&] { return proxy_.refused() >= 1; }));
    EXPECT_EQ(status_line(), "Connection lost; reconnecting to 127.0.0.1 port " +
                                 std::to_string(proxy_.port()) + "...");
    click_widget(find("*room*disconnect"));
    EXPECT_TRUE(until([] { return status_line() == "Not connected: you disconnected."; }))
        << status_line();
    const int tries = proxy_.refused() + proxy_.taken();
    until([] { return false; }, 1500);
    EXPECT_EQ(proxy_.refused() + proxy_.taken(), tries) << "tries after Disconnect";
    EXPECT_EQ(table().room(), nullptr);
    EXPECT_EQ(window_shows(board, 4), "");
    rules::Path move;
    ASSERT_TRUE(bot::choose_move(board, 4, move));
    enter_move(move);
    rules::apply_path(board, 4, move);
    EXPECT_EQ(board_shows(board, 1), "") << "seat 4 at this screen";
}

// bob opts in too; when his connection goes, the server keeps his seat, and the status line
// says so and counts the seconds down by itself; the round line marks the seat away.
TEST_F(RejoinPlay, AnotherSeatAwayIsCountedDownOnTheStatusLine)
{
    connect_and_wait();
    owned_.push_back(std::make_unique<Peer>("bob"));
    Peer &bob = *owned_.back();
    bob.room().use_extension();
    ASSERT_TRUE(bob.log_in(port_));
    peers_.push_back(&bob);
    bob.send(bob.room().invite({bob.slot_of("ann")}));
    Widget dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = find("*invitation")) && on_screen(dialog); }));
    click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(until([&] { return bob.room().my_turn(); }));
    ASSERT_TRUE(bob.room().extension());

    peers_.clear();
    bob.line().close_now();
    const std::string away = "bob@127.0.0.1 to move. bob@127.0.0.1 is away: the server keeps "
                             "the seat ";
    ASSERT_TRUE(status_starts(away + "120 seconds more.")) << status_text();
    EXPECT_TRUE(messages_have("bob@127.0.0.1 (seat 1) lost the connection; the server keeps the "
                              "seat for 2 minutes."));
    EXPECT_NE(round_line().find("seat 1 bob@127.0.0.1 (red, away)"), std::string::npos)
        << round_line();
    EXPECT_TRUE(status_starts(away + "118 seconds more.")) << "no count down: " << status_text();
}

}  // namespace
}  // namespace client
