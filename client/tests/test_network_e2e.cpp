// Two people at two screens, one at a terminal and a scripted player play one round on
// starhopd: the real starhop binary twice, each on its own Xvfb and started with -server and
// -name, the real starhop-client on a pipe, a line client with a room model of its own that
// also sends a move no rule allows, and starhopd, all on loopback (a classic server in the
// first test, which ends with the server gone: no seat is kept to get back).
//
// The game windows are driven from outside with XTest only: the Game menu, the Connect
// dialog's Connect, the invitation dialog's Accept, the board's cells, the warning's OK.
// Dialog buttons are gadgets without windows of their own; they sit at the left end of the
// dialog's bottom row (the warning's one button in its middle), where the test clicks. Every board is judged by its pixels against a
// board the test keeps from the moves it makes, after every move; the terminal client's
// transcript says what it saw. Start reading at the test.
#include <gtest/gtest.h>  // before X: its headers use names X defines as macros

#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/tests/classic_geometry.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/gui_support.h"
#include "protocol/move_text.h"
#include "room/room.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "testkit/clock.h"
#include "testkit/line_client.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/server_process.h"
#include "testkit/transcript.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

using testkit::Rect;
using testkit::window_rect;

constexpr int kWaitMs = 20000;  // shared, noisy machines: generous, and only paid on failure

// Menus and dialogs come and go while the test walks the window tree: a window gone between
// two requests is no failure of the program.
int ignore_vanished_windows(Display *, XErrorEvent *) { return 0; }

// One player's screen: an Xvfb of its own and the starhop binary on it.
class Screen {
public:
    // extra: more resource lines (-xrm) for the program.
    Screen(const std::string &name, int port, const std::vector<std::string> &extra = {})
        : xvfb_(24, "1600x1000"), name_(name)
    {
        if (!xvfb_.ok())
            return;
        display_ = XOpenDisplay(xvfb_.display().c_str());
        testkit::Streams streams;
        streams.input_pipe = false;
        streams.output_file = scratch_.file("stdout");
        streams.error_file = scratch_.file("stderr");
        streams.environment = {"XDG_CONFIG_HOME=" + scratch_.file("config")};
        std::vector<std::string> args = {std::getenv("STARHOP_BINARY"), "-display",
                                         xvfb_.display(), "-server",
                                         "127.0.0.1:" + std::to_string(port), "-name", name,
                                         "-xrm", "*room.geometry: +740+0",
                                         "-xrm", "*lastMoveMark: false"};
        for (const std::string &line : extra) {
            args.push_back("-xrm");
            args.push_back(line);
        }
        started_ = program_.start(args, streams);
    }
    ~Screen()
    {
        program_.kill_now(SIGTERM);
        if (display_)
            XCloseDisplay(display_);
    }

    // Waits for the main window and its board; false when they never show.
    bool up()
    {
        if (!display_ || !started_)
            return false;
        return testkit::wait_until([&] {
            top_ = testkit::find_top_level(display_, "starhop");
            board_ = top_ ? testkit::innermost_of_size(display_, top_, kBoardWidth, kBoardHeight)
                          : None;
            return board_ != None;
        }, kWaitMs);
    }

    // Game > Connect..., then Connect: the fields come from -server and -name.
    bool connect()
    {
        const std::vector<Window> before = testkit::shown_top_levels(display_);
        const Rect t = window_rect(display_, top_), b = window_rect(display_, board_);
        testkit::click_at(display_, t.x + 20, (t.y + b.y) / 2);
        const Window menu = testkit::wait_new_top_level(display_, before);
        if (!menu)
            return false;
        // Top to bottom: the tear-off line, New Game, ..., Connect..., Room Window, Exit.
        std::vector<Window> entries = testkit::viewable_leaves(display_, menu);
        if (entries.size() < 5)
            return false;
        testkit::click_window(display_, entries[entries.size() - 3]);
        const Window dialog = wait_window("Connect to a starhop server");
        if (!dialog)
            return false;
        click_first_button(dialog);
        return wait_window("starhop: room") != None;
    }

    // The invitation's dialog, answered with Accept.
    bool accept(int round)
    {
        const Window dialog = wait_window("Invitation to round " + std::to_string(round));
        if (!dialog)
            return false;
        click_first_button(dialog);
        return testkit::wait_until([&] { return !testkit::window_viewable(display_, dialog); },
                                   kWaitMs);
    }

    // The warning that comes after known; its text is not readable from here, its arrival is.
    bool dismiss_new_warning(const std::vector<Window> &known)
    {
        const Window dialog = testkit::wait_new_top_level(display_, known, kWaitMs);
        if (!dialog || testkit::window_name(display_, dialog) != "starhop")
            return false;
        const Rect d = window_rect(display_, dialog);  // its one button, OK, in the middle
        testkit::click_at(display_, d.x + d.width / 2, d.y + d.height - 32);
        return testkit::wait_until([&] { return !testkit::window_viewable(display_, dialog); },
                                   kWaitMs);
    }

    void click_cell(const rules::Cell &cell)
    {
        const Rect b = window_rect(display_, board_);
        testkit::click_at(display_, b.x + x_to_xaxis(cell.x) + 20, b.y + y_to_yaxis(cell.y) + 20);
    }

    void enter_move(const rules::Path &path)
    {
        for (const rules::Cell &cell : path)
            click_cell(cell);
        click_cell(path.back());
    }

    // As a person does when the turn picture cannot tell that the turn has come (a seat that
    // moves again and again once the others are done): clicks the piece until its frame
    // shows, then the rest of the path. False when the piece never shows selected.
    bool enter_move_once_taken(const rules::Path &path, const int board[rules::kCells],
                               int turn)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            click_cell(path.front());
            if (shows(board, turn, {path.front()}, 1000).empty()) {
                for (std::size_t i = 1; i < path.size(); ++i)
                    click_cell(path[i]);
                click_cell(path.back());
                return true;
            }
        }
        return false;
    }

    // "" once the visible board shows exactly the composed one.
    std::string shows(const int board[rules::kCells], int turn, const rules::Path &path = {},
                      int wait_ms = kWaitMs)
    {
        const imaging::Image want = expected_board(board, path, turn);
        std::string last;
        testkit::wait_until([&] {
            XSync(display_, False);
            const Rect seen = testkit::visible_area(display_, board_);
            last = seen.width < kBoardWidth || seen.height < kBoardHeight
                       ? std::string("the board is not all visible")
                       : testkit::first_difference(testkit::grab(display_, board_, seen),
                                                   seen.x, seen.y, want, 0, 0, seen);
            return last.empty();
        }, wait_ms);
        return last.empty() ? "" : name_ + ": " + last + "\n" + rules::board_text(board);
    }

    void save(const std::string &file)
    {
        save_screenshot(file, testkit::grab(display_, board_, Rect{0, 0, kBoardWidth, kBoardHeight}));
    }

    Display *display() const { return display_; }
    std::string error_output() const { return testkit::read_file(scratch_.file("stderr")); }

private:
    Window wait_window(const std::string &title)
    {
        Window found = None;
        testkit::wait_until([&] {
            XSync(display_, False);
            found = testkit::find_top_level(display_, title);
            return found != None;
        }, kWaitMs);
        return found;
    }

    // OK, Accept or Connect: the first button of the dialog's bottom row, at its left margin.
    void click_first_button(Window dialog)
    {
        const Rect d = window_rect(display_, dialog);
        testkit::click_at(display_, d.x + 42, d.y + d.height - 32);
    }

    testkit::Xvfb xvfb_;
    std::string name_;
    testkit::ScratchDir scratch_;
    testkit::Process program_;
    bool started_ = false;
    Display *display_ = nullptr;
    Window top_ = None, board_ = None;
};

// The terminal client, typed to through its standard input; what it shows is read with a
// cursor.
class Terminal {
public:
    Terminal(int port, const std::string &name)
    {
        shown_.start(
            {std::getenv("STARHOP_CLIENT_BINARY"), "127.0.0.1", std::to_string(port), name});
    }
    bool type(const std::string &line) { return shown_.write(line + "\n"); }

    // Waits for text after the cursor and moves the cursor past it.
    bool expect(const std::string &text) { return shown_.expect(text, kWaitMs); }

    // The slot of a user in the listing after the cursor.
    int slot_of(const std::string &name)
    {
        if (!expect(" " + name + " "))
            return 0;
        const std::string &text = shown_.text();
        const std::size_t line = text.rfind('\n', shown_.cursor());
        return std::atoi(text.c_str() + (line == std::string::npos ? 0 : line + 1));
    }

    const std::string &transcript() const { return shown_.text(); }

private:
    testkit::Transcript shown_;
};

// A player that speaks the protocol itself: a line client with a room model of its own, for
// what neither program sends, such as a move that is not legal. Served only while the test
// waits on it.
class Scripted {
public:
    Scripted(int port, const std::string &name) : room_(name, "127.0.0.1")
    {
        if (line_.connect_to(port))
            line_.send(room_.login_line() + "\n");
    }

    // Serves the connection until done() holds; false when it does not within kWaitMs.
    bool until(const std::function<bool()> &done)
    {
        const testkit::Deadline deadline(kWaitMs);
        for (;;) {
            serve();
            if (done())
                return true;
            if (deadline.passed() || !line_.is_open())
                return false;
            pollfd ready = {line_.fd(), POLLIN, 0};
            poll(&ready, 1, std::min(deadline.left_ms(), 50));
        }
    }

    bool logged_in()
    {
        return until([&] { return room_.logged_in(); });
    }

    void send(const room::Output &out)
    {
        for (const std::string &request : out.sends)
            line_.send(request + "\n");
    }
    void send_line(const std::string &request) { line_.send(request + "\n"); }
    room::Room &room() { return room_; }

private:
    void serve()
    {
        if (line_.fill() == 0)
            line_.close_now();
        std::string text;
        while (line_.take_line(text))
            send(room_.on_server_line(text));
    }

    room::Room room_;
    testkit::LineClient line_;
};

// Both programs show their board, then connect, in this order: alice is user 1, bob user 2.
void enter_room(Screen &alice, Screen &bob)
{
    ASSERT_TRUE(alice.up()) << alice.error_output();
    ASSERT_TRUE(bob.up()) << bob.error_output();
    ASSERT_TRUE(alice.connect()) << "alice is not in the room";
    ASSERT_TRUE(bob.connect()) << "bob is not in the room";
}

TEST(NetworkEndToEnd, TwoScreensATerminalAndAScriptedPlayerShareOneRoundThenTheServerGoes)
{
    ASSERT_NE(std::getenv("STARHOP_BINARY"), nullptr);
    ASSERT_NE(std::getenv("STARHOPD_BINARY"), nullptr);
    ASSERT_NE(std::getenv("STARHOP_CLIENT_BINARY"), nullptr);
    XSetErrorHandler(ignore_vanished_windows);
    testkit::ClassicServer server;  // lost, it leaves no seat to get back
    ASSERT_TRUE(server.start(std::getenv("STARHOPD_BINARY"))) << server.why();

    Screen alice("alice", server.port());
    Screen bob("bob", server.port());
    ASSERT_NO_FATAL_FAILURE(enter_room(alice, bob));
    Scripted dan(server.port(), "dan");
    ASSERT_TRUE(dan.logged_in()) << "dan did not log in";

    // cid at the terminal invites the three: cid seat 1, alice seat 2, bob seat 4, dan seat 5.
    Terminal cid(server.port(), "cid");
    ASSERT_TRUE(cid.expect("you are user 4"));
    cid.type("who");
    const int alice_slot = cid.slot_of("alice");
    const int bob_slot = cid.slot_of("bob");
    const int dan_slot = cid.slot_of("dan");
    ASSERT_TRUE(alice_slot && bob_slot && dan_slot) << cid.transcript();
    cid.type("invite " + std::to_string(alice_slot) + " " + std::to_string(bob_slot) + " " +
             std::to_string(dan_slot));
    ASSERT_TRUE(alice.accept(1)) << "alice saw no invitation to round 1";
    ASSERT_TRUE(bob.accept(1)) << "bob saw no invitation to round 1";
    ASSERT_TRUE(dan.until([&] { return !dan.room().invitations().empty(); }));
    dan.send(dan.room().accept(1));
    ASSERT_TRUE(cid.expect("round 1 starts: 4 players")) << cid.transcript();
    ASSERT_TRUE(cid.expect("your turn (seat 1)")) << cid.transcript();

    int board[rules::kCells];
    rules::initialize(board, 4);
    int gone[rules::kSeats + 1] = {};  // seats that left: the turn passes over them
    int turn = 1;
    auto screens_show = [&](const char *when) {
        EXPECT_EQ(alice.shows(board, turn), "") << when;
        EXPECT_EQ(bob.shows(board, turn), "") << when;
    };
    screens_show("the round laid out");

    bool terminal_watches = true;  // until it leaves: the server passes it no more moves
    auto terminal_sees = [&](int seat, const rules::Path &path) {
        if (terminal_watches) {
            ASSERT_TRUE(cid.expect("seat " + std::to_string(seat) + " moved " +
                                   protocol::encode_move(path)))
                << "the terminal did not see seat " << seat << "'s move\n" << cid.transcript();
        }
    };
    // The seat on turn moves with the greedy chooser, at its own screen, terminal or socket.
    auto seat_moves = [&] {
        rules::Path path;
        ASSERT_TRUE(bot::choose_move(board, turn, path));
        switch (turn) {
        case 1:
            cid.type("move " + protocol::encode_move(path));
            ASSERT_TRUE(cid.expect("you moved " + protocol::encode_move(path)));
            break;
        case 2: alice.enter_move(path); break;
        case 4: bob.enter_move(path); break;
        case 5:
            ASSERT_TRUE(dan.until([&] { return dan.room().my_turn(); })) << "dan's turn";
            dan.send(dan.room().move(path));
            break;
        }
        rules::apply_path(board, turn, path);
        if (turn != 1)
            terminal_sees(turn, path);
        turn = rules::next_player_no(4, turn, gone);
    };

    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        for (int seat = 0; seat < 4; ++seat) {
            if (cycle == 0 && turn == 5) {
                // dan sends a move that no rule allows: both screens warn and leave the
                // board as it is; the terminal ignores it too.
                ASSERT_TRUE(dan.until([&] { return dan.room().my_turn(); }));
                const std::vector<Window> a = testkit::shown_top_levels(alice.display());
                const std::vector<Window> b = testkit::shown_top_levels(bob.display());
                dan.send_line("1050  112,12 12,10");
                EXPECT_TRUE(alice.dismiss_new_warning(a)) << "alice was not warned";
                EXPECT_TRUE(bob.dismiss_new_warning(b)) << "bob was not warned";
                EXPECT_TRUE(cid.expect("move of seat 5 ignored")) << cid.transcript();
                screens_show("after the illegal move");
            }
            seat_moves();
            screens_show("after a move");
        }
    }
    alice.save("network_e2e_alice");

    // cid leaves while it has the turn: the turn passes to alice on both screens.
    ASSERT_EQ(turn, 1);
    cid.type("leave");
    ASSERT_TRUE(cid.expect("you left round 1"));
    terminal_watches = false;
    gone[1] = 1;
    turn = rules::next_player_no(4, 1, gone);
    screens_show("after the terminal left");
    seat_moves();  // alice
    screens_show("alice moved after the terminal left");

    // The server goes: both say so, keep the board and play on at their own screens.
    const std::vector<Window> alice_before = testkit::shown_top_levels(alice.display());
    const std::vector<Window> bob_before = testkit::shown_top_levels(bob.display());
    ASSERT_TRUE(server.stop(kWaitMs));
    EXPECT_TRUE(alice.dismiss_new_warning(alice_before)) << "alice was not told";
    EXPECT_TRUE(bob.dismiss_new_warning(bob_before)) << "bob was not told";
    screens_show("the server gone");
    int alone[rules::kCells];
    std::copy(board, board + rules::kCells, alone);
    rules::Path path;
    ASSERT_TRUE(bot::choose_move(alone, turn, path));
    alice.enter_move(path);
    rules::apply_path(alone, turn, path);
    // Seat 1 left and is passed over at this screen too.
    const int after = rules::next_player_no(4, turn, gone);
    EXPECT_EQ(alice.shows(alone, after), "") << "seat " << turn << " moved at alice's screen";
    EXPECT_EQ(bob.shows(board, turn), "") << "bob's screen is not alice's";
}

// The two screens play a whole game to its end: dan, a scripted player, invites both and
// leaves at once, so seats 3 and 5 play on with seat 1 passed over. Whoever finishes first
// watches no more moves; the other plays alone to the end.
TEST(NetworkEndToEnd, TwoScreensPlayAWholeGame)
{
    ASSERT_NE(std::getenv("STARHOP_BINARY"), nullptr);
    ASSERT_NE(std::getenv("STARHOPD_BINARY"), nullptr);
    XSetErrorHandler(ignore_vanished_windows);
    testkit::ServerProcess server;
    ASSERT_TRUE(server.start(std::getenv("STARHOPD_BINARY"))) << server.why();
    // Another's move stands on its path for a moment only: the game is long.
    Screen alice("alice", server.port(), {"*pathPause: 50"});
    Screen bob("bob", server.port(), {"*pathPause: 50"});
    ASSERT_NO_FATAL_FAILURE(enter_room(alice, bob));

    Scripted dan(server.port(), "dan");
    ASSERT_TRUE(dan.logged_in()) << "dan did not log in";
    dan.send(dan.room().who());
    ASSERT_TRUE(dan.until([&] { return dan.room().users().size() == 3; }));
    std::vector<int> slots;
    for (const protocol::UserEntry &user : dan.room().users())
        if (user.slot != dan.room().slot())
            slots.push_back(user.slot);  // alice before bob: seats 3 and 5
    dan.send(dan.room().invite(slots));
    ASSERT_TRUE(alice.accept(1)) << "alice saw no invitation to round 1";
    ASSERT_TRUE(bob.accept(1)) << "bob saw no invitation to round 1";
    ASSERT_TRUE(dan.until([&] { return dan.room().my_turn(); }));
    dan.send(dan.room().leave());

    int board[rules::kCells];
    rules::initialize(board, 3);
    int out[rules::kSeats + 1] = {};  // seats passed over: left or finished
    out[1] = 1;
    int turn = rules::next_player_no(3, 1, out);
    ASSERT_EQ(turn, 3);
    EXPECT_EQ(alice.shows(board, 3), "");
    EXPECT_EQ(bob.shows(board, 3), "");
    int finished_at[rules::kCells];  // the board as the first to finish saw it last
    Screen *first = nullptr;
    int moves = 0;
    while (turn != 0) {
        ASSERT_LT(++moves, 400) << "the game does not end";
        SCOPED_TRACE("move " + std::to_string(moves) + " of seat " + std::to_string(turn));
        Screen &mover = turn == 3 ? alice : bob;
        rules::Path path;
        ASSERT_TRUE(bot::choose_move(board, turn, path));
        if (first) {
            ASSERT_TRUE(mover.enter_move_once_taken(path, board, turn));
        } else {
            mover.enter_move(path);
        }
        rules::apply_path(board, turn, path);
        const int seat = turn;
        if (rules::check_win(board, seat)) {
            out[seat] = 1;
            if (!first) {
                first = &mover;
                std::copy(board, board + rules::kCells, finished_at);
            }
        }
        turn = rules::next_player_no(3, seat, out);
        // The mover's screen shows the move at once, and the next turn unless the move
        // finished it: then it hears of no more turns. The other one watches while it plays.
        ASSERT_EQ(mover.shows(board, out[seat] ? seat : turn), "");
        Screen &other = turn == 3 ? alice : bob;
        if (turn != 0 && &other != &mover) {
            ASSERT_EQ(other.shows(board, turn), "");
        }
    }
    ASSERT_NE(first, nullptr);
    alice.save("network_e2e_whole_game");
    // The first to finish kept the board of its last move.
    const int first_seat = first == &alice ? 3 : 5;
    EXPECT_EQ(first->shows(finished_at, first_seat), "");
}

}  // namespace
}  // namespace client
