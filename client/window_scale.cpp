// The scale the window starts at and its fonts (see window_scale.h).
#include "client/window_scale.h"

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace client {

namespace {

// Room for a window manager's title bar and borders at the classic resolution.
constexpr int kFrameWidth = 8, kFrameHeight = 32;

// The classic fonts are about 12 pixels high; scalable ones are that times the scale.
constexpr double kFontPixels = 12;

double number(const char *text)
{
    if (text == nullptr)
        return 0;
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && std::isfinite(value) ? value : 0;
}

// The resolution as Xft takes it for its fonts: its own resource, else the screen's.
double display_dpi(Display *display)
{
    const double xft = number(XGetDefault(display, "Xft", "dpi"));
    if (xft > 0)
        return xft;
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayHeightMM(display, screen);
    return millimetres > 0 ? DisplayHeight(display, screen) * 25.4 / millimetres : 0;
}

// A property of the root window as 32-bit items (at most count of them); false when there is
// none of that name.
bool root_property(Display *display, const char *name, long count, std::vector<long> &items)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long got = 0, after = 0;
    unsigned char *data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, count,
                                          False, AnyPropertyType, &type, &format, &got, &after,
                                          &data) == Success &&
                       type != None;
    items.clear();
    if (found && format == 32)
        items.assign(reinterpret_cast<const long *>(data),
                     reinterpret_cast<const long *>(data) + got);
    if (data)
        XFree(data);
    return found;
}

// A font the user's resources give the window's widgets (through the menu bar's names).
bool user_names_fonts(Display *display)
{
    XrmDatabase db = XrmGetDatabase(display);
    if (db == nullptr)
        return false;
    const char *name = nullptr, *klass = nullptr;
    XtGetApplicationNameAndClass(display, const_cast<char **>(&name),
                                 const_cast<char **>(&klass));
    for (const char *resource : {"renderTable", "fontList"}) {
        std::string r = resource;
        std::string c = r;
        c[0] = static_cast<char>(c[0] - 'a' + 'A');
        const std::string names = std::string(name) + ".mainwindow.menu." + r;
        const std::string classes = std::string(klass) + ".XmMainWindow.XmRowColumn." + c;
        char *type = nullptr;
        XrmValue value;
        if (XrmGetResource(db, names.c_str(), classes.c_str(), &type, &value))
            return true;
    }
    return false;
}

}  // namespace

std::optional<double> asked_scale(const char *text)
{
    std::string error;
    const std::optional<double> scale = art::parse_scale(text ? text : "", &error);
    if (!error.empty())
        std::fprintf(stderr, "starhop: scale: %s; the window fits the screen\n", error.c_str());
    return scale;
}

art::ScreenFacts screen_facts(Display *display, int chrome_width, int chrome_height)
{
    const int screen = DefaultScreen(display);
    art::ScreenFacts facts;
    facts.screen_height = DisplayHeight(display, screen);
    facts.area_width = DisplayWidth(display, screen);
    facts.area_height = facts.screen_height;
    std::vector<long> area;  // the first desktop's x, y, width and height
    if (root_property(display, "_NET_WORKAREA", 4, area) && area.size() == 4 && area[2] > 0 &&
        area[3] > 0) {
        facts.area_width = static_cast<int>(area[2]);
        facts.area_height = static_cast<int>(area[3]);
    }
    facts.dpi = display_dpi(display);
    facts.chrome_width = chrome_width;
    facts.chrome_height = chrome_height;
    std::vector<long> manager;
    if (root_property(display, "_NET_SUPPORTING_WM_CHECK", 1, manager)) {
        const double density = art::density_scale(facts.dpi);
        facts.chrome_width += static_cast<int>(std::lround(kFrameWidth * density));
        facts.chrome_height += static_cast<int>(std::lround(kFrameHeight * density));
    }
    return facts;
}

void use_fonts_for_scale(Display *display, double scale, const char *scale_text)
{
    // "*scale: 100" named the board's scale, not one hundred times every letter; an Xft.scale
    // of the user's own (another value) stays.
    const char *xft_scale = XGetDefault(display, "Xft", "scale");
    if (xft_scale != nullptr && scale_text != nullptr && std::string(xft_scale) == scale_text) {
        XrmDatabase db = XrmGetDatabase(display);
        XrmPutStringResource(&db, "Xft.scale", "1");
        XrmSetDatabase(display, db);
    }
    if (scale < kScalableFontsFrom || user_names_fonts(display))
        return;
    const double dpi = display_dpi(display);
    const double points = kFontPixels * scale * 72 / (dpi > 0 ? dpi : art::kClassicDpi);
    char size[32];
    std::snprintf(size, sizeof size, "%d", std::max(1, static_cast<int>(std::lround(points))));
    XrmDatabase db = XrmGetDatabase(display);
    // Below what the user's own resources say for the same widgets: a more precise entry of
    // theirs still wins.
    XrmPutStringResource(&db, "*renderTable", "scaled");
    XrmPutStringResource(&db, "*scaled.fontType", "FONT_IS_XFT");
    XrmPutStringResource(&db, "*scaled.fontName", "Sans");
    XrmPutStringResource(&db, "*scaled.fontSize", size);
    XrmSetDatabase(display, db);
}

}  // namespace client
