// The game window in-process against a server that is the test's (or the benchmark's) own: a
// listener the window is connected to through its Connect dialog, the server's end of that
// connection, the toolkit's loop run as XtAppMainLoop runs it, and the lines of a flood. Shared
// by client/tests/test_hostile_server.cpp and bench/window_flood.cpp; no gtest in here.
#pragma once

#include <X11/Intrinsic.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

#include "client/shell.h"
#include "protocol/requests.h"
#include "testkit/clock.h"
#include "testkit/line_client.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {

// The lines of a flood, in turn: what a server may write to a client in no round. Two in seven
// change the room, and the window asks for the user list again after each.
inline std::string flood_line(long n)
{
    switch (n % 7) {
    case 0: return "Operator line " + std::to_string(n) + "\n";
    case 1: return "1500bob: chat " + std::to_string(n) + "\n";
    case 2: return "0020003  ready    u3@h\n";
    case 3: return "0035Player u9@h don't want to join the game!\n";
    case 4: return "00501\n";
    case 5: return "0070\n";
    default: return "\n";
    }
}

class HostileRig {
public:
    // The real widget tree on a private Xvfb, logged in as ann; false when it cannot start.
    bool start()
    {
        static testkit::Xvfb server;  // ended at exit
        if (!server.ok())
            return false;
        static char *argv[] = {const_cast<char *>("starhop"), const_cast<char *>("-name"),
                               const_cast<char *>("ann"), const_cast<char *>("-xrm"),
                               const_cast<char *>("*room.geometry: +740+0"), nullptr};
        static int argc = 5;
        app_ = build_main_window(argc, argv);
        display_ = XtDisplay(main_shell());
        return until([&] { return visible(find("mainwindow")); });
    }

    XtAppContext app() const { return app_; }
    Display *display() const { return display_; }
    testkit::LineClient &server() { return server_; }

    Widget find(const char *name) const { return XtNameToWidget(main_shell(), name); }

    // On the screen (a popup shell is never managed, only popped up).
    static bool visible(Widget w)
    {
        return w && XtIsRealized(w) && testkit::window_viewable(XtDisplay(w), XtWindow(w));
    }

    // Presses the pointer on the middle of a widget or a gadget.
    void click(Widget w)
    {
        Widget holder = XtIsWidget(w) ? w : XtParent(w);
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        if (holder == w)
            x = y = 0;
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(display_, XtWindow(holder), DefaultRootWindow(display_),
                              x + width / 2, y + height / 2, &rx, &ry, &child);
        testkit::click_at(display_, rx, ry);
    }

    // Runs the toolkit's loop as XtAppMainLoop does (XtAppNextEvent: the inputs that are
    // ready, then an X event) until done() holds. XtAppProcessEvent would take a flooding
    // socket's input first every time, and the test, not the program, would starve the window;
    // an event of our own makes sure that every turn ends.
    bool until(const std::function<bool()> &done, int timeout_ms = 30000)
    {
        return testkit::wait_until([&] {
            XEvent nudge = {};
            nudge.xclient.type = ClientMessage;
            nudge.xclient.window = XtWindow(main_shell());
            nudge.xclient.message_type = XInternAtom(display_, "STARHOP_TEST_TURN", False);
            nudge.xclient.format = 32;
            XSendEvent(display_, nudge.xclient.window, False, NoEventMask, &nudge);
            XFlush(display_);
            do {
                XEvent event;
                XtAppNextEvent(app_, &event);
                XtDispatchEvent(&event);
            } while (XPending(display_));
            return done();
        }, timeout_ms);
    }

    // Game > Connect... to a listener of our own, whose end then welcomes the window as slot 1;
    // "" once the room window shows, else what went wrong.
    std::string connect(int receive_buffer = 0)
    {
        listener_ = std::make_unique<testkit::LineListener>();
        server_ = testkit::LineClient();
        if (!listener_->listen(receive_buffer))
            return "no listener";
        Widget pane = game_menu();
        click(find("mainwindow.menu.Game"));
        if (!until([&] { return visible(pane); }))
            return "the Game menu does not post";
        click(XtNameToWidget(pane, "Connect"));
        Widget dialog = nullptr;
        if (!until([&] { return visible(dialog = find("*connect")); }))
            return "no Connect dialog";
        XtVaSetValues(XtParent(dialog), XmNx, 760, XmNy, 420, nullptr);  // beside the board
        XmTextFieldSetString(find("*connect*host"), const_cast<char *>("127.0.0.1"));
        XmTextFieldSetString(find("*connect*port"),
                             const_cast<char *>(std::to_string(listener_->port()).c_str()));
        click(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
        if (!until([&] { return listener_->accept(server_, 0); }))
            return "the window did not connect";
        std::string login;
        if (!until([&] { return server_.read_line(login, 0) == testkit::LineClient::Got::line; }))
            return "no login line";
        if (login != protocol::login_line("ann", "127.0.0.1"))
            return "the login line is " + login;
        server_.send("0010001  1\n");
        return until([&] { return visible(find("*room")); }) ? "" : "not logged in";
    }

    // Posts the Game menu with the pointer and takes it away with Escape: true when both
    // happened within timeout_ms each.
    bool menu_posts(int timeout_ms = 30000)
    {
        Widget pane = game_menu();
        click(find("mainwindow.menu.Game"));
        if (!until([&] { return visible(pane); }, timeout_ms))
            return false;
        testkit::press_key(display_, XK_Escape);
        return until([&] { return !visible(pane); }, timeout_ms);
    }

private:
    Widget game_menu() const
    {
        Widget pane = nullptr;
        XtVaGetValues(find("mainwindow.menu.Game"), XmNsubMenuId, &pane, nullptr);
        return pane;
    }

    XtAppContext app_ = nullptr;
    Display *display_ = nullptr;
    std::unique_ptr<testkit::LineListener> listener_;
    testkit::LineClient server_;
};

}  // namespace client
