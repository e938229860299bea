// The art library: every picture of starhop's board drawn at any scale, with no X.
//
// The board (make_background), the pieces of the six seats, the selection frame, the step
// numbers, the mark of a hole the selected piece can reach, the ring of the last move, the
// keyboard's cursor and the six turn pictures, each on a Canvas (canvas.h) at a scale from
// kMinScale to kMaxScale (scale.h); where each goes on the board at that scale is layout.h's.
// At scale 1 each picture that client/pictures/ holds is, pixel for pixel, that built-in
// picture (which starhop_art writes from these same functions); at another scale it is drawn
// again at that resolution, with the same palette and the same hard-edged, dithered style.
// The functions are pure and keep no state, so any thread may call them.
//
// background.cpp draws the board, pieces.cpp the pieces, frame, spot and step numbers,
// move_marks.cpp the ring and the cursor, turns.cpp and turn_animals.cpp the six turn
// pictures, picture_set.cpp the whole set as RGB images. Start reading at PictureSet.
#pragma once

#include "art/canvas.h"
#include "art/layout.h"
#include "imaging/image.h"

#include <array>

namespace art {

constexpr int kSeats = 6;
constexpr int kMaxStepNumber = 24;  // numbers 0 to 24 have a picture
// The middle of a piece's sphere in its cell's square, at the classic size: the marks round a
// piece are centred on it.
constexpr Pt kPieceCentre = {20.0, 18.5};

// The seat colours: base and dark shade of each piece, index 1 to 6.
struct SeatColours {
    const char *base;
    const char *dark;
};
extern const SeatColours kSeatColours[kSeats + 1];

Canvas make_background(double scale = 1.0);
Canvas make_piece(int seat, double scale = 1.0);      // seat 1 to 6
Canvas make_square(double scale = 1.0);               // the selection frame
Canvas make_number(int n, double scale = 1.0);        // 0 to kMaxStepNumber
Canvas make_spot(double scale = 1.0);
Canvas make_ring(double scale = 1.0);    // the last move's start and end
Canvas make_cursor(double scale = 1.0);  // the keyboard's cursor
Canvas make_turn_picture(int seat, double scale = 1.0);  // seat 1 to 6

// A canvas as RGB, transparent where its palette entry is kNone.
imaging::Image to_image(const Canvas &canvas);

// Every picture at one scale, as RGB; entry 0 of pieces and turns is empty.
struct PictureSet {
    double scale = 1.0;
    imaging::Image background;
    std::array<imaging::Image, kSeats + 1> pieces;
    imaging::Image square;
    std::array<imaging::Image, kMaxStepNumber + 1> numbers;
    imaging::Image spot;
    imaging::Image ring;
    imaging::Image cursor;
    std::array<imaging::Image, kSeats + 1> turns;
};

// The board alone is most of the work; the small pictures are drawn in a few milliseconds.
PictureSet draw_picture_set(double scale);
PictureSet draw_small_pictures(double scale);  // all but the background

}  // namespace art
