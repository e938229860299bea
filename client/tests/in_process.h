// The real widget tree of starhop in the test process itself, on a private Xvfb; driving it
// with real pointer and key events (XTest) while the test runs the toolkit's queue; and the
// one check every in-process play test makes: the backing pixmap shows exactly the composed
// board, and the visible part of the window shows the backing pixmap.
#pragma once

#include <X11/Intrinsic.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Xm/Xm.h>

#include <vector>

#include "client/board_scale.h"
#include "client/images.h"
#include "client/tests/classic_geometry.h"
#include "client/shell.h"
#include "client/tests/gui_support.h"
#include "client/tests/program.h"
#include "imaging/image.h"
#include "testkit/clock.h"
#include "testkit/scratch_dir.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {

// Builds the widget tree once per process (the Xvfb, of the screen size given, lives until
// exit), with the command-line options given, and waits until the board window is viewable;
// false when there is no Xvfb or no board window. *left, when given, receives how many
// arguments the toolkit left.
inline bool start_in_process(XtAppContext &app, Display *&display,
                             const std::vector<const char *> &options = {}, int *left = nullptr,
                             const char *screen = "1024x800")
{
    static testkit::Xvfb server(24, screen);  // ended at exit, after every test
    if (!server.ok())
        return false;
    // The settings the program reads and writes are the test's own, never the user's.
    static testkit::ScratchDir config;
    setenv("XDG_CONFIG_HOME", config.file("config").c_str(), 1);
    static std::vector<char *> argv = {const_cast<char *>("starhop")};
    for (const std::string &option : kQuietOptions)
        argv.push_back(const_cast<char *>(option.c_str()));
    for (const char *option : options)
        argv.push_back(const_cast<char *>(option));
    argv.push_back(nullptr);
    static int argc = static_cast<int>(argv.size()) - 1;
    app = build_main_window(argc, argv.data());
    if (left)
        *left = argc;
    display = XtDisplay(drawing_a);
    for (int i = 0; i < 200; ++i) {
        settle(app, display);
        XWindowAttributes a;
        XGetWindowAttributes(display, XtWindow(drawing_a), &a);
        if (a.map_state == IsViewable)
            return true;
        usleep(10000);
    }
    return false;
}

// ---- driving the real toolkit ----

// Runs the toolkit for a while: for events whose effect cannot be waited on.
inline void pump_for(XtAppContext app, Display *display, int ms)
{
    run_until(app, display, [] { return false; }, ms);
}

inline bool widget_shown(Widget w)
{
    return XtIsManaged(w) && XtIsRealized(w) && testkit::window_viewable(XtDisplay(w), XtWindow(w));
}

// Clicks the board window at (x, y) of its own.
inline void click_board(Display *display, int x, int y)
{
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(display, XtWindow(drawing_a), DefaultRootWindow(display), x, y, &rx,
                          &ry, &child);
    testkit::click_at(display, rx, ry);
}

// Clicks the middle of cell (column, row) of the board, at the board window's scale.
inline void click_cell(Display *display, int column, int row)
{
    const art::Rect cell = window_layout().cell(column, row);
    click_board(display, cell.x + cell.width / 2, cell.y + cell.height / 2);
}

// ---- the board ----

// The backing pixmap, at the scale of the pictures.
inline imaging::Image backing_pixmap(Display *display)
{
    const art::Layout &drawn = picture_layout();
    return testkit::grab(display, whole_screen.pixmap,
                         testkit::Rect{0, 0, drawn.board_width(), drawn.board_height()});
}

// "" when the backing pixmap is want and the window shows the pixmap where it is visible;
// otherwise what differs first.
inline std::string board_difference(Display *display, const imaging::Image &want)
{
    XSync(display, False);
    const testkit::Rect whole{0, 0, picture_layout().board_width(), picture_layout().board_height()};
    const imaging::Image pixmap = backing_pixmap(display);
    if (pixmap.width != whole.width || want.width != whole.width || want.height != whole.height)
        return "the backing pixmap could not be read, or is not of the size wanted";
    std::string diff = testkit::first_difference(pixmap, 0, 0, want, 0, 0, whole);
    if (!diff.empty())
        return "backing pixmap against the composed board: " + diff;
    const testkit::Rect seen = testkit::visible_area(display, XtWindow(drawing_a));
    if (seen.empty())
        return "the board window is not visible";
    const imaging::Image window = testkit::grab(display, XtWindow(drawing_a), seen);
    diff = testkit::first_difference(window, seen.x, seen.y, pixmap, 0, 0, seen);
    return diff.empty() ? "" : "window against backing pixmap: " + diff;
}

}  // namespace client
