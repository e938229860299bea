// The board's pictures and their image records (pixmap_X, mask_X, attributes_X per picture X).
//
// The records hold the pictures at the scale the board is drawn at: picture_upload.h puts the
// art library's pictures of a scale into them at start-up and whenever the window's scale
// changes, freeing those before. The built-in XPM data of client/pictures/ (generated, see
// client/pictures/README.md) is what the art library draws at scale 1, pixel for pixel; the
// tests decode it as their oracle. The tables at the end give indexed access
// (ball_images[seat], number_images[n], ...).
#pragma once

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

#include <vector>

namespace client {

// One picture: its data and where its server-side pixmap, mask and attributes live.
struct ImageRecord {
    const char *name;
    const char *const *data;
    Pixmap *pixmap;
    Pixmap *mask;
    XpmAttributes *attributes;
};

constexpr int kMaxStepNumber = 24;  // no0 .. no24

extern const char *const background_xpm[];
extern const char *const ball1[];
extern Pixmap pixmap_ball1, mask_ball1;
extern XpmAttributes attributes_ball1;
extern const char *const ball2[];
extern Pixmap pixmap_ball2, mask_ball2;
extern XpmAttributes attributes_ball2;
extern const char *const ball3[];
extern Pixmap pixmap_ball3, mask_ball3;
extern XpmAttributes attributes_ball3;
extern const char *const ball4[];
extern Pixmap pixmap_ball4, mask_ball4;
extern XpmAttributes attributes_ball4;
extern const char *const ball5[];
extern Pixmap pixmap_ball5, mask_ball5;
extern XpmAttributes attributes_ball5;
extern const char *const ball6[];
extern Pixmap pixmap_ball6, mask_ball6;
extern XpmAttributes attributes_ball6;
extern const char *const square[];
extern Pixmap pixmap_square, mask_square;
extern XpmAttributes attributes_square;
extern const char *const no0[];
extern Pixmap pixmap_no0, mask_no0;
extern XpmAttributes attributes_no0;
extern const char *const no1[];
extern Pixmap pixmap_no1, mask_no1;
extern XpmAttributes attributes_no1;
extern const char *const no2[];
extern Pixmap pixmap_no2, mask_no2;
extern XpmAttributes attributes_no2;
extern const char *const no3[];
extern Pixmap pixmap_no3, mask_no3;
extern XpmAttributes attributes_no3;
extern const char *const no4[];
extern Pixmap pixmap_no4, mask_no4;
extern XpmAttributes attributes_no4;
extern const char *const no5[];
extern Pixmap pixmap_no5, mask_no5;
extern XpmAttributes attributes_no5;
extern const char *const no6[];
extern Pixmap pixmap_no6, mask_no6;
extern XpmAttributes attributes_no6;
extern const char *const no7[];
extern Pixmap pixmap_no7, mask_no7;
extern XpmAttributes attributes_no7;
extern const char *const no8[];
extern Pixmap pixmap_no8, mask_no8;
extern XpmAttributes attributes_no8;
extern const char *const no9[];
extern Pixmap pixmap_no9, mask_no9;
extern XpmAttributes attributes_no9;
extern const char *const no10[];
extern Pixmap pixmap_no10, mask_no10;
extern XpmAttributes attributes_no10;
extern const char *const no11[];
extern Pixmap pixmap_no11, mask_no11;
extern XpmAttributes attributes_no11;
extern const char *const no12[];
extern Pixmap pixmap_no12, mask_no12;
extern XpmAttributes attributes_no12;
extern const char *const no13[];
extern Pixmap pixmap_no13, mask_no13;
extern XpmAttributes attributes_no13;
extern const char *const no14[];
extern Pixmap pixmap_no14, mask_no14;
extern XpmAttributes attributes_no14;
extern const char *const no15[];
extern Pixmap pixmap_no15, mask_no15;
extern XpmAttributes attributes_no15;
extern const char *const no16[];
extern Pixmap pixmap_no16, mask_no16;
extern XpmAttributes attributes_no16;
extern const char *const no17[];
extern Pixmap pixmap_no17, mask_no17;
extern XpmAttributes attributes_no17;
extern const char *const no18[];
extern Pixmap pixmap_no18, mask_no18;
extern XpmAttributes attributes_no18;
extern const char *const no19[];
extern Pixmap pixmap_no19, mask_no19;
extern XpmAttributes attributes_no19;
extern const char *const no20[];
extern Pixmap pixmap_no20, mask_no20;
extern XpmAttributes attributes_no20;
extern const char *const no21[];
extern Pixmap pixmap_no21, mask_no21;
extern XpmAttributes attributes_no21;
extern const char *const no22[];
extern Pixmap pixmap_no22, mask_no22;
extern XpmAttributes attributes_no22;
extern const char *const no23[];
extern Pixmap pixmap_no23, mask_no23;
extern XpmAttributes attributes_no23;
extern const char *const no24[];
extern Pixmap pixmap_no24, mask_no24;
extern XpmAttributes attributes_no24;
extern const char *const sym1[];
extern Pixmap pixmap_sym1, mask_sym1;
extern XpmAttributes attributes_sym1;
extern const char *const sym2[];
extern Pixmap pixmap_sym2, mask_sym2;
extern XpmAttributes attributes_sym2;
extern const char *const sym3[];
extern Pixmap pixmap_sym3, mask_sym3;
extern XpmAttributes attributes_sym3;
extern const char *const sym4[];
extern Pixmap pixmap_sym4, mask_sym4;
extern XpmAttributes attributes_sym4;
extern const char *const sym5[];
extern Pixmap pixmap_sym5, mask_sym5;
extern XpmAttributes attributes_sym5;
extern const char *const sym6[];
extern Pixmap pixmap_sym6, mask_sym6;
extern XpmAttributes attributes_sym6;
extern const char *const spot[];  // the mark of a hole the selected piece can reach
extern Pixmap pixmap_spot, mask_spot;
extern XpmAttributes attributes_spot;

// Indexed views of the records above; entry 0 of ball_images and turn_images is unused.
extern const ImageRecord ball_images[7];
extern const ImageRecord square_image;
extern const ImageRecord number_images[kMaxStepNumber + 1];
extern const ImageRecord turn_images[7];
extern const ImageRecord spot_image;
// Drawn only at run time, at the board's scale: no built-in picture (data is null).
extern const ImageRecord ring_image;    // the last move's start and end
extern const ImageRecord cursor_image;  // the keyboard's cursor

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
const std::vector<const ImageRecord *> &picture_records();

}  // namespace client
