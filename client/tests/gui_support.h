// What the in-process GUI tests share: running the toolkit until it is idle or until an effect
// shows, clicking a widget or gadget where the server has it, reading a Motif string, and
// saving screenshots into the build tree (build-test/screenshots/) for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "imaging/image.h"
#include "imaging/png_file.h"
#include "testkit/clock.h"
#include "testkit/xscreen.h"

namespace client {

// Runs the toolkit until the server has nothing more for it.
inline void settle(XtAppContext app, Display *display)
{
    for (int round = 0; round < 100; ++round) {
        XSync(display, False);
        if (!XtAppPending(app))
            return;
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
}

// Runs the toolkit (its X events, inputs and timers) until done() holds; false after
// timeout_ms. done() may serve other parts of the test too (a peer's socket).
inline bool run_until(XtAppContext app, Display *display, const std::function<bool()> &done,
                      int timeout_ms = 15000)
{
    return testkit::wait_until([&] {
        XSync(display, False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
        return done();
    }, timeout_ms);
}

// Presses and releases the pointer on the middle of a widget or a gadget (which has no window
// of its own: it is found inside its parent's).
inline void click_widget(Widget w)
{
    Display *display = XtDisplayOfObject(w);
    const bool gadget = !XtIsWidget(w);
    Widget holder = gadget ? XtParent(w) : w;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(display, XtWindow(holder), DefaultRootWindow(display),
                          (gadget ? x : 0) + width / 2, (gadget ? y : 0) + height / 2, &rx,
                          &ry, &child);
    testkit::click_at(display, rx, ry);
}

// A resource of a widget, as the type it is kept in.
template <typename T> T get(Widget w, String resource)
{
    T value{};
    Arg arg;
    XtSetArg(arg, resource, &value);
    XtGetValues(w, &arg, 1);
    return value;
}

// The text of a Motif string ("" for none), its line separators as newlines.
inline std::string xm_text(XmString string)
{
    std::string result;
    XmStringContext context;
    if (!string || !XmStringInitContext(&context, string))
        return result;
    unsigned int length = 0;
    XtPointer value = nullptr;
    for (XmStringComponentType type; (type = XmStringGetNextTriple(context, &length, &value)) !=
                                     XmSTRING_COMPONENT_END;) {
        if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
            result.append(static_cast<const char *>(value), length);
        else if (type == XmSTRING_COMPONENT_SEPARATOR)
            result += '\n';
        XtFree(static_cast<char *>(value));
    }
    XmStringFreeContext(context);
    return result;
}

// The text of a Motif string resource of a widget (a label, a message box's message).
inline std::string xm_text_of(Widget w, const char *resource)
{
    XmString string = nullptr;
    XtVaGetValues(w, resource, &string, nullptr);
    std::string text = xm_text(string);
    XmStringFree(string);
    return text;
}

inline std::string label_of(Widget w) { return xm_text_of(w, XmNlabelString); }

// Managed, realised and viewable: on the screen unless something covers it.
inline bool shown(Widget w)
{
    return XtIsManaged(w) && XtIsRealized(w) &&
           testkit::window_viewable(XtDisplay(w), XtWindow(w));
}

// The screenshots folder beside the client folder of the build tree (STARHOP_BINARY names
// the program in it), made when missing.
inline std::string screenshot_path(const std::string &name)
{
    const char *binary = std::getenv("STARHOP_BINARY");
    std::string dir = binary ? binary : "./starhop";
    dir = dir.substr(0, dir.rfind('/')) + "/../screenshots";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name + ".png";
}

inline void save_screenshot(const std::string &name, const imaging::Image &image)
{
    std::string error;
    EXPECT_TRUE(imaging::write_png(screenshot_path(name), image, &error)) << error;
}

}  // namespace client
