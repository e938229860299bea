// The window icon (see window_icon.h). The piece picture has one home, client/pictures/; the
// ARGB form is made from its XPM data by the Xpm library's own reader.
#include "client/window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/images.h"

namespace client {

namespace {

// 0xAARRGGBB of one colour-table entry: opaque for "#rrggbb", transparent for anything else.
unsigned long argb_of(const XpmColor &colour)
{
    const char *value = colour.c_color;
    if (value == nullptr || value[0] != '#' || std::strlen(value) != 7)
        return 0;
    char *end = nullptr;
    const unsigned long rgb = std::strtoul(value + 1, &end, 16);
    return *end == '\0' ? 0xff000000ul | rgb : 0;
}

}  // namespace

std::vector<unsigned long> net_wm_icon(const char *const *xpm)
{
    XpmImage image;
    if (XpmCreateXpmImageFromData(const_cast<char **>(xpm), &image, nullptr) != XpmSuccess)
        return {};
    std::vector<unsigned long> icon = {image.width, image.height};
    for (unsigned int i = 0; i < image.width * image.height; ++i) {
        const unsigned int entry = image.data[i];
        icon.push_back(entry < image.ncolors ? argb_of(image.colorTable[entry]) : 0);
    }
    XpmFreeXpmImage(&image);
    return icon;
}

void set_window_icon(Widget shell, Widget board)
{
    // Pixmaps of its own at the classic size: the board's pictures change with its scale.
    const ImageRecord &piece = ball_images[1];
    Pixmap pixmap = None, mask = None;
    XpmAttributes attributes = board_picture_attributes(board);
    const int status = create_picture(XtDisplay(shell), piece.data, &pixmap, &mask, &attributes);
    if (!picture_created(status, pixmap)) {
        std::fprintf(stderr, "starhop: no window icon (Xpm status %d)\n", status);
        return;  /* the window works without one */
    }
    Arg args[2];
    XtSetArg(args[0], XmNiconPixmap, pixmap);
    XtSetArg(args[1], XmNiconMask, mask);
    XtSetValues(shell, args, 2);

    const std::vector<unsigned long> icon = net_wm_icon(piece.data);
    if (icon.empty())
        return;
    Display *display = XtDisplay(shell);
    XChangeProperty(display, XtWindow(shell), XInternAtom(display, "_NET_WM_ICON", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(icon.data()),
                    static_cast<int>(icon.size()));
}

}  // namespace client
