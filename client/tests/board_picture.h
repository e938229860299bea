// Test oracle for the board window: what it must show, composed in software from the XPM data
// of the built-in pictures, and what it does show, read back from the X server as RGB.
//
// A Picture is 0xRRGGBB per pixel plus an opaque flag (XPM colour None is transparent). The
// expected board is the background, the pieces of `table`, the step numbers of the path (up
// to 24) and the frame on its last cell, and the turn picture last shown.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "client/draw.h"
#include "client/geometry.h"
#include "client/images.h"
#include "rules/rules.h"
#include "client/shell.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    std::vector<bool> opaque;

    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Parses XPM 3 data whose colours are #rrggbb, #rrrrggggbbbb or None; aborts on anything else,
// since a picture the oracle cannot read would make every comparison meaningless.
inline Picture parse_xpm(const char *const *data)
{
    Picture p;
    int colours = 0, cpp = 0;
    if (std::sscanf(data[0], "%d %d %d %d", &p.width, &p.height, &colours, &cpp) != 4) {
        std::fprintf(stderr, "board_picture: bad XPM header %s\n", data[0]);
        std::abort();
    }
    std::vector<std::string> keys;
    std::vector<uint32_t> values;
    std::vector<bool> solid;
    for (int i = 0; i < colours; ++i) {
        const std::string line = data[1 + i];
        keys.push_back(line.substr(0, cpp));
        std::istringstream rest(line.substr(cpp));
        std::string token, colour;
        while (rest >> token)
            if (token == "c" && rest >> colour)
                break;
        if (colour == "None" || colour == "none") {
            values.push_back(0);
            solid.push_back(false);
            continue;
        }
        if (colour.size() != 7 && colour.size() != 13) {
            std::fprintf(stderr, "board_picture: colour %s not understood\n", colour.c_str());
            std::abort();
        }
        const int digits = (static_cast<int>(colour.size()) - 1) / 3;
        uint32_t v = 0;
        for (int c = 0; c < 3; ++c) {
            const std::string part = colour.substr(1 + c * digits, 2);  // the high byte
            v = v << 8 | static_cast<uint32_t>(std::strtoul(part.c_str(), nullptr, 16));
        }
        values.push_back(v);
        solid.push_back(true);
    }
    p.rgb.resize(static_cast<size_t>(p.width) * p.height);
    p.opaque.resize(p.rgb.size());
    for (int y = 0; y < p.height; ++y) {
        const char *row = data[1 + colours + y];
        for (int x = 0; x < p.width; ++x) {
            const std::string key(row + x * cpp, cpp);
            size_t k = 0;
            while (k < keys.size() && keys[k] != key)
                ++k;
            if (k == keys.size()) {
                std::fprintf(stderr, "board_picture: pixel key %s unknown\n", key.c_str());
                std::abort();
            }
            p.rgb[static_cast<size_t>(y) * p.width + x] = values[k];
            p.opaque[static_cast<size_t>(y) * p.width + x] = solid[k];
        }
    }
    return p;
}

// The parsed pictures, once per process.
struct PictureSet {
    Picture background, square, balls[rules::kSeats + 1], numbers[kMaxStepNumber + 1],
        turns[rules::kSeats + 1];

    static const PictureSet &get()
    {
        static const PictureSet set = [] {
            PictureSet s;
            s.background = parse_xpm(background_xpm);
            s.square = parse_xpm(square_image.data);
            for (int i = 1; i <= rules::kSeats; ++i) {
                s.balls[i] = parse_xpm(ball_images[i].data);
                s.turns[i] = parse_xpm(turn_images[i].data);
            }
            for (int n = 0; n <= kMaxStepNumber; ++n)
                s.numbers[n] = parse_xpm(number_images[n].data);
            return s;
        }();
        return set;
    }
};

// Paints picture over canvas at (x, y), through its transparency.
inline void paint(Picture &canvas, const Picture &picture, int x, int y)
{
    for (int j = 0; j < picture.height; ++j) {
        for (int i = 0; i < picture.width; ++i) {
            const int cx = x + i, cy = y + j;
            if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height)
                continue;
            const size_t from = static_cast<size_t>(j) * picture.width + i;
            if (picture.opaque[from])
                canvas.rgb[static_cast<size_t>(cy) * canvas.width + cx] = picture.rgb[from];
        }
    }
}

// The board as it must look for a board, a path of steps cells and the turn picture of seat
// turn_seat (0: none shown yet).
inline Picture expected_board(const int board[rules::kCells], const int path[][2], int steps,
                              int turn_seat)
{
    const PictureSet &set = PictureSet::get();
    Picture canvas = set.background;
    for (int x = 0; x < rules::kColumns; ++x) {
        for (int y = 0; y < rules::kRows; ++y) {
            const int code = board[rules::cell_index(x, y)];
            if (code >= 1 && code <= rules::kSeats)
                paint(canvas, set.balls[code], x_to_xaxis(x), y_to_yaxis(y));
        }
    }
    // The marks' places inside the cell's square are written out here, not taken from draw.h,
    // so that a wrong offset there shows up as a wrong picture.
    for (int i = 1; i <= steps; ++i) {
        const int x = x_to_xaxis(path[i][0]), y = y_to_yaxis(path[i][1]);
        if (i <= kMaxStepNumber)
            paint(canvas, set.numbers[i], x + 8, y + 8);
        if (i == steps)
            paint(canvas, set.square, x + 3, y + 2);
    }
    if (turn_seat >= 1 && turn_seat <= rules::kSeats)
        paint(canvas, set.turns[turn_seat], 590, 15);
    return canvas;
}

// ---- reading back from the server ----

inline int mask_shift(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

inline uint32_t to_rgb(unsigned long pixel, const Visual *visual)
{
    auto channel = [pixel](unsigned long mask) {
        const unsigned long bits = (pixel & mask) >> mask_shift(mask);
        const unsigned long top = mask >> mask_shift(mask);
        return static_cast<uint32_t>(top == 0 ? 0 : bits * 255 / top);
    };
    return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 |
           channel(visual->blue_mask);
}

// The area (x, y, width, height) of a window or pixmap on the default visual, as RGB.
inline Picture grab(Display *display, Drawable drawable, int x, int y, int width, int height)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height);
    p.opaque.assign(p.rgb.size(), true);
    XImage *image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return Picture{};
    const Visual *visual = DefaultVisual(display, DefaultScreen(display));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            p.rgb[static_cast<size_t>(j) * width + i] = to_rgb(XGetPixel(image, i, j), visual);
    XDestroyImage(image);
    return p;
}

// A rectangle in the coordinates of some window.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The part of window that is on the screen: the window clipped by all its ancestors, in the
// window's own coordinates. Empty when it or an ancestor is unmapped.
inline Area visible_area(Display *display, Window window)
{
    Window root = DefaultRootWindow(display), child;
    int left = INT_MIN, top = INT_MIN, right = INT_MAX, bottom = INT_MAX;
    int wx = 0, wy = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &wx, &wy, &child);
    for (Window w = window; w != 0;) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable)
            return Area{};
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
        if (children)
            XFree(children);
        w = parent == root ? 0 : parent;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, DisplayWidth(display, DefaultScreen(display)));
    bottom = std::min(bottom, DisplayHeight(display, DefaultScreen(display)));
    return Area{left - wx, top - wy, right - left, bottom - top};
}

// Empty when a and b agree inside area (in a's and b's coordinates, offset by their own
// origins ax, ay and bx, by); otherwise where and how they first differ, and how often.
inline std::string first_difference(const Picture &a, int ax, int ay, const Picture &b, int bx,
                                    int by, const Area &area)
{
    long count = 0;
    std::string first;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint32_t va = a.at(x - ax, y - ay), vb = b.at(x - bx, y - by);
            if (va == vb)
                continue;
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): #%06x against #%06x", x, y,
                              static_cast<unsigned>(va), static_cast<unsigned>(vb));
                first = text;
            }
        }
    }
    if (count == 0)
        return std::string();
    return first + " (" + std::to_string(count) + " pixels differ)";
}
