// The board's pictures as records, each owning its pixmap, mask and attributes.
//
// The records hold the pictures at the scale the board is drawn at: picture_upload.h puts the
// art library's pictures of a scale into them at start-up and whenever the window's scale
// changes, freeing those before. The built-in XPM data of client/pictures/ (generated, see
// client/pictures/README.md) is what the art library draws at scale 1, pixel for pixel; the
// tests decode it as their oracle. The records are reached by what they show
// (ball_images[seat], number_images[n], ...).
#pragma once

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

#include <vector>

namespace client {

// One picture: its built-in data (scale 1; null for a picture drawn only at run time) and the
// server-side pixmap, mask (None for an opaque picture) and attributes record (its width and
// height) it owns.
struct ImageRecord {
    const char *name = nullptr;
    const char *const *data = nullptr;
    Pixmap pixmap = None;
    Pixmap mask = None;
    XpmAttributes attributes = {};
};

constexpr int kMaxStepNumber = 24;  // no0 .. no24

extern const char *const background_xpm[];
extern const char *const ball1[];
extern const char *const ball2[];
extern const char *const ball3[];
extern const char *const ball4[];
extern const char *const ball5[];
extern const char *const ball6[];
extern const char *const square[];
extern const char *const no0[];
extern const char *const no1[];
extern const char *const no2[];
extern const char *const no3[];
extern const char *const no4[];
extern const char *const no5[];
extern const char *const no6[];
extern const char *const no7[];
extern const char *const no8[];
extern const char *const no9[];
extern const char *const no10[];
extern const char *const no11[];
extern const char *const no12[];
extern const char *const no13[];
extern const char *const no14[];
extern const char *const no15[];
extern const char *const no16[];
extern const char *const no17[];
extern const char *const no18[];
extern const char *const no19[];
extern const char *const no20[];
extern const char *const no21[];
extern const char *const no22[];
extern const char *const no23[];
extern const char *const no24[];
extern const char *const sym1[];
extern const char *const sym2[];
extern const char *const sym3[];
extern const char *const sym4[];
extern const char *const sym5[];
extern const char *const sym6[];
extern const char *const spot[];  // the mark of a hole the selected piece can reach

// The pictures; entry 0 of ball_images and turn_images is unused.
extern ImageRecord ball_images[7];
extern ImageRecord square_image;
extern ImageRecord number_images[kMaxStepNumber + 1];
extern ImageRecord turn_images[7];
extern ImageRecord spot_image;
// Drawn only at run time, at the board's scale: no built-in picture (data is null).
extern ImageRecord ring_image;    // the last move's start and end
extern ImageRecord cursor_image;  // the keyboard's cursor
// The board: the untouched background, the source for erasing, and the backing pixmap that
// holds what the board window shows (its mask is always None).
extern ImageRecord original_background;
extern ImageRecord whole_screen;

// Colours: the exact colour is asked for first; when the colormap cannot give it, the nearest
// colour it holds is taken (full closeness), so a small PseudoColor screen still shows the board.
constexpr unsigned int kColourCloseness = 65535;

// Creates one picture against the root window of the display's default screen, keeping what
// attributes already selects and adding the colour closeness. Returns the library's status.
int create_picture(Display *display, const char *const *data, Pixmap *pixmap, Pixmap *mask,
                   XpmAttributes *attributes);
// The same from a picture in the library's own form.
int create_picture_from_image(Display *display, XpmImage *image, Pixmap *pixmap, Pixmap *mask,
                              XpmAttributes *attributes);
// True when a status and pixmap from create_picture mean the picture exists.
bool picture_created(int status, Pixmap pixmap);
// The attributes a picture for the board window is made with: its visual, colormap and depth.
XpmAttributes board_picture_attributes(Widget board);

// The records of every picture above but the background, in one order: ball1..6, square,
// no0..no24, sym1..6, spot, ring, cursor.
const std::vector<ImageRecord *> &picture_records();

}  // namespace client
