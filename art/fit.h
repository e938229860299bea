// Which scale a window draws the board at: the scale that fits the space the window gives the
// board, and the scale a window starts at on a screen. Pure arithmetic, no X: the view gathers
// the facts of the screen and of its widgets and asks here.
//
// A window draws at whole hundredths of the classic size (kScaleStep), the largest that fits, so
// a board area a few pixels larger than the board at its scale keeps that scale and its
// pictures: a window sized for scale s (its board area the board's size at s, plus the classic
// margins of a few pixels) fits exactly s again.
//
// A window starts at the scale of the screen's resolution or of its size, whichever is larger,
// held down to what fits the screen: a window of the classic size stays classic wherever it fits
// (the screens of about 96 dots per inch and up to 1200 pixels high it was made for); a denser
// screen (Xft.dpi or the screen's millimetres) or a taller one gets a larger board, in steps of a
// quarter; a screen too small for the classic window gets a smaller one. Start reading at
// start_scale().
#pragma once

#include <optional>
#include <string>

namespace art {

constexpr double kScaleStep = 0.01;

// The classic size suits screens of this resolution and of up to this many pixels in height;
// the board grows with a denser or a taller screen.
constexpr double kClassicDpi = 96;
constexpr int kClassicScreenHeight = 1080;

// The largest scale in hundredths whose board fits width x height pixels, within the range
// drawn (clamp_scale): kMinScale when even that does not fit.
double fitting_scale(int width, int height);

// What the window's start depends on.
struct ScreenFacts {
    int screen_height = 0;                // the whole screen, in pixels
    int area_width = 0, area_height = 0;  // what a window may cover: the screen, or the work
                                          // area a window manager leaves besides its panels
    double dpi = 0;                       // the screen's resolution; 0 (or absurd) unknown
    // The window round the board, in pixels: menu bar, margins, what else the window holds,
    // and the frame a window manager draws round it.
    int chrome_width = 0, chrome_height = 0;
};

// The scale the screen's resolution asks for: 1 up to about 120 dots per inch, more in quarter
// steps above. Unknown or absurd resolutions ask for 1.
double density_scale(double dpi);

// The scale a window starts at when no scale was given: see the comment at the top.
double start_scale(const ScreenFacts &screen);

// A scale given as text (the -scale option, the scale resource): a number, brought into the
// range drawn and down to hundredths. Empty text or "auto" is no scale (nullopt, the window then
// fits the screen); so is text that is no positive number, with a warning in *error.
std::optional<double> parse_scale(const std::string &text, std::string *error);

}  // namespace art
