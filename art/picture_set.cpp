// The pictures as RGB images, one at a time or the whole set at a scale (see pictures.h).
#include "art/pictures.h"

#include <cstdlib>

namespace art {

imaging::Image to_image(const Canvas &cv)
{
    // Both tables are indexed by palette entry, so each colour is parsed once and the pixel loop
    // only looks it up.
    std::vector<uint32_t> colour(cv.palette().size(), 0);
    std::vector<bool> opaque(cv.palette().size(), true);
    for (size_t i = 0; i < cv.palette().size(); ++i) {
        const std::string &entry = cv.palette()[i];
        // A transparent entry keeps colour 0. Any other is read as hex after its first character:
        // "#ff8000" becomes 0xff8000.
        if (entry == kNone)
            opaque[i] = false;
        else
            colour[i] = static_cast<uint32_t>(std::strtoul(entry.c_str() + 1, nullptr, 16));
    }
    imaging::Image image(cv.width(), cv.height());
    const std::vector<uint8_t> &pixels = cv.pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        image.rgb[i] = colour[pixels[i]];
        // Opacity is only ever cleared here, so this relies on a new Image starting out opaque.
        if (!opaque[pixels[i]])
            image.opaque[i] = false;
    }
    return image;
}

PictureSet draw_small_pictures(double scale)
{
    PictureSet set;
    // Clamped once and kept in the set: every picture below is drawn at this value, and the caller
    // reads from it the scale really used, which may differ from the one asked for.
    set.scale = clamp_scale(scale);
    for (int seat = 1; seat <= kSeats; ++seat) {
        set.pieces[seat] = to_image(make_piece(seat, set.scale));
        set.turns[seat] = to_image(make_turn_picture(seat, set.scale));
    }
    set.square = to_image(make_square(set.scale));
    for (int n = 0; n <= kMaxStepNumber; ++n)
        set.numbers[n] = to_image(make_number(n, set.scale));
    set.spot = to_image(make_spot(set.scale));
    set.ring = to_image(make_ring(set.scale));
    set.cursor = to_image(make_cursor(set.scale));
    return set;
}

PictureSet draw_picture_set(double scale)
{
    PictureSet set = draw_small_pictures(scale);
    // Uses the clamped set.scale, not the argument, so that the board matches the small pictures.
    set.background = to_image(make_background(set.scale));
    return set;
}

}  // namespace art
