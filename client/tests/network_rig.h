// The in-process harness of network play: the real widget tree on a private Xvfb (one per
// test program, shared by its tests in order), the room window's widgets found by name and
// driven through XTest, scripted peers (a line client with a room model of its own), and the
// board judged by its pixels against a board the test keeps: the backing pixmap everywhere,
// the window where it is visible. Shared by test_network_play.cpp (a classic server) and
// test_rejoin_e2e.cpp (the protocol's extension); a test program includes it once.
#pragma once

#include <gtest/gtest.h>  // before X: its headers use names X defines as macros

#include <X11/Intrinsic.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/draw.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/classic_geometry.h"
#include "client/tests/gui_support.h"
#include "client/view.h"
#include "room/room.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "testkit/line_client.h"
#include "testkit/scratch_dir.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {

using testkit::Rect;

inline constexpr int kWaitMs = 20000;  // shared, noisy machines: generous, and only paid on failure

inline XtAppContext app;
inline Display *display;
inline Widget toplevel;

inline bool start_program()
{
    static testkit::Xvfb server(24, "1600x1000");  // ended at exit, after every test
    if (!server.ok())
        return false;
    static char *argv[] = {
        const_cast<char *>("starhop"),
        const_cast<char *>("-name"), const_cast<char *>("ann"),
        const_cast<char *>("-xrm"), const_cast<char *>("*room.geometry: +740+0"),
        const_cast<char *>("-xrm"), const_cast<char *>("*connectTimeout: 2000"),
        const_cast<char *>("-xrm"), const_cast<char *>("*loginTimeout: 4000"),
        const_cast<char *>("-xrm"), const_cast<char *>("*pathPause: 50"),
        const_cast<char *>("-xrm"), const_cast<char *>("*lastMoveMark: false"),
        const_cast<char *>("-xrm"), const_cast<char *>("*listRefresh: 0"),  // but in its test
        nullptr};
    static int argc = 15;
    static testkit::ScratchDir config;  // the settings are the test's own
    setenv("XDG_CONFIG_HOME", config.file("config").c_str(), 1);
    app = build_main_window(argc, argv);
    display = XtDisplay(drawing_a);
    toplevel = drawing_a;
    while (XtParent(toplevel))
        toplevel = XtParent(toplevel);
    return run_until(app, display, [] {
        XWindowAttributes a;
        XGetWindowAttributes(display, XtWindow(drawing_a), &a);
        return a.map_state == IsViewable;
    });
}

inline Widget find(const char *name) { return XtNameToWidget(toplevel, name); }

// An entry of the Game menu (a dialog of the same name hangs off the menu bar too).
inline Widget game_item(const char *name)
{
    Widget pane = nullptr;
    XtVaGetValues(find("mainwindow.menu.Game"), XmNsubMenuId, &pane, nullptr);
    return XtNameToWidget(pane, name);
}

// On the screen (a popup shell is never managed, only popped up).
inline bool on_screen(Widget w)
{
    return w && XtIsRealized(w) && testkit::window_viewable(display, XtWindow(w));
}

inline std::string text_of(Widget w)
{
    char *text = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
    std::string out = text ? text : "";
    XtFree(text);
    return out;
}

inline std::string messages() { return text_of(find("*room*messages")); }
inline std::string round_line() { return text_of(find("*room*round")); }
inline std::string status_line() { return xm_text_of(find("*room*status"), XmNlabelString); }

inline void type_text(const std::string &text)
{
    for (char c : text) {
        const KeyCode code = XKeysymToKeycode(display, c == '\n' ? XK_Return : static_cast<KeySym>(c));
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
    }
    XFlush(display);
}

// ---- the other players ----

// A scripted player: a line client with a room model of its own. It answers nothing by
// itself; the test tells it what to do, and serve() hands it what the server sent.
class Peer {
public:
    explicit Peer(const std::string &name) : name_(name), room_(name, "127.0.0.1") {}

    bool log_in(int port)
    {
        if (!line_.connect_to(port))
            return false;
        line_.send(room_.login_line() + "\n");
        return run_until(app, display, [&] { return serve() && room_.logged_in(); });
    }

    // Takes what has come; false once the connection is gone.
    bool serve()
    {
        if (!line_.is_open())
            return false;
        const long got = line_.fill();
        std::string text;
        while (line_.take_line(text)) {
            lines_.push_back(text);
            const room::Output out = room_.on_server_line(text);
            notices_.insert(notices_.end(), out.notices.begin(), out.notices.end());
            send(out);
        }
        return got != 0 && got != -2;
    }

    void send(const room::Output &out)
    {
        for (const std::string &request : out.sends)
            line_.send(request + "\n");
    }
    void send_line(const std::string &request) { line_.send(request + "\n"); }

    // Waits until a line that starts with prefix has come (since the last such wait).
    bool wait_line(const std::string &prefix)
    {
        return run_until(app, display, [&] {
            serve();
            for (; seen_ < lines_.size(); ++seen_)
                if (lines_[seen_].compare(0, prefix.size(), prefix) == 0) {
                    ++seen_;
                    return true;
                }
            return false;
        });
    }

    // Looks up a user's slot in a fresh listing.
    int slot_of(const std::string &name)
    {
        send(room_.who());
        int slot = 0;
        run_until(app, display, [&] {
            serve();
            for (const protocol::UserEntry &user : room_.users())
                if (user.name == name)
                    slot = user.slot;
            return slot != 0;
        });
        return slot;
    }

    room::Room &room() { return room_; }
    testkit::LineClient &line() { return line_; }
    const std::string &name() const { return name_; }

private:
    std::string name_;
    room::Room room_;
    testkit::LineClient line_;
    std::vector<std::string> lines_;
    std::size_t seen_ = 0;
    std::vector<room::Notice> notices_;
};

// ---- the fixture ----

// The fixture: a test starts its server and sets port_ (where the peers log in) and
// window_port_ (what the game window's Connect dialog is given).
class NetworkRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_program();
        ASSERT_TRUE(started) << "the program did not start on its Xvfb";
    }
    void TearDown() override
    {
        Widget disconnect = find("*room*disconnect");
        if (disconnect && XtIsSensitive(disconnect)) {
            click_widget(disconnect);
            run_until(app, display, [&] { return !XtIsSensitive(disconnect); });
        }
        dismiss_alert();
    }

    // Serves the game window and every peer until done() holds.
    bool until(const std::function<bool()> &done, int timeout_ms = kWaitMs)
    {
        return run_until(app, display, [&] {
            for (Peer *peer : peers_)
                peer->serve();
            return done();
        }, timeout_ms);
    }

    Peer &peer(const std::string &name)
    {
        owned_.push_back(std::make_unique<Peer>(name));
        peers_.push_back(owned_.back().get());
        EXPECT_TRUE(owned_.back()->log_in(port_)) << name << " did not log in";
        return *owned_.back();
    }

    // Game > Connect..., the fields, Connect: until the room window says we are in.
    void connect(const std::string &host, int port)
    {
        open_connect_dialog();
        Widget dialog = find("*connect");
        XmTextFieldSetString(find("*connect*host"), const_cast<char *>(host.c_str()));
        XmTextFieldSetString(find("*connect*port"),
                             const_cast<char *>(std::to_string(port).c_str()));
        click_widget(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    }

    void open_connect_dialog()
    {
        Widget cascade = find("mainwindow.menu.Game");
        Widget pane = nullptr;
        XtVaGetValues(cascade, XmNsubMenuId, &pane, nullptr);
        click_widget(cascade);
        ASSERT_TRUE(until([&] { return on_screen(pane); })) << "the Game menu did not post";
        click_widget(XtNameToWidget(pane, "Connect"));
        ASSERT_TRUE(until([&] { return on_screen(find("*connect")); })) << "no Connect dialog";
        // Beside the board, not over it: it stays up while a connection is tried.
        XtVaSetValues(XtParent(find("*connect")), XmNx, 760, XmNy, 420, nullptr);
        until([] { return false; }, 100);
    }

    void connect_and_wait()
    {
        connect("127.0.0.1", window_port_);
        ASSERT_TRUE(until([&] { return on_screen(find("*room")) && !on_screen(find("*connect")); }))
            << "not connected: " << connect_message();
        ASSERT_TRUE(until([&] { return status_line().rfind("Connected to 127.0.0.1", 0) == 0; }))
            << status_line();
    }

    std::string connect_message() { return xm_text_of(find("*connect"), XmNmessageString); }

    // A second later the Connect dialog is still on the screen with the reason in it: the
    // player can read why, and mend the fields.
    void expect_reason_stays(const std::string &why)
    {
        until([] { return false; }, 1000);
        Widget dialog = find("*connect");
        EXPECT_TRUE(on_screen(dialog)) << "the Connect dialog went away with the reason: " << why;
        EXPECT_EQ(connect_message(), why);
        Widget label = XmMessageBoxGetChild(dialog, XmDIALOG_MESSAGE_LABEL);
        EXPECT_TRUE(label && XtIsManaged(label)) << "the reason is not on the screen";
    }

    // Clicks the list row of the user called name, in the room window.
    void select_user(const std::string &name)
    {
        select_row("*room*users", [&](const std::string &row) {
            return row.find(" " + name + "@") != std::string::npos;
        });
    }

    // The user list asked for again and the user called name selected, once Invite can be
    // pressed: the Invite button, for the test to press.
    Widget invite_button_for(const std::string &name)
    {
        click_widget(find("*room*refresh"));
        select_user(name);
        Widget invite = find("*room*invite");
        EXPECT_TRUE(until([&] { return XtIsSensitive(invite); })) << "Invite stays grey";
        return invite;
    }

    // Clicks the first row of a room window's list (the users, the rounds) that matches.
    void select_row(const char *list_name, const std::function<bool(const std::string &)> &matches)
    {
        Widget list = find(list_name);
        int position = 0;
        ASSERT_TRUE(until([&] {
            XmStringTable items = nullptr;
            int count = 0;
            XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
            for (int i = 0; i < count && position == 0; ++i)
                if (matches(xm_text(items[i])))
                    position = i + 1;
            return position != 0;
        })) << "no row of " << list_name << " is the one looked for";
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        ASSERT_TRUE(XmListPosToBounds(list, position, &x, &y, &width, &height));
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(display, XtWindow(list), DefaultRootWindow(display),
                              x + width / 2, y + height / 2, &rx, &ry, &child);
        testkit::click_at(display, rx, ry);
        ASSERT_TRUE(until([&] { return XmListPosSelected(list, position); }));
    }

    void click_cell(const rules::Cell &cell)
    {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(display, XtWindow(drawing_a), DefaultRootWindow(display),
                              x_to_xaxis(cell.x) + 20, y_to_yaxis(cell.y) + 20, &rx, &ry,
                              &child);
        testkit::click_at(display, rx, ry);
        until([] { return true; }, 50);
    }

    // Enters a move on the board the way a person does: the piece, every hole, the last again.
    void enter_move(const rules::Path &path)
    {
        for (const rules::Cell &cell : path)
            click_cell(cell);
        click_cell(path.back());
    }

    // "" once the backing pixmap shows exactly the composed board, and the window the same
    // wherever it is visible; otherwise the last difference seen.
    std::string board_shows(const int board[rules::kCells], int turn,
                            const rules::Path &path = {})
    {
        const imaging::Image want = expected_board(board, path, turn);
        const Rect whole{0, 0, kBoardWidth, kBoardHeight};
        std::string last;
        until([&] {
            const imaging::Image pixmap = testkit::grab(display, whole_screen.pixmap, whole);
            last = testkit::first_difference(pixmap, 0, 0, want, 0, 0, whole);
            if (last.empty()) {
                const Rect seen = testkit::visible_area(display, XtWindow(drawing_a));
                const imaging::Image window = testkit::grab(display, XtWindow(drawing_a), seen);
                last = testkit::first_difference(window, seen.x, seen.y, pixmap, 0, 0, seen);
                if (!last.empty())
                    last = "window against pixmap: " + last;
            }
            return last.empty();
        }, 8000);
        return last.empty() ? "" : last + "\n" + rules::board_text(board);
    }

    void save_board(const std::string &name)
    {
        save_screenshot(name, testkit::grab(display, whole_screen.pixmap,
                                            Rect{0, 0, kBoardWidth, kBoardHeight}));
    }
    void save_window(Widget w, const std::string &name)
    {
        until([] { return false; }, 300);  // a window just mapped draws itself first
        save_screenshot(name, testkit::grab_screen(display,
                                                   testkit::window_rect(display, XtWindow(w))));
    }

    bool messages_have(const std::string &text)
    {
        return until([&] { return messages().find(text) != std::string::npos; });
    }

    // Waits for the alert, checks its text holds `text` and presses its OK.
    std::string alert_after(const std::string &text)
    {
        Widget alert = nullptr;
        std::string got;
        until([&] {
            alert = find("*alert");
            got = alert && on_screen(alert) ? xm_text_of(alert, XmNmessageString) : "";
            return got.find(text) != std::string::npos;
        });
        if (alert && on_screen(alert)) {
            save_window(alert, "network_alert");
            click_widget(XmMessageBoxGetChild(alert, XmDIALOG_OK_BUTTON));
            until([&] { return !on_screen(alert); });
        }
        return got;
    }

    void dismiss_alert()
    {
        Widget alert = find("*alert");
        if (alert && on_screen(alert)) {
            click_widget(XmMessageBoxGetChild(alert, XmDIALOG_OK_BUTTON));
            until([&] { return !on_screen(alert); });
        }
    }

    int port_ = 0, window_port_ = 0;
    std::vector<std::unique_ptr<Peer>> owned_;
    std::vector<Peer *> peers_;
};

// The peer's own move with the greedy chooser, made in its room and sent; the test's board
// takes it too.
inline rules::Path peer_moves(Peer &p, int board[rules::kCells])
{
    rules::Path path;
    EXPECT_TRUE(bot::choose_move(p.room().board(), p.room().seat(), path));
    const room::Output out = p.room().move(path);
    EXPECT_FALSE(out.sends.empty()) << "the peer's room refused its own move";
    p.send(out);
    rules::apply_path(board, p.room().seat(), path);
    return path;
}

}  // namespace client
