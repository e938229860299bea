// Where the other windows go (see placement.h).
#include "client/placement.h"

#include <Xm/Xm.h>

#include "client/shell.h"

namespace client {

namespace {

// The main window's frame on the screen, as far as the program can see it.
bool main_window_area(int &x, int &y, int &width, int &height)
{
    Widget top = main_shell();
    if (!top || !XtIsRealized(top))
        return false;
    Window child;
    XTranslateCoordinates(XtDisplay(top), XtWindow(top), DefaultRootWindow(XtDisplay(top)), 0, 0,
                          &x, &y, &child);
    Dimension w = 0, h = 0;
    XtVaGetValues(top, XmNwidth, &w, XmNheight, &h, nullptr);
    width = w;
    height = h;
    return true;
}

}  // namespace

void place_beside_main_window(Widget shell)
{
    String geometry = nullptr;
    XtVaGetValues(shell, XmNgeometry, &geometry, nullptr);
    if (geometry && geometry[0])
        return;  /* where the user put it */
    int x = 0, y = 0, width = 0, height = 0;
    if (!main_window_area(x, y, width, height))
        return;
    if (!XtIsRealized(shell))
        XtRealizeWidget(shell);  // its own size is known from here on
    Dimension own_width = 0;
    XtVaGetValues(shell, XmNwidth, &own_width, nullptr);
    const int screen_width = WidthOfScreen(XtScreen(shell));
    constexpr int kGap = 8;  // room for the window manager's frames
    int at = x + width + kGap;
    if (at + own_width > screen_width)
        at = x - kGap - own_width;
    if (at < 0)
        return;  /* no room on either side: the window manager decides */
    XtVaSetValues(shell, XmNx, static_cast<Position>(at), XmNy, static_cast<Position>(y),
                  nullptr);
}

}  // namespace client
