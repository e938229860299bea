// The program's icon for the window manager: the red piece, as an icon pixmap with its mask
// (WM_HINTS) and as the ARGB picture that newer desktops read (_NET_WM_ICON).
#pragma once

#include <X11/Intrinsic.h>

#include <vector>

namespace client {

// Sets both on the realised application shell, made for the board window's screen.
void set_window_icon(Widget shell, Widget board);

// The _NET_WM_ICON value of an XPM picture of the game's own kind ("#rrggbb" colours and a
// transparent None): width, height, then one 0xAARRGGBB a pixel, rows top to bottom; empty
// when the data cannot be read.
std::vector<unsigned long> net_wm_icon(const char *const *xpm);

}  // namespace client
