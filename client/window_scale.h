// The scale the window starts at, and the fonts that go with it.
//
// The scale resource (-scale) names it; without one, the window fits the screen (art/fit.h's
// start_scale()) from what the display says: the screen's size, the work area a window manager
// leaves beside its panels (_NET_WORKAREA) and room for the frame it draws, the resolution
// (Xft.dpi, else the screen's pixels over its millimetres), and the window's own parts round
// the board, which build_main_window() measures. From a scale of 1.25 up the menus, dialogs and
// messages get a scalable font of a matching size (Xft, through Motif's render tables), unless
// the user's resources name fonts of their own; below, the classic fonts stay, so the window at
// the classic size looks as it always did. Fonts follow the scale the window starts at, not its
// later size: a larger window shows a larger board, not larger menus.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "art/fit.h"

namespace client {

// The scale the resource's text asks for, or none (the window fits the screen); a warning on
// standard error for text that is no scale.
std::optional<double> asked_scale(const char *text);

// The screen as start_scale() needs it; chrome_width and chrome_height are the window's own
// pixels round the board, to which the room a window manager's frame takes is added.
art::ScreenFacts screen_facts(Display *display, int chrome_width, int chrome_height);

// Before the widgets are made: the fonts for a window at scale. scale_text is the scale
// resource as read (nullptr for none): Xft reads a "scale" of its own through the same
// database, which a binding as loose as "*scale" reaches too, and would scale every font a
// second time; then Xft's is held at 1.
void use_fonts_for_scale(Display *display, double scale, const char *scale_text);

// The scale from which the fonts are scalable ones.
constexpr double kScalableFontsFrom = 1.25;

}  // namespace client
