// X helpers for GUI tests (see xscreen.h).
#include "testkit/xscreen.h"

#include "testkit/clock.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace testkit {

// ---- windows ----

std::vector<Window> child_windows(Display *display, Window window)
{
    Window root, parent, *list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    // XQueryTree lists children from the bottom of the stacking order to the top, and the callers
    // here keep that order. Without children the list is null and the count 0, which assigns an
    // empty range.
    if (XQueryTree(display, window, &root, &parent, &list, &count)) {
        result.assign(list, list + count);
        if (list)
            XFree(list);
    }
    return result;
}

// A window without a name gives an empty string, the same as one whose name is empty.
std::string window_name(Display *display, Window window)
{
    char *name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

// IsViewable means that the window and all its ancestors are mapped; a mapped window inside an
// unmapped one does not count.
bool window_viewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

Rect window_rect(Display *display, Window window)
{
    XWindowAttributes attributes;
    Rect rect;
    if (!XGetWindowAttributes(display, window, &attributes))
        return rect;
    Window child;
    // The attributes give a position relative to the parent, so the window's origin is translated
    // to root coordinates, which the pointer functions and grab_screen() take.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &rect.x, &rect.y, &child);
    rect.width = attributes.width;
    rect.height = attributes.height;
    return rect;
}

// Looks only at the root's direct children and compares the whole name; among several matches the
// lowest in the stacking order is returned.
Window find_top_level(Display *display, const std::string &name)
{
    for (Window window : child_windows(display, DefaultRootWindow(display)))
        if (window_viewable(display, window) && window_name(display, window) == name)
            return window;
    return None;
}

std::vector<Window> new_top_levels(Display *display, const std::vector<Window> &known)
{
    std::vector<Window> result;
    for (Window window : child_windows(display, DefaultRootWindow(display)))
        if (std::find(known.begin(), known.end(), window) == known.end() &&
            window_viewable(display, window))
            result.push_back(window);
    return result;
}

// Depth first, with a child tested before what lies inside it: of nested windows of the same size
// the outer one is returned, where innermost_of_size() gives the inner one. top itself is not
// tested, and unmapped windows count too.
Window find_window_of_size(Display *display, Window top, int width, int height)
{
    for (Window child : child_windows(display, top)) {
        const Rect rect = window_rect(display, child);
        if (rect.width == width && rect.height == height)
            return child;
        if (Window found = find_window_of_size(display, child, width, height))
            return found;
    }
    return None;
}

std::vector<Window> viewable_descendants(Display *display, Window window)
{
    std::vector<Window> out;
    for (Window child : child_windows(display, window)) {
        // Nothing below an unviewable window can be viewable, so its whole branch is skipped.
        if (!window_viewable(display, child))
            continue;
        // A window goes in before its descendants; innermost_of_size() relies on this order.
        out.push_back(child);
        const std::vector<Window> below = viewable_descendants(display, child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// The last match wins. When separate branches hold a match, that is the one in the branch listed
// last, which is the higher one in the stacking order.
Window innermost_of_size(Display *display, Window top, int width, int height)
{
    Window found = None;
    for (Window w : viewable_descendants(display, top)) {
        const Rect r = window_rect(display, w);
        if (r.width == width && r.height == height)
            found = w;  // later entries of a depth-first walk lie deeper on the same branch
    }
    return found;
}

std::vector<Window> viewable_leaves(Display *display, Window top)
{
    std::vector<Window> out;
    for (Window w : viewable_descendants(display, top)) {
        bool has_viewable_child = false;
        // Only viewable children count, so a window whose children are all unmapped is still a
        // leaf. top is not in the walk and so is never returned.
        for (Window c : child_windows(display, w))
            has_viewable_child = has_viewable_child || window_viewable(display, c);
        if (!has_viewable_child)
            out.push_back(w);
    }
    return out;
}

// With no known windows to leave out, every viewable top-level window is listed. Taken before an
// action, the list can serve as `known` for wait_new_top_level() after it.
std::vector<Window> shown_top_levels(Display *display)
{
    return new_top_levels(display, {});
}

Window wait_new_top_level(Display *display, const std::vector<Window> &known, int timeout_ms)
{
    Window found = None;
    wait_until([&] {
        // Sends the requests still buffered on this connection, such as a click, and waits until
        // the X server has processed them.
        XSync(display, False);
        const std::vector<Window> fresh = new_top_levels(display, known);
        if (fresh.empty())
            return false;
        // The topmost of the new windows, since the list runs from bottom to top.
        found = fresh.back();
        return true;
    }, timeout_ms);
    return found;
}

// Intersects the window with each ancestor below the root and then with the screen, and gives the
// result relative to the window's own origin. A window 200 wide at root x 300, in a parent
// covering 350 to 450, gives x 50 and width 100. Siblings lying over the window are not
// considered. Where nothing overlaps, the width or height comes out zero or negative.
Rect visible_area(Display *display, Window window)
{
    Window root = DefaultRootWindow(display), child;
    int left = INT_MIN, top = INT_MIN, right = INT_MAX, bottom = INT_MAX;
    int wx = 0, wy = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &wx, &wy, &child);
    for (Window w = window; w != 0;) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable)
            return Rect{};
        int ax = 0, ay = 0;
        XTranslateCoordinates(display, w, root, 0, 0, &ax, &ay, &child);
        left = std::max(left, ax);
        top = std::max(top, ay);
        right = std::min(right, ax + a.width);
        bottom = std::min(bottom, ay + a.height);
        Window parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            break;
        // Only the parent is wanted, but XQueryTree allocates the list of children as well.
        if (children)
            XFree(children);
        // The walk stops below the root, whose bounds are applied afterwards as the screen's size.
        w = parent == root ? 0 : parent;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, DisplayWidth(display, DefaultScreen(display)));
    bottom = std::min(bottom, DisplayHeight(display, DefaultScreen(display)));
    return Rect{left - wx, top - wy, right - left, bottom - top};
}

// ---- the pointer ----

void click_at(Display *display, int x, int y, unsigned int button)
{
    // Screen -1 is the one the pointer is on, and x and y are root coordinates. The motion comes
    // first because a button event takes effect wherever the pointer is.
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, button, True, 0);
    XTestFakeButtonEvent(display, button, False, 0);
    // Only sends the events; the program under test handles them later, so a caller has to wait
    // for the effect.
    XFlush(display);
}

// Clicks the centre: a window of 81 by 40 at (100, 50) is clicked at (140, 70). Whatever window
// lies on top at that point gets the click.
void click_window(Display *display, Window window)
{
    const Rect rect = window_rect(display, window);
    click_at(display, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// Sends the message by which a window manager asks a program to close a window. The program
// decides what to do, so the window may stay open or a question may appear.
void ask_to_close(Display *display, Window top_level)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = top_level;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects data.l, whose items are longs in Xlib even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window.
    XSendEvent(display, top_level, False, NoEventMask, &event);
    XFlush(display);
}

// The held keys go down in order before the key and come up in reverse after it. A keysym is
// reduced to its keycode, so a capital letter types as the small one unless a shift key is among
// those held.
void press_key(Display *display, KeySym key, const std::vector<KeySym> &held)
{
    for (KeySym k : held)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, k), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 0);
    // Every held key must be released, or it would stay down for all later input on the display.
    for (auto k = held.rbegin(); k != held.rend(); ++k)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *k), False, 0);
    XFlush(display);
}

// ---- pixels ----

namespace {

int mask_shift(unsigned long mask)
{
    int shift = 0;
    // The test for 0 ends the loop for an empty mask, which has no lowest bit to find. A mask of
    // 0xff00 gives 8.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a channel of any width to 0..255. With mask 0xf800 the top value is 31, so 31 becomes 255
// and 16 becomes 16 * 255 / 31 = 131. An empty mask gives 0.
uint32_t channel(unsigned long pixel, unsigned long mask)
{
    const unsigned long bits = (pixel & mask) >> mask_shift(mask);
    const unsigned long top = mask >> mask_shift(mask);
    return static_cast<uint32_t>(top == 0 ? 0 : bits * 255 / top);
}

}  // namespace

imaging::Image grab(Display *display, Drawable drawable, const Rect &area)
{
    if (area.empty())
        return imaging::Image{};
    // The area is relative to the drawable. For a window, XGetImage fails with BadMatch unless the
    // window is viewable and the area lies inside both it and the screen, which is what
    // visible_area() works out.
    XImage *image = XGetImage(display, drawable, area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return imaging::Image{};
    imaging::Image out(area.width, area.height);
    const int screen = DefaultScreen(display);
    // Pixels are decoded by the default visual and colormap, so the drawable has to use those for
    // its colours to come out right.
    const Visual *visual = DefaultVisual(display, screen);
    const bool true_colour = visual->c_class == TrueColor;
    const Colormap colormap = DefaultColormap(display, screen);
    std::unordered_map<unsigned long, uint32_t> colours;  // colormap look-ups, once a pixel
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            if (true_colour) {
                out.set(x, y, channel(pixel, visual->red_mask) << 16 |
                                  channel(pixel, visual->green_mask) << 8 |
                                  channel(pixel, visual->blue_mask));
                continue;
            }
            auto found = colours.find(pixel);
            // XQueryColor is a round trip to the X server, so each distinct pixel value is asked
            // for once.
            if (found == colours.end()) {
                XColor colour = {};
                colour.pixel = pixel;
                XQueryColor(display, colormap, &colour);
                // XColor channels have 16 bits; the upper 8 are kept.
                found = colours.emplace(pixel, static_cast<uint32_t>(colour.red >> 8) << 16 |
                                                   static_cast<uint32_t>(colour.green >> 8) << 8 |
                                                   static_cast<uint32_t>(colour.blue >> 8))
                            .first;
            }
            out.set(x, y, found->second);
        }
    XDestroyImage(image);
    return out;
}

imaging::Image grab_screen(Display *display, const Rect &area)
{
    return grab(display, DefaultRootWindow(display), area);
}

// area is in coordinates common to both pictures, and (ax, ay) and (bx, by) are where their top
// left corners lie in it. At x 15, with ax 10 and bx 12, column 5 of a is compared with column 3
// of b.
Comparison compare(const imaging::Image &a, int ax, int ay, const imaging::Image &b, int bx,
                   int by, const Rect &area, int tolerance)
{
    Comparison result;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const int pax = x - ax, pay = y - ay, pbx = x - bx, pby = y - by;
            if (pax < 0 || pay < 0 || pax >= a.width || pay >= a.height || pbx < 0 || pby < 0 ||
                pbx >= b.width || pby >= b.height) {
                // A pixel missing from either picture differs whatever the tolerance, so a picture
                // that is too small cannot match. It leaves `worst` alone, as there is no colour
                // to measure.
                ++result.compared;
                ++result.differing;
                if (result.first.empty())
                    result.first = "(" + std::to_string(x) + ", " + std::to_string(y) +
                                   ") lies outside a picture";
                continue;
            }
            const uint32_t va = a.at(pax, pay), vb = b.at(pbx, pby);
            int diff = 0;
            // The difference is that of the worst channel, not a sum: #102030 against #122830
            // gives 8.
            for (int shift : {16, 8, 0})
                diff = std::max(diff, std::abs(static_cast<int>((va >> shift) & 0xff) -
                                               static_cast<int>((vb >> shift) & 0xff)));
            ++result.compared;
            result.worst = std::max(result.worst, diff);
            if (diff <= tolerance)
                continue;
            // Counts every differing pixel but describes only the first; one outside a picture,
            // met earlier, keeps its place.
            if (result.differing++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): #%06x against #%06x", x, y,
                              static_cast<unsigned>(va), static_cast<unsigned>(vb));
                result.first = text;
            }
        }
    return result;
}

// An empty string means that nothing differs, which is also the answer for an area without pixels.
// The tolerance is compare()'s default.
std::string first_difference(const imaging::Image &a, int ax, int ay, const imaging::Image &b,
                             int bx, int by, const Rect &area)
{
    const Comparison c = compare(a, ax, ay, b, bx, by, area);
    if (c.differing == 0)
        return std::string();
    return c.first + " (" + std::to_string(c.differing) + " pixels differ)";
}

}  // namespace testkit
