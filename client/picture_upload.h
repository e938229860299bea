// The board's pictures at a scale, from the art library to the X server's pixmaps.
//
// prepare_pictures() draws every picture at a scale with the art library and readies it for the
// server; it touches no X and keeps no state, so the worker thread of board_scale.h runs it
// (the board on that thread, the small pictures meanwhile on another). On a TrueColor screen of
// 32 bits a pixel (read once by pixel_format() on the toolkit's thread) it also turns each
// palette entry into the screen's pixel and each transparent pixel into a clear bit of a mask,
// so that install_pictures() only uploads; on any other screen it keeps the palette, and
// install_pictures() has the Xpm library take the colours from the colormap as the built-in
// pictures' are (the nearest one where the exact one cannot be had).
//
// install_pictures() runs on the toolkit's thread: it makes the pixmaps, puts them into the
// image records (images.h), the board's background and a new backing pixmap of the board's
// size (holding the bare board), and frees those of the scale before. Start reading at
// prepare_pictures().
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>
#include <vector>

namespace client {

struct PixelFormat {
    bool direct = false;  // TrueColor, 32 bits a pixel: pixels are made off the toolkit's thread
    unsigned long red_mask = 0, green_mask = 0, blue_mask = 0;
};

// The format of the display's default visual.
PixelFormat pixel_format(Display *display);

struct PreparedPicture {
    int width = 0, height = 0;
    // direct: the screen's pixel of each picture pixel, rows top to bottom; and one bit a pixel,
    // set where the picture is drawn, rows padded to whole bytes, least significant bit first,
    // empty when the picture is drawn everywhere.
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> mask;
    // not direct: the picture's palette ("#rrggbb" or "None") and each pixel's entry.
    std::vector<std::string> palette;
    std::vector<uint8_t> entries;
};

struct PreparedSet {
    double scale = 1.0;
    // The board's background first, then the pictures of the image records in the order of
    // picture_records() (ball1..6, square, no0..no24, sym1..6, spot, ring, cursor).
    std::vector<PreparedPicture> pictures;
};

PreparedSet prepare_pictures(double scale, const PixelFormat &format);

// Makes the set's pixmaps on board's screen and puts them in place of the pictures there were;
// false, with nothing changed, when the set is not whole or a picture could not be made.
bool install_pictures(Widget board, const PreparedSet &set);

}  // namespace client
