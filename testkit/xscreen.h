// X helpers for GUI tests: find windows, click with XTest, read pixels back, compare pictures.
//
// A test that uses them links testkit_x (X11, Xtst, imaging). Pixels read back become
// imaging::Image colours through the screen's visual (TrueColor) or its default colormap
// (PseudoColor), so comparisons hold on any screen. Rectangles are in the coordinates of the
// window or picture they belong to unless said otherwise.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "imaging/image.h"

namespace testkit {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// ---- windows ----

std::vector<Window> child_windows(Display *display, Window window);
std::string window_name(Display *display, Window window);
bool window_viewable(Display *display, Window window);
// The window's rectangle in root coordinates (inside its border).
Rect window_rect(Display *display, Window window);
// A viewable top-level window with this WM_NAME, or None.
Window find_top_level(Display *display, const std::string &name);
// Viewable top-level windows that are not in `known`: menus and dialogs that just appeared.
std::vector<Window> new_top_levels(Display *display, const std::vector<Window> &known);
// Depth-first search for a descendant window of the given size.
Window find_window_of_size(Display *display, Window top, int width, int height);
// Every viewable descendant of window, depth first.
std::vector<Window> viewable_descendants(Display *display, Window window);
// The innermost viewable descendant of the given size: a drawing area, not the windows around
// it. None when there is none.
Window innermost_of_size(Display *display, Window top, int width, int height);
// The viewable descendants that have no viewable children, depth first: a menu's entries.
std::vector<Window> viewable_leaves(Display *display, Window top);
// Waits up to timeout_ms for a new top-level window next to those in known (the newest of
// them); None when none came.
Window wait_new_top_level(Display *display, const std::vector<Window> &known,
                          int timeout_ms = 10000);
// The viewable top-level windows now.
std::vector<Window> shown_top_levels(Display *display);
// The part of window that is on the screen: the window clipped by all its ancestors and the
// screen, in the window's own coordinates. Empty when it or an ancestor is not viewable.
Rect visible_area(Display *display, Window window);

// ---- the pointer ----

// A press and release of button at (x, y) of the root window.
void click_at(Display *display, int x, int y, unsigned int button = 1);
void click_window(Display *display, Window window);
// What a window manager's close button sends: WM_DELETE_WINDOW to the top-level window.
void ask_to_close(Display *display, Window top_level);

// ---- the keyboard ----

// Presses and releases key while the keys held (XK_Control_L, XK_Shift_L...) are down.
void press_key(Display *display, KeySym key, const std::vector<KeySym> &held = {});

// ---- pixels ----

// The area of a window or pixmap on the default visual, as colours.
imaging::Image grab(Display *display, Drawable drawable, const Rect &area);
// An area of the screen, in root coordinates.
imaging::Image grab_screen(Display *display, const Rect &area);

// How a and b compare inside area, given in the coordinates of a common frame in which a's
// top-left corner lies at (ax, ay) and b's at (bx, by). Pixels differ when one channel differs
// by more than tolerance.
struct Comparison {
    long compared = 0, differing = 0;
    int worst = 0;      // largest difference in one channel
    std::string first;  // where and how they first differ, "" when they agree
};
Comparison compare(const imaging::Image &a, int ax, int ay, const imaging::Image &b, int bx,
                   int by, const Rect &area, int tolerance = 0);
// "" when a and b agree exactly inside area; otherwise the first difference and the count.
std::string first_difference(const imaging::Image &a, int ax, int ay, const imaging::Image &b,
                             int bx, int by, const Rect &area);

}  // namespace testkit
