// The real starhop binary on private Xvfb screens: start-up, the board, toolkit options, quit.
//
// The binary is driven from outside with XTest. Dialog buttons are gadgets (no windows of their
// own), so the quit question's button positions are measured once on an in-process copy of the
// same widget tree, on the same display, and then clicked on the binary's dialog.
#include <gtest/gtest.h>  // before X: its headers use names X defines as macros

#include "client/images.h"
#include "client/shell.h"
#include "client/tests/gui_support.h"
#include "client/tests/program.h"
#include "imaging/xpm_decode.h"
#include "testkit/clock.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

#include <Xm/MessageB.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace client {
namespace {

using testkit::Rect;
using testkit::child_windows;
using testkit::click_at;
using testkit::click_window;
using testkit::find_top_level;
using testkit::new_top_levels;
using testkit::wait_until;
using testkit::window_rect;
using testkit::window_viewable;

void save_screenshot(Display *display, const Rect &rect, const std::string &name)
{
    client::save_screenshot(name, testkit::grab_screen(display, rect));
}

// ---- looking at the board ----

// Compares the visible part of the board window with the background picture itself.
testkit::Comparison compare_board(Display *display, Window board, int tolerance)
{
    static const imaging::Image background = [] {
        imaging::Xpm xpm;
        std::string error;
        EXPECT_TRUE(imaging::decode_xpm(background_xpm, xpm, error)) << error;
        return imaging::to_image(xpm);
    }();
    const Rect seen = testkit::visible_area(display, board);
    if (seen.empty())
        return testkit::Comparison{};
    const imaging::Image shown = testkit::grab(display, board, seen);
    return testkit::compare(shown, seen.x, seen.y, background, 0, 0, seen, tolerance);
}

// Waits for the binary's main window and its board, shown with the background picture.
Window wait_for_board(Display *display, const std::string &title, int tolerance,
                      Window *top_level = nullptr)
{
    Window top = None, board = None;
    wait_until([&] {
        top = find_top_level(display, title);
        board = top ? testkit::find_window_of_size(display, top, kBoardWidth, kBoardHeight) : None;
        return board && window_viewable(display, board) &&
               compare_board(display, board, tolerance).differing == 0;
    }, 10000);
    if (top_level)
        *top_level = top;
    return board;
}

void expect_board_shown(Display *display, const std::string &title, int tolerance,
                        const std::string &screenshot)
{
    Window top = None;
    Window board = wait_for_board(display, title, tolerance, &top);
    ASSERT_NE(top, None) << "no viewable window named " << title;
    ASSERT_NE(board, None) << "no 724 x 746 board window";
    save_screenshot(display, window_rect(display, top), screenshot);
    const testkit::Comparison cmp = compare_board(display, board, tolerance);
    EXPECT_GT(cmp.compared, 700L * 700L) << "too little of the board is visible";
    EXPECT_EQ(cmp.differing, 0) << "of " << cmp.compared << " pixels; worst channel difference "
                                << cmp.worst << "; first " << cmp.first;
}

// Covers the board with a window of our own and uncovers it again; true once the program has
// drawn the board again. The program handles its events in order, so everything sent to it
// before has been handled by then.
bool cover_and_wait_for_redraw(Display *display, Window board, int tolerance)
{
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Rect b = window_rect(display, board);
    const Window cover = XCreateWindow(display, DefaultRootWindow(display), b.x, b.y,
                                       static_cast<unsigned>(b.width),
                                       static_cast<unsigned>(b.height), 0, CopyFromParent,
                                       InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    const bool covered = wait_until([&] {
        return compare_board(display, board, tolerance).differing > 0;
    }, 5000);
    XUnmapWindow(display, cover);
    XDestroyWindow(display, cover);
    XSync(display, False);
    return covered && wait_until([&] {
        return compare_board(display, board, tolerance).differing == 0;
    }, 10000);
}

int visual_class(Display *display)
{
    return DefaultVisual(display, DefaultScreen(display))->c_class;
}

// ---- start-up on several screens ----

TEST(Startup, ShowsTheBoardOnATrueColorScreen)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24);
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    ASSERT_EQ(visual_class(c.display), TrueColor);
    Program starhop(x.display(), {});
    expect_board_shown(c.display, "starhop", 0, "startup-truecolor-24");

    // Before any New Game, presses on the board change nothing that is shown: once the board
    // has been drawn again after the presses, it is still the bare background.
    Window board = wait_for_board(c.display, "starhop", 0);
    ASSERT_NE(board, None);
    const Rect rect = window_rect(c.display, board);
    const int presses[][2] = {{362, 85}, {340, 125}, {92, 243}, {362, 400}, {5, 5}};
    for (const auto &press : presses)
        click_at(c.display, rect.x + press[0], rect.y + press[1]);
    EXPECT_TRUE(cover_and_wait_for_redraw(c.display, board, 0))
        << "the board is not the background after the presses";
    EXPECT_TRUE(starhop.running()) << starhop.error_output();
}

TEST(Startup, ShowsTheBoardOnAPseudoColorScreen)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(8);
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    ASSERT_EQ(visual_class(c.display), PseudoColor);
    Program starhop(x.display(), {});
    expect_board_shown(c.display, "starhop", 0, "startup-pseudocolor-8");
    EXPECT_TRUE(starhop.running()) << starhop.error_output();
}

// Another client has taken every free colour cell, none of them an exact board colour: the
// pictures must come up in the nearest colours instead of failing.
TEST(Startup, FullColormapGivesTheNearestColours)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(8);
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Colormap colormap = DefaultColormap(c.display, DefaultScreen(c.display));
    // A 6 x 7 x 6 colour cube whose levels avoid the board's channel values, then anything
    // else until the colormap is full. The cells stay taken while this connection lives.
    const int reds[] = {20, 70, 110, 160, 215, 245};
    const int greens[] = {20, 60, 100, 140, 170, 215, 245};
    int taken = 0;
    for (int r : reds)
        for (int g : greens)
            for (int b : reds) {
                XColor colour = {};
                colour.red = static_cast<unsigned short>(r * 257);
                colour.green = static_cast<unsigned short>(g * 257);
                colour.blue = static_cast<unsigned short>(b * 257);
                taken += XAllocColor(c.display, colormap, &colour) != 0;
            }
    for (int k = 1; k < 4096; ++k) {
        XColor colour = {};
        colour.red = static_cast<unsigned short>((20 + k * 7 % 200) * 257);
        colour.green = static_cast<unsigned short>((30 + k * 13 % 200) * 257);
        colour.blue = static_cast<unsigned short>((25 + k * 29 % 200) * 257);
        if (!XAllocColor(c.display, colormap, &colour))
            break;
    }
    unsigned long spare;
    ASSERT_FALSE(XAllocColorCells(c.display, colormap, False, nullptr, 0, &spare, 1))
        << "the colormap still has a free cell";
    ASSERT_GT(taken, 150);  // the server keeps a small cube of its own
    XSync(c.display, False);

    Program starhop(x.display(), {});
    // The cube's levels are at most 30 apart from any board channel value.
    expect_board_shown(c.display, "starhop", 30, "startup-full-colormap-8");
    EXPECT_TRUE(starhop.running()) << starhop.error_output();
}

TEST(Startup, TakesTheToolkitOptions)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24);
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Program starhop(x.display(),
                    {"-geometry", "+60+12", "-title", "board under test", "-xrm",
                     "*menu.Game.labelString: Spiel"});
    Window top = None;
    const Window board = wait_for_board(c.display, "board under test", 0, &top);
    ASSERT_NE(board, None) << starhop.error_output();
    const Rect rect = window_rect(c.display, top);
    EXPECT_EQ(rect.x, 60);
    EXPECT_EQ(rect.y, 12);
    EXPECT_EQ(rect.width, 729);
    // The classic window and, under the board, the status line of a line of text.
    EXPECT_GT(rect.height, 781);
    EXPECT_LT(rect.height, 781 + 40);
    const Rect seen = testkit::visible_area(c.display, board);
    EXPECT_EQ(seen.width, kBoardWidth) << "the whole board shows";
    EXPECT_EQ(seen.height, kBoardHeight) << "the whole board shows";
    Rect on_screen = rect;  // the window may reach below the bottom of the test's screen
    on_screen.height = std::min(rect.height, DisplayHeight(c.display, 0) - rect.y);
    save_screenshot(c.display, on_screen, "startup-options");
    EXPECT_TRUE(starhop.running()) << starhop.error_output();
}

// A display that cannot be opened is named as it was asked for: -display's (or its
// abbreviation's) value, not $DISPLAY's, which the message used to name whatever -display said.
TEST(Startup, NamesTheDisplayItCannotOpen)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    // Names without a colon are no display names at all: opening them fails at once, with no
    // server and no name service asked.
    const struct {
        std::vector<std::string> arguments;
        const char *display;  // $DISPLAY, or nullptr for none
        const char *said;
    } rows[] = {
        {{"-display", "no-such-display-b"}, "no-such-display-a",
         "starhop: cannot open the display no-such-display-b\n"},
        {{"-disp", "no-such-display-c"}, "no-such-display-a",
         "starhop: cannot open the display no-such-display-c\n"},
        {{}, "no-such-display-a", "starhop: cannot open the display no-such-display-a\n"},
        {{}, nullptr, "starhop: no display to open: give -display or set DISPLAY\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.said);
        testkit::ScratchDir scratch;
        ASSERT_TRUE(scratch.ok());
        std::vector<std::string> argv = {binary()};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        testkit::Streams streams;
        streams.input_pipe = false;
        streams.error_file = scratch.file("stderr");
        streams.output_file = scratch.file("stdout");
        streams.environment = {"XDG_CONFIG_HOME=" + scratch.file("config"),
                               row.display ? std::string("DISPLAY=") + row.display : "DISPLAY"};
        testkit::Process starhop;
        ASSERT_TRUE(starhop.start(argv, streams));
        ASSERT_TRUE(starhop.wait(10000));
        EXPECT_EQ(starhop.exit_status(), 1);
        EXPECT_EQ(testkit::read_file(scratch.file("stderr")), row.said);
    }
}

// ---- the quit flow on the binary ----

// Where the quit question's buttons sit inside its dialog window, measured in-process.
struct QuitLayout {
    int width = 0, height = 0;
    Rect ok, cancel;
};

Rect gadget_rect(Widget w)
{
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    Arg args[4];
    XtSetArg(args[0], XmNx, &x);
    XtSetArg(args[1], XmNy, &y);
    XtSetArg(args[2], XmNwidth, &width);
    XtSetArg(args[3], XmNheight, &height);
    XtGetValues(w, args, 4);
    return {x, y, width, height};
}

QuitLayout measure_quit_question(XtAppContext app, Widget exit_button)
{
    QuitLayout layout;
    ExitCallback(exit_button, nullptr, nullptr);
    Widget dialog = XtNameToWidget(exit_button, "dialog_popup.dialog");
    if (!dialog)
        return layout;
    Display *display = XtDisplay(dialog);
    auto pump = [&] {
        XSync(display, False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    };
    wait_until([&] {
        pump();
        return XtIsRealized(dialog) && window_viewable(display, XtWindow(dialog));
    }, 10000);
    const Rect box = gadget_rect(dialog);
    layout.width = box.width;
    layout.height = box.height;
    layout.ok = gadget_rect(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    layout.cancel = gadget_rect(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(dialog);
    Widget top = dialog;
    while (XtParent(top))
        top = XtParent(top);
    XtUnmapWidget(top);
    wait_until([&] {
        pump();
        return !window_viewable(display, XtWindow(dialog)) && !window_viewable(display, XtWindow(top));
    }, 10000);
    return layout;
}

void click_inside(Display *display, Window window, const Rect &part)
{
    const Rect rect = window_rect(display, window);
    click_at(display, rect.x + part.x + part.width / 2, rect.y + part.y + part.height / 2);
}

// Opens the Game menu of the binary's window and chooses Exit; returns the question's window.
Window choose_exit(Display *display, Window top)
{
    std::vector<Window> frame = child_windows(display, top);
    if (frame.empty())
        return None;
    Window menubar = None;  // the main window's child at its top edge
    for (Window w : child_windows(display, frame[0]))
        if (window_rect(display, w).y == window_rect(display, top).y)
            menubar = w;
    if (!menubar)
        return None;
    Window game = None;  // the leftmost cascade button
    for (Window w : child_windows(display, menubar))
        if (!game || window_rect(display, w).x < window_rect(display, game).x)
            game = w;
    std::vector<Window> before = child_windows(display, DefaultRootWindow(display));
    click_window(display, game);

    Window pane = None;  // the posted pulldown: tear-off control, New Game, ..., Exit
    wait_until([&] {
        for (Window shell : new_top_levels(display, {top}))  // not the main window itself
            for (Window w : child_windows(display, shell))
                if (window_viewable(display, w) && child_windows(display, w).size() >= 3)
                    pane = w;
        return pane != None;
    }, 5000);
    if (!pane)
        return None;
    Window exit = None;  // the lowest entry
    for (Window w : child_windows(display, pane))
        if (!exit || window_rect(display, w).y > window_rect(display, exit).y)
            exit = w;
    click_window(display, exit);

    Window question = None;
    wait_until([&] {
        question = find_top_level(display, "Quit");
        return question != None;
    }, 5000);
    return question;
}

TEST(Quit, CancelKeepsRunningTheSameQuestionReturnsAndOkEndsWithStatusZero)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24);
    ASSERT_TRUE(x.ok());

    // The in-process copy is named differently so that its windows are never taken for the
    // binary's.
    static char name[] = "measure";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    XtAppContext app = build_main_window(argc, argv);
    Widget top = drawing_a;
    while (XtParent(top))
        top = XtParent(top);
    Widget game = XtNameToWidget(top, "mainwindow.menu.Game");
    ASSERT_NE(game, nullptr);
    Widget pane = nullptr;
    Arg arg;
    XtSetArg(arg, XmNsubMenuId, &pane);
    XtGetValues(game, &arg, 1);
    ASSERT_NE(pane, nullptr);
    QuitLayout layout = measure_quit_question(app, XtNameToWidget(pane, "Exit"));
    ASSERT_GT(layout.ok.width, 0) << "could not measure the quit question";

    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Program starhop(x.display(), {});
    Window main_window = None;
    ASSERT_NE(wait_for_board(c.display, "starhop", 0, &main_window), None);

    Window question = choose_exit(c.display, main_window);
    ASSERT_NE(question, None) << "Exit did not show the question";
    const Rect rect = window_rect(c.display, question);
    ASSERT_EQ(rect.width, layout.width) << "the binary's question is laid out differently";
    ASSERT_EQ(rect.height, layout.height) << "the binary's question is laid out differently";
    const Rect both = {0, 0, 729, 781};
    save_screenshot(c.display, both, "quit-question");

    click_inside(c.display, question, layout.cancel);
    EXPECT_TRUE(wait_until([&] { return !window_viewable(c.display, question); }, 5000))
        << "Cancel did not hide the question";
    EXPECT_TRUE(starhop.running()) << "Cancel ended the program";
    EXPECT_NE(wait_for_board(c.display, "starhop", 0), None) << "the board changed";

    Window again = choose_exit(c.display, main_window);
    EXPECT_EQ(again, question) << "a second question was created";
    ASSERT_NE(again, None);
    click_inside(c.display, again, layout.ok);
    ASSERT_TRUE(starhop.ended_within(10000)) << "OK did not end the program";
    EXPECT_EQ(starhop.exit_status(), 0) << starhop.error_output();
}

}  // namespace
}  // namespace client
