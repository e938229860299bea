// The board window at the window's scale: where it sits in the window, the scale presses are
// read at, the scale its pictures are drawn at, and new pictures when the window's size asks
// for another scale.
//
// The board area (a drawing area that is the main window's work window) takes whatever size
// the window gets; the board window sits centred in it at the largest scale that fits
// (art/fit.h), and presses are read at that scale (window_layout()). The pictures, the image
// records and the backing pixmap are at picture_layout()'s scale. While the two differ, the
// pictures of the window's scale are drawn on a worker thread (picture_upload.h): meanwhile the
// board window shows the backing pixmap stretched to its size (or as it is, where the server
// cannot stretch pictures), and what is drawn on the board goes on at the old scale. When the
// set comes it is installed, the board is drawn again from what it shows (draw.h) and shown.
// A size that changes while a set is drawn changes only the set drawn next: one set at a time,
// and the latest size wins, so a burst of resizes draws at most two. Start reading at
// start_board_scale().
#pragma once

#include <X11/Intrinsic.h>

#include <functional>

#include "art/layout.h"
#include "client/picture_upload.h"

namespace client {

// Start-up, before the widgets are realised: board is the board window inside frame, the board
// area; both get the sizes of scale, whose pictures start being drawn.
void start_board_scale(Widget frame, Widget board, double scale);
// After realising: waits for the first pictures and installs them; false when the server could
// not make them.
bool finish_board_start();

// The board window's geometry now, in its own pixels: presses are read with it.
const art::Layout &window_layout();
// The geometry of the pictures and of the backing pixmap.
const art::Layout &picture_layout();
// The pictures are those of the board window's size: drawing goes to the window as it is.
bool pictures_fit_window();

// The size the board area asks for at a scale: the board's, with the classic margins.
int frame_width(double scale);
int frame_height(double scale);

// Shows the part (x, y, width, height) of the backing pixmap in the board window: copied as it
// is, or stretched while the window waits for the pictures of its size.
void show_board_area(int x, int y, int width, int height);
void show_whole_board();

// How many sets of pictures were drawn and how many installed since start-up, the first
// included: for tests and benchmarks.
struct ScaleCounts {
    int drawn = 0, installed = 0;
};
ScaleCounts scale_counts();
// A set is being drawn.
bool drawing_pictures();

// What the worker runs to make a set: prepare_pictures() unless a test puts something round it
// (to hold a set back while it looks at the board meanwhile). Called on the worker thread.
using PictureMaker = std::function<PreparedSet(double scale, const PixelFormat &format)>;
void set_picture_maker(PictureMaker maker);  // empty: prepare_pictures() again

}  // namespace client
