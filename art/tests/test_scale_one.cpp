// At scale 1 every picture the library draws is the built-in one, pixel for pixel.
#include <gtest/gtest.h>

#include "art/pictures.h"
#include "imaging/xpm_decode.h"

// Last: its X headers define None and Bool, which GoogleTest's own names must not meet.
#include "client/images.h"

namespace {

imaging::Image decoded(const char *const *data)
{
    imaging::Xpm xpm;
    std::string error;
    // A failed decode is recorded without stopping: ASSERT_TRUE needs a function returning void,
    // and this one returns the image. The comparison then still runs on whatever xpm holds.
    EXPECT_TRUE(imaging::decode_xpm(data, xpm, error)) << error;
    return imaging::to_image(xpm);
}

// The first pixel that differs, or "" when the pictures are the same.
std::string first_difference(const imaging::Image &drawn, const imaging::Image &builtin)
{
    // Equal sizes come first because the loop below uses one index, taken from drawn, for both
    // pictures.
    if (drawn.width != builtin.width || drawn.height != builtin.height)
        return "size " + std::to_string(drawn.width) + "x" + std::to_string(drawn.height) +
               " instead of " + std::to_string(builtin.width) + "x" + std::to_string(builtin.height);
    // Rows go from the top, so a difference at (5, 0) is reported before one at (0, 1).
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const size_t i = drawn.index(x, y);
            const bool opaque = drawn.opaque[i];
            // Colour counts only where both pixels are opaque; two transparent pixels match
            // whatever rgb they hold.
            if (opaque != builtin.opaque[i] || (opaque && drawn.rgb[i] != builtin.rgb[i]))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

}  // namespace

TEST(ScaleOne, EveryPictureIsTheBuiltInOne)
{
    using namespace client;
    const art::PictureSet set = art::draw_picture_set(1.0);
    // Seats count from 1, so a null fills slot 0 and balls[seat] needs no offset; numbers below
    // starts at no0 instead.
    const char *const *const balls[] = {nullptr, ball1, ball2, ball3, ball4, ball5, ball6};
    const char *const *const syms[] = {nullptr, sym1, sym2, sym3, sym4, sym5, sym6};
    const char *const *const numbers[] = {no0,  no1,  no2,  no3,  no4,  no5,  no6,  no7,  no8,
                                          no9,  no10, no11, no12, no13, no14, no15, no16, no17,
                                          no18, no19, no20, no21, no22, no23, no24};
    struct Row {
        std::string name;
        // Refers into set rather than copying, so set has to outlive the rows.
        const imaging::Image &drawn;
        const char *const *builtin;
    };
    std::vector<Row> rows = {{"background", set.background, background_xpm},
                             {"square", set.square, square},
                             {"spot", set.spot, spot}};
    for (int seat = 1; seat <= art::kSeats; ++seat) {
        rows.push_back({"ball" + std::to_string(seat), set.pieces[seat], balls[seat]});
        rows.push_back({"sym" + std::to_string(seat), set.turns[seat], syms[seat]});
    }
    // The bound is inclusive: numbers ends at index 24, so a larger kMaxStepNumber needs more
    // entries there.
    for (int n = 0; n <= art::kMaxStepNumber; ++n)
        rows.push_back({"no" + std::to_string(n), set.numbers[n], numbers[n]});
    for (const Row &row : rows)
        EXPECT_EQ(first_difference(row.drawn, decoded(row.builtin)), "") << row.name;
}
