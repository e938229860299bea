// The built-in pictures, read straight from their XPM data (no display needed): sizes, exact
// palettes, transparency, where the board's holes lie and how the cell pictures overlap them.
#include <gtest/gtest.h>  // before the X headers, whose macros clash with it

#include "client/images.h"
#include "imaging/xpm_decode.h"
#include "rules/rules.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace client {
namespace {

const char kMask[] = "mask";  // the colour None under its symbolic name

// One XPM 3 picture decoded into colour strings ("#rrggbb" or "mask") per pixel.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::string> colours;  // in the order of the colour table
    std::vector<std::string> pixels;   // row by row
    std::string error;

    // Pixels are stored row after row, so (3, 2) in a 40 wide picture is entry 2 * 40 + 3 = 83.
    // Neither coordinate is checked: x = 40 there would quietly read the first pixel of the next
    // row.
    const std::string &at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool opaque(int x, int y) const { return at(x, y) != kMask; }
};

// Decoding itself is imaging's; the symbolic name of None is this program's convention.
Decoded decode(const char *const *data)
{
    Decoded d;
    imaging::Xpm xpm;
    // After a failure the size stays 0 and both vectors stay empty, so at() and opaque() must not
    // be called on the result.
    if (!imaging::decode_xpm(data, xpm, d.error))
        return d;
    d.width = xpm.width;
    d.height = xpm.height;
    for (const imaging::XpmColour &c : xpm.palette) {
        // This sets the error without stopping: the picture is still decoded in full, and the
        // caller has to look at error to notice.
        if (!c.opaque && c.symbolic != kMask)
            d.error = "None without symbolic name mask";
        // A transparent entry is stored as "mask" whatever its symbolic name, because opaque()
        // tells transparency from this string alone.
        d.colours.push_back(c.opaque ? c.value : kMask);
    }
    // The colour strings were pushed in palette order, one for each entry, so a pixel's palette
    // index is also its index in colours.
    for (int index : xpm.pixels)
        d.pixels.push_back(d.colours[static_cast<size_t>(index)]);
    return d;
}

// What one picture must decode to. The colours are compared without regard to order; name is null
// for the number pictures, whose names name_of() works out from their place in the list.
struct Expected {
    const char *name;
    const char *const *data;
    int width, height;
    std::vector<std::string> colours;  // "mask" for the transparent colour
};

// The order matters: 14 named pictures come first, then the numbers from no0 upwards, and
// name_of() counts on that.
std::vector<Expected> all_pictures()
{
    std::vector<Expected> all = {
        {"background_xpm", background_xpm, 724, 746,
         {"#000000", "#bf0000", "#00bf00", "#00bfbf", "#808080", "#ff0000", "#00ff00", "#ffff00",
          "#00ffff", "#ffffff"}},
        {"ball1", ball1, 40, 40, {"#ff0000", "#800000", "#ffffff", "#808080", kMask}},
        {"ball2", ball2, 40, 40, {"#0000ff", "#000080", "#ffffff", "#808080", kMask}},
        {"ball3", ball3, 40, 40, {"#ff00ff", "#800080", "#ffffff", "#808080", kMask}},
        {"ball4", ball4, 40, 40, {"#00ff00", "#008000", "#ffffff", "#808080", kMask}},
        {"ball5", ball5, 40, 40, {"#ffff00", "#808000", "#ffffff", "#808080", kMask}},
        {"ball6", ball6, 40, 40, {"#00ffff", "#008080", "#ffffff", "#808080", kMask}},
        {"square", square, 34, 34, {"#efefef", kMask}},
        {"sym1", sym1, 122, 93,
         {"#000000", "#bf0000", "#00bf00", "#0000bf", "#bf00bf", "#808080", "#ff0000", "#00ff00",
          "#ffffff"}},
        {"sym2", sym2, 122, 93, {"#000000", "#bf0000", "#0000bf", "#808080", "#0000ff", "#ffffff"}},
        {"sym3", sym3, 122, 93,
         {"#000000", "#bf0000", "#00bf00", "#bf00bf", "#808080", "#00ff00", "#ffff00", "#ff00ff",
          "#ffffff"}},
        {"sym4", sym4, 122, 93,
         {"#000000", "#bf0000", "#00bf00", "#808080", "#00ff00", "#ffff00", "#ffffff"}},
        {"sym5", sym5, 122, 93, {"#000000", "#bf0000", "#808080", "#ff0000", "#ffff00", "#ffffff"}},
        {"sym6", sym6, 122, 93,
         {"#000000", "#bf0000", "#0000bf", "#00bfbf", "#808080", "#ff0000", "#00ffff", "#ffffff"}},
    };
    // The array ends at index 24, so kMaxStepNumber may not be larger than that without more
    // entries here.
    const char *const *numbers[] = {no0,  no1,  no2,  no3,  no4,  no5,  no6,  no7,  no8,
                                    no9,  no10, no11, no12, no13, no14, no15, no16, no17,
                                    no18, no19, no20, no21, no22, no23, no24};
    for (int n = 0; n <= kMaxStepNumber; ++n)
        all.push_back({nullptr, numbers[n], 19, 19, {"#ffffff", kMask}});
    return all;
}

std::string name_of(const Expected &e, size_t index)
{
    // Index 14 is the first unnamed entry and gives "no0"; index 20 gives "no6". Adding or
    // removing a named picture in all_pictures() means changing the 14 as well.
    return e.name ? e.name : "no" + std::to_string(index - 14);
}

const Decoded &background()
{
    // Decoded once, at the first call, and then shared: the picture has 724 * 746 = 540104 pixels,
    // each held as a string.
    static const Decoded d = decode(background_xpm);
    return d;
}

const Decoded &piece(int seat)
{
    // All six pieces are decoded at the first call, whichever seat is asked for. Seats count from
    // 1 and the array from 0, and a seat outside 1 to 6 would read beyond it.
    static const Decoded d[6] = {decode(ball1), decode(ball2), decode(ball3),
                                 decode(ball4), decode(ball5), decode(ball6)};
    return d[seat - 1];
}

// The cell's 40 x 40 square starts at (column * 22.5 + 72, row * 39.5 + 35), truncated.
int origin_x(int column) { return column * 45 / 2 + 72; }
// Truncation makes the rows alternately 39 and 40 pixels apart: rows 0, 1 and 2 start at 35, 74
// and 114. A 40 pixel square in row 0 therefore ends on pixel row 74, where row 1 begins.
int origin_y(int row) { return row * 79 / 2 + 35; }

constexpr char kHoleGrey[] = "#808080";

}  // namespace

TEST(Pictures, EverySizeAndPaletteIsExact)
{
    std::vector<Expected> all = all_pictures();
    for (size_t i = 0; i < all.size(); ++i) {
        const Expected &e = all[i];
        std::string name = name_of(e, i);
        Decoded d = decode(e.data);
        // A fatal check, since the comparisons below mean nothing for a picture that did not
        // decode.
        ASSERT_EQ(d.error, "") << name;
        EXPECT_EQ(d.width, e.width) << name;
        EXPECT_EQ(d.height, e.height) << name;
        // The sets below merge equal entries, so only this count notices a colour listed twice in
        // the table.
        EXPECT_EQ(d.colours.size(), e.colours.size()) << name << ": colour count";
        EXPECT_EQ(std::set<std::string>(d.colours.begin(), d.colours.end()),
                  std::set<std::string>(e.colours.begin(), e.colours.end()))
            << name << ": palette";
        // A colour in the table that no pixel uses would make the picture's palette a lie.
        std::set<std::string> used(d.pixels.begin(), d.pixels.end());
        for (const std::string &c : d.colours)
            EXPECT_TRUE(used.count(c)) << name << " never uses " << c;
    }
}

TEST(Pictures, OnlyPiecesFrameAndNumbersAreTransparent)
{
    std::vector<Expected> all = all_pictures();
    for (size_t i = 0; i < all.size(); ++i) {
        std::string name = name_of(all[i], i);
        Decoded d = decode(all[i].data);
        // Exactly one transparent entry is wanted; a table with two would count as not transparent
        // and fail for a piece.
        bool transparent = std::count(d.colours.begin(), d.colours.end(), kMask) == 1;
        // rfind with position 0 can match only at the start of the name, so it serves as a prefix
        // test.
        bool should = name.rfind("ball", 0) == 0 || name == "square" || name.rfind("no", 0) == 0;
        EXPECT_EQ(transparent, should) << name;
    }
}

TEST(Pictures, EveryHoleIsAGreyDiscInsideItsSquare)
{
    const Decoded &b = background();
    int holes = 0;
    long hole_pixels = 0;
    for (int c = 0; c < rules::kColumns; ++c)
        for (int r = 0; r < rules::kRows; ++r) {
            if (!rules::is_hole(c, r))
                continue;
            ++holes;
            // The limits start inside out so that the first grey pixel sets all four. A square
            // without grey keeps 40 and -1 and fails the checks below.
            int left = 40, right = -1, top = 40, bottom = -1;
            for (int j = 0; j < 40; ++j)
                for (int i = 0; i < 40; ++i)
                    if (b.at(origin_x(c) + i, origin_y(r) + j) == kHoleGrey) {
                        left = std::min(left, i);
                        right = std::max(right, i);
                        top = std::min(top, j);
                        bottom = std::max(bottom, j);
                        // Squares of neighbouring rows can share a pixel row, where grey would be
                        // counted twice; the limits of 7 to 28 checked below rule that out.
                        ++hole_pixels;
                    }
            SCOPED_TRACE("hole (" + std::to_string(c) + ", " + std::to_string(r) + ")");
            EXPECT_EQ(left, 7);
            EXPECT_EQ(right, 29);
            EXPECT_EQ(top, 7);
            EXPECT_EQ(bottom, 28);
            // The four limits alone would also fit a ring, so a pixel in the middle must be grey
            // too.
            EXPECT_EQ(b.at(origin_x(c) + 18, origin_y(r) + 18), kHoleGrey) << "not a disc";
        }
    EXPECT_EQ(holes, 121);
    // Grey belongs to the holes alone: no stray grey elsewhere on the board.
    EXPECT_EQ(std::count(b.pixels.begin(), b.pixels.end(), kHoleGrey), hole_pixels);
}

TEST(Pictures, NoCellSquareCarriesHoleGreyInItsSharedRows)
{
    // Squares of neighbouring rows share a pixel row; erasing one cell must not cut a hole.
    const Decoded &b = background();
    // This runs over the whole grid, not just the holes, because the square of a cell without a
    // hole can also reach into a neighbour's row.
    for (int c = 0; c < rules::kColumns; ++c)
        for (int r = 0; r < rules::kRows; ++r)
            for (int i = 0; i < 40; ++i)
                for (int j : {0, 39})
                    EXPECT_NE(b.at(origin_x(c) + i, origin_y(r) + j), kHoleGrey)
                        << "cell (" << c << ", " << r << ") square row " << j;
}

TEST(Pictures, EveryPieceCoversEveryHole)
{
    const Decoded &b = background();
    for (int seat = 1; seat <= 6; ++seat)
        for (int c = 0; c < rules::kColumns; ++c)
            for (int r = 0; r < rules::kRows; ++r) {
                if (!rules::is_hole(c, r))
                    continue;
                // Counting first gives one message for each piece and hole instead of one for each
                // bare pixel. Shadow pixels count as cover, as opaque() asks only whether a pixel
                // is drawn.
                int uncovered = 0;
                for (int j = 0; j < 40; ++j)
                    for (int i = 0; i < 40; ++i)
                        if (b.at(origin_x(c) + i, origin_y(r) + j) == kHoleGrey &&
                            !piece(seat).opaque(i, j))
                            ++uncovered;
                EXPECT_EQ(uncovered, 0) << "ball" << seat << " on (" << c << ", " << r << ")";
            }
}

TEST(Pictures, CellPicturesLeaveTheirFirstAndLastRowsClear)
{
    std::vector<Expected> all = all_pictures();
    for (size_t i = 0; i < all.size(); ++i) {
        std::string name = name_of(all[i], i);
        if (name.rfind("ball", 0) != 0 && name != "square" && name.rfind("no", 0) != 0)
            continue;
        Decoded d = decode(all[i].data);
        for (int x = 0; x < d.width; ++x) {
            // For the 40 pixel pieces this keeps the shared pixel row free: row 39 of a piece in
            // board row 0 falls on row 0 of the square below it.
            EXPECT_FALSE(d.opaque(x, 0)) << name << " column " << x;
            EXPECT_FALSE(d.opaque(x, d.height - 1)) << name << " column " << x;
        }
    }
}

TEST(Pictures, PiecesStayInsideTheirSphereAndShadow)
{
    for (int seat = 1; seat <= 6; ++seat) {
        const Decoded &p = piece(seat);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::string &c = p.at(x, y);
                if (c == kMask)
                    continue;
                // Grey is taken to be shadow and any other opaque colour sphere, so a grey pixel
                // is held only to the wider limits: (38, 36) may be grey but not red.
                bool sphere = c != kHoleGrey;
                int right = sphere ? 37 : 38, bottom = sphere ? 35 : 37;
                EXPECT_TRUE(x >= 2 && x <= right && y >= 1 && y <= bottom)
                    << "ball" << seat << " pixel (" << x << ", " << y << ") " << c;
            }
        // The sphere's extent is the full columns 2 to 37 and rows 1 to 35.
        EXPECT_TRUE(p.opaque(2, 18) && p.opaque(37, 18) && p.opaque(20, 1) && p.opaque(20, 35))
            << "ball" << seat;
        // Column 38 lies beyond the sphere's limit, so together with the loop above this pixel has
        // to be grey.
        EXPECT_NE(p.at(38, 22), kMask) << "ball" << seat << " has no shadow at its right";
    }
}

TEST(Pictures, FrameIsAFourPixelRing)
{
    Decoded d = decode(square);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 34; ++x) {
            // The distance to the nearest of the four edges, 0 on the outermost pixels. For (2,
            // 17) it is min(2, 17, 31, 16) = 2, which is in the ring; for (5, 5) it is 5, already
            // in the clear middle.
            int from_edge = std::min(std::min(x, y), std::min(33 - x, 33 - y));
            bool ring = from_edge >= 1 && from_edge <= 4;
            EXPECT_EQ(d.opaque(x, y), ring) << "(" << x << ", " << y << ")";
        }
}

TEST(Pictures, NumbersAreTwelveRowsTallAndCentred)
{
    const char *const *numbers[] = {no0,  no1,  no2,  no3,  no4,  no5,  no6,  no7,  no8,
                                    no9,  no10, no11, no12, no13, no14, no15, no16, no17,
                                    no18, no19, no20, no21, no22, no23, no24};
    for (int n = 0; n <= kMaxStepNumber; ++n) {
        Decoded d = decode(numbers[n]);
        int left = 19, right = -1, top = 19, bottom = -1;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 19; ++x)
                if (d.opaque(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_EQ(top, 5) << "no" << n;
        EXPECT_EQ(bottom, 16) << "no" << n;
        // Compares the clear columns on both sides. A digit 8 columns wide leaves 11, which can
        // only split as 5 and 6, hence the tolerance of 1. An empty picture would pass here with
        // 19 and 19, but fails the row checks above.
        EXPECT_LE(std::abs(left - (18 - right)), 1) << "no" << n << " is off centre";
    }
}

TEST(Pictures, TurnPicturesAreWhiteInsideABlackFrame)
{
    const char *const *turns[] = {sym1, sym2, sym3, sym4, sym5, sym6};
    for (int seat = 1; seat <= 6; ++seat) {
        Decoded d = decode(turns[seat - 1]);
        int frame_faults = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                if ((x == 0 || y == 0 || x == d.width - 1 || y == d.height - 1) &&
                    d.at(x, y) != "#000000")
                    ++frame_faults;
        EXPECT_EQ(frame_faults, 0) << "sym" << seat;
        // The ground: white is the commonest colour.
        std::map<std::string, int> count;
        for (const std::string &c : d.pixels)
            ++count[c];
        // On a tie max_element keeps the first entry in the map's order, and "#ffffff" sorts after
        // the other colours of these pictures, so white has to be strictly the commonest.
        auto most = std::max_element(count.begin(), count.end(),
                                     [](auto &a, auto &b) { return a.second < b.second; });
        EXPECT_EQ(most->first, "#ffffff") << "sym" << seat;
    }
}

}  // namespace client
