// Painting, cropping and enlarging (see image.h).
#include "imaging/image.h"

namespace imaging {

// Pixels are copied one at a time between pictures, carrying colour and opaque flag side by side:
// crop and enlarge build a new picture with both, while paint changes only the canvas's colours.
// The constructor sizes opaque from rgb, so rgb must stay declared first.
Image::Image(int w, int h, uint32_t fill)
    : width(w), height(h), rgb(static_cast<size_t>(w) * h, fill), opaque(rgb.size(), true)
{
}

void paint(Image &canvas, const Image &picture, int x, int y)
{
    for (int j = 0; j < picture.height; ++j)
        for (int i = 0; i < picture.width; ++i) {
            const int cx = x + i, cy = y + j;
            // Clipping is per pixel because index() would turn an x past the right edge into a
            // pixel of the next row.
            if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height)
                continue;
            if (picture.opaque[picture.index(i, j)])
                canvas.set(cx, cy, picture.at(i, j));
        }
}

Image crop(const Image &image, int x, int y, int width, int height)
{
    Image out(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            out.set(i, j, image.at(x + i, y + j));
            out.opaque[out.index(i, j)] = image.opaque[image.index(x + i, y + j)];
        }
    return out;
}

Image enlarge(const Image &image, int factor)
{
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Integer division repeats source pixels: with factor 2, x = 2 and 3 both read column
            // 1.
            out.set(x, y, image.at(x / factor, y / factor));
            out.opaque[out.index(x, y)] = image.opaque[image.index(x / factor, y / factor)];
        }
    return out;
}

}  // namespace imaging
