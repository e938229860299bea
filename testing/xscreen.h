// X helpers for GUI tests: find windows, click with XTest, grab the screen as RGB, decode XPM.
//
// Header-only; a test that includes it links X11 and Xtst. Everything works on any visual: pixel
// values are turned into colours through the screen's default colormap.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Polls until done() holds or about `ms` milliseconds have passed.
inline bool wait_until(const std::function<bool()> &done, int ms = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::vector<Window> child_windows(Display *display, Window window)
{
    Window root, parent, *list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &list, &count)) {
        result.assign(list, list + count);
        if (list)
            XFree(list);
    }
    return result;
}

inline std::string window_name(Display *display, Window window)
{
    char *name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

inline bool window_viewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// The window's rectangle in root coordinates (inside its border).
inline ScreenRect window_rect(Display *display, Window window)
{
    XWindowAttributes attributes;
    ScreenRect rect;
    if (!XGetWindowAttributes(display, window, &attributes))
        return rect;
    Window child;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &rect.x, &rect.y, &child);
    rect.width = attributes.width;
    rect.height = attributes.height;
    return rect;
}

// A viewable top-level window with this WM_NAME, or None.
inline Window find_top_level(Display *display, const std::string &name)
{
    for (Window window : child_windows(display, DefaultRootWindow(display)))
        if (window_viewable(display, window) && window_name(display, window) == name)
            return window;
    return None;
}

// Viewable top-level windows that are not in `known`: menus and dialogs that just appeared.
inline std::vector<Window> new_top_levels(Display *display, const std::vector<Window> &known)
{
    std::vector<Window> result;
    for (Window window : child_windows(display, DefaultRootWindow(display))) {
        bool seen = false;
        for (Window old : known)
            seen = seen || old == window;
        if (!seen && window_viewable(display, window))
            result.push_back(window);
    }
    return result;
}

// Depth-first search for a descendant window of the given size.
inline Window find_window_of_size(Display *display, Window top, int width, int height)
{
    for (Window child : child_windows(display, top)) {
        ScreenRect rect = window_rect(display, child);
        if (rect.width == width && rect.height == height)
            return child;
        if (Window found = find_window_of_size(display, child, width, height))
            return found;
    }
    return None;
}

inline void click_at(Display *display, int x, int y, unsigned int button = 1)
{
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, button, True, 0);
    XTestFakeButtonEvent(display, button, False, 0);
    XFlush(display);
}

inline void click_window(Display *display, Window window)
{
    ScreenRect rect = window_rect(display, window);
    click_at(display, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// The screen area as RGB bytes, rows top to bottom.
inline std::vector<uint8_t> grab_rgb(Display *display, const ScreenRect &rect)
{
    std::vector<uint8_t> rgb;
    XImage *image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y,
                              static_cast<unsigned int>(rect.width),
                              static_cast<unsigned int>(rect.height), AllPlanes, ZPixmap);
    if (!image)
        return rgb;
    Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    std::map<unsigned long, XColor> colours;
    rgb.reserve(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 3);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            auto found = colours.find(pixel);
            if (found == colours.end()) {
                XColor colour = {};
                colour.pixel = pixel;
                XQueryColor(display, colormap, &colour);
                found = colours.emplace(pixel, colour).first;
            }
            rgb.push_back(static_cast<uint8_t>(found->second.red >> 8));
            rgb.push_back(static_cast<uint8_t>(found->second.green >> 8));
            rgb.push_back(static_cast<uint8_t>(found->second.blue >> 8));
        }
    XDestroyImage(image);
    return rgb;
}

// Decoded XPM picture: RGB per pixel and whether it is opaque. Colours must be "#rrggbb" or
// "None" (the only forms our pictures use); returns false for anything else.
struct XpmPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<bool> opaque;
};

inline bool decode_xpm(const char *const *data, XpmPicture &picture)
{
    int colours = 0, chars = 0;
    if (std::sscanf(data[0], "%d %d %d %d", &picture.width, &picture.height, &colours, &chars) !=
            4 || chars < 1)
        return false;
    struct Entry {
        bool opaque;
        uint8_t r, g, b;
    };
    std::map<std::string, Entry> table;
    for (int i = 1; i <= colours; ++i) {
        std::string line = data[i];
        std::string key = line.substr(0, static_cast<size_t>(chars));
        size_t c = line.rfind(" c ");
        if (c == std::string::npos)
            return false;
        std::string value = line.substr(c + 3);
        value = value.substr(0, value.find(' '));
        if (value == "None") {
            table[key] = {false, 0, 0, 0};
        } else if (value.size() == 7 && value[0] == '#') {
            unsigned long v = std::strtoul(value.c_str() + 1, nullptr, 16);
            table[key] = {true, static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
        } else {
            return false;
        }
    }
    picture.rgb.clear();
    picture.opaque.clear();
    for (int y = 0; y < picture.height; ++y) {
        const char *row = data[1 + colours + y];
        if (std::strlen(row) != static_cast<size_t>(picture.width * chars))
            return false;
        for (int x = 0; x < picture.width; ++x) {
            auto entry = table.find(std::string(row + x * chars, static_cast<size_t>(chars)));
            if (entry == table.end())
                return false;
            picture.rgb.insert(picture.rgb.end(), {entry->second.r, entry->second.g, entry->second.b});
            picture.opaque.push_back(entry->second.opaque);
        }
    }
    return true;
}
