// Driving the real widget tree in the test process: reading a widget's resources, running the
// toolkit while waiting for an effect, and clicking a widget or gadget where the X server has
// it, with real pointer events (XTest).
#pragma once

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <string>

#include "testing/clock.h"
#include "testing/xscreen.h"

namespace starhop {

template <typename T> T get(Widget w, String resource)
{
    T value{};
    Arg arg;
    XtSetArg(arg, resource, &value);
    XtGetValues(w, &arg, 1);
    return value;
}

inline std::string text_of(XmString string)
{
    if (!string)
        return "";
    char *text = static_cast<char *>(XmStringUnparse(string, nullptr, XmCHARSET_TEXT,
                                                     XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string result = text ? text : "";
    XtFree(text);
    return result;
}

inline std::string label_of(Widget w)
{
    XmString string = get<XmString>(w, XmNlabelString);
    std::string text = text_of(string);
    XmStringFree(string);
    return text;
}

// Runs the toolkit until done() holds; false when it did not within ms.
template <typename Done> bool pump_until(XtAppContext app, Display *display, Done done, int ms = 5000)
{
    return testing::wait_until([&] {
        XSync(display, False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
        return done();
    }, ms);
}

// Runs the toolkit for ms milliseconds.
inline void pump(XtAppContext app, Display *display, int ms = 150)
{
    pump_until(app, display, [] { return false; }, ms);
}

inline bool shown(Widget w)
{
    return XtIsManaged(w) && XtIsRealized(w) &&
           testing::window_viewable(XtDisplay(w), XtWindow(w));
}

// Clicks the middle of a widget or gadget where the server has it now.
inline void click(XtAppContext app, Widget w)
{
    Display *display = XtDisplayOfObject(w);
    Widget holder = XtIsWidget(w) ? w : XtParent(w);
    const int x = XtIsWidget(w) ? 0 : get<Position>(w, XmNx);
    const int y = XtIsWidget(w) ? 0 : get<Position>(w, XmNy);
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, XtWindow(holder), DefaultRootWindow(display),
                          x + get<Dimension>(w, XmNwidth) / 2, y + get<Dimension>(w, XmNheight) / 2,
                          &rx, &ry, &child);
    testing::click_at(display, rx, ry);
    pump(app, display);
}

}  // namespace starhop
