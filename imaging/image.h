// Pictures as plain RGB for previews, icons and the tests' picture oracles.
//
// An Image is 0xRRGGBB per pixel, rows top to bottom, with an opaque flag per pixel (an XPM
// colour None is transparent). paint() lays one picture over another through its transparency,
// as a masked copy on the X server does.
//
// This is the imaging library's main header; xpm_decode.h turns XPM data into an Image and
// png_file.h writes and reads PNG files. Start reading at Image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    std::vector<bool> opaque;

    Image() = default;
    Image(int width, int height, uint32_t fill = 0);  // opaque everywhere

    uint32_t at(int x, int y) const { return rgb[index(x, y)]; }
    void set(int x, int y, uint32_t value) { rgb[index(x, y)] = value; }
    size_t index(int x, int y) const { return static_cast<size_t>(y) * width + x; }
};

// Paints picture over canvas with its top-left corner at (x, y), through its transparency;
// what falls outside the canvas is dropped.
void paint(Image &canvas, const Image &picture, int x, int y);

// The part (x, y, width, height) of an image; it must lie inside.
Image crop(const Image &image, int x, int y, int width, int height);

// Each pixel a factor x factor block.
Image enlarge(const Image &image, int factor);

}  // namespace imaging
