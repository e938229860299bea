// XPM 3 decoding of the built-in pictures (client/pictures/), with no X server: for the art
// generator's checks, the icon converter and the tests' picture oracles.
//
// Written on purpose beside the X library that turns the same data into pixmaps for the game,
// so that an oracle built on it does not share that library's mistakes. Colours: "#rgb" to
// "#rrrrggggbbbb", a few names, and None (transparent); for each colour the value given for
// the colour visual ("c") counts, else the grey or mono one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image.h"

namespace imaging {

struct XpmColour {
    std::string key;       // its pixel characters
    std::string value;     // as written: "#ff0000", "None", "white"
    std::string symbolic;  // the "s" name ("mask"), or ""
    bool opaque = true;
    uint16_t red = 0, green = 0, blue = 0;  // 0 to 65535
};

struct Xpm {
    int width = 0, height = 0;
    std::vector<XpmColour> palette;  // in the order of the colour table
    std::vector<int> pixels;         // the palette entry of each pixel, rows top to bottom

    const XpmColour &at(int x, int y) const
    {
        return palette[static_cast<size_t>(pixels[static_cast<size_t>(y) * width + x])];
    }
    bool opaque(int x, int y) const { return at(x, y).opaque; }
};

// Decodes the count strings of lines (header, colour table, pixel rows). false for anything
// that is not exactly such a picture (rows of the wrong length, a key used twice or unknown,
// a colour not understood); error says what.
bool decode_xpm(const char *const *lines, size_t count, Xpm &xpm, std::string &error);

// A built-in picture, whose header says how many strings it has.
bool decode_xpm(const char *const *data, Xpm &xpm, std::string &error);

// The picture in 8 bits a channel (the high byte of each), transparent where it is None.
Image to_image(const Xpm &xpm);

}  // namespace imaging
