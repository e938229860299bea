// The small pictures drawn inside a cell: the pieces, the selection frame and the step numbers.
#include "art/ink.h"
#include "art/pictures.h"

#include <algorithm>
#include <cmath>

namespace art {

const SeatColours kSeatColours[kSeats + 1] = {
    {"#000000", "#000000"},  // no seat
    {"#ff0000", "#800000"}, {"#0000ff", "#000080"}, {"#ff00ff", "#800080"},
    {"#00ff00", "#008000"}, {"#ffff00", "#808000"}, {"#00ffff", "#008080"},
};

// ---- pieces ----------------------------------------------------------------------------------

// The sphere covers columns 2 to 37 and rows 1 to 35; its shadow, one column right and two rows
// down, reaches column 38 and row 37. Rows 0, 38 and 39 stay clear, so pieces in neighbouring
// rows (whose squares share one pixel row) never touch.
Canvas make_piece(int seat, double scale)
{
    const SeatColours &c = kSeatColours[seat];
    Canvas cv("ball" + std::to_string(seat), kCellSize, kCellSize,
              {c.base, c.dark, "#ffffff", "#808080", kNone}, kNone, scale);
    const Pt centre = kPieceCentre;
    const double rx = 18.0, ry = 17.6;
    cv.fill_ellipse({21.0, 20.5}, rx, ry, 0, cv.ink("#808080"));

    int base = cv.entry(c.base), dark = cv.entry(c.dark);
    const double lx = -0.45, ly = -0.55, lz = 0.70;  // light from the upper left, in front
    cv.fill_ellipse(centre, rx, ry, 0, [&](int x, int y) {
        const Pt at = cv.centre(x, y);
        double nx = (at.x - centre.x) / rx, ny = (at.y - centre.y) / ry;
        double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        double light = (nx * lx + ny * ly + nz * lz) / std::sqrt(lx * lx + ly * ly + lz * lz);
        // A light half-tone even at the middle, so that white numbers read on light colours.
        double t = std::clamp((0.9 - light) / 0.85, 0.0, 1.0);
        return bayer_below(x, y, t) ? dark : base;
    });

    // The gloss: a short white arc along the upper left and a spot of light inside it.
    // Both stay clear of the middle, where the step numbers go.
    cv.taper(arc(centre, 14.2, 13.6, 3.25, 4.45, 16), 1.2, 2.8, cv.ink("#ffffff"));
    cv.fill_ellipse({14.6, 7.4}, 1.7, 1.2, -0.5, cv.ink("#ffffff"));
    return cv;
}

// ---- selection frame ---------------------------------------------------------------------------

Canvas make_square(double scale)
{
    Canvas cv = mark_canvas("square", kFrameMark, {"#efefef", kNone}, scale);
    // A 4-pixel ring inside a one-pixel clear margin: the outer rows stay transparent.
    cv.fill_rect(1, 1, 32, 32, cv.ink("#efefef"));
    cv.fill_rect(5, 5, 28, 28, cv.ink(kNone));
    return cv;
}

// ---- where a piece can go ------------------------------------------------------------------

// A white ring with black edges, as the board draws its shapes, in the middle of the hole's
// grey disc: small enough to leave grey around it, so that it reads as a hole still empty, and
// covered whole by a piece that lands there.
Canvas make_spot(double scale)
{
    Canvas cv = mark_canvas("spot", kSpotMark, {"#ffffff", "#000000", kNone}, scale);
    const Pt centre = {(kHoleLeft + kHoleRight + 1) / 2.0 - kSpotMark.x,
                       (kHoleTop + kHoleBottom + 1) / 2.0 - kSpotMark.y};
    cv.fill_circle(centre, 8.4, cv.ink("#000000"));
    cv.fill_circle(centre, 7.2, cv.ink("#ffffff"));
    cv.fill_circle(centre, 4.2, cv.ink("#000000"));
    cv.fill_circle(centre, 3.0, cv.ink(kNone));
    return cv;
}

// ---- step numbers ------------------------------------------------------------------------------

namespace {

constexpr int kGlyphRows = 12;

// Bold digits for numbers 0 to 9: 9 wide, 3-pixel upright strokes.
const char *const kWideDigits[10][kGlyphRows] = {
    {".#######.", "#########", "###...###", "###...###", "###...###", "###...###", "###...###",
     "###...###", "###...###", "###...###", "#########", ".#######."},
    {"...###...", "..####...", ".#####...", "...###...", "...###...", "...###...", "...###...",
     "...###...", "...###...", "...###...", ".#######.", ".#######."},
    {".#######.", "#########", "###...###", "......###", ".....####", "....####.", "...####..",
     "..####...", ".####....", "###......", "#########", "#########"},
    {".#######.", "#########", "###...###", "......###", "......###", "...#####.", "...#####.",
     "......###", "......###", "###...###", "#########", ".#######."},
    {"###...###", "###...###", "###...###", "###...###", "###...###", "#########", "#########",
     "......###", "......###", "......###", "......###", "......###"},
    {"#########", "#########", "###......", "###......", "########.", "#########", "......###",
     "......###", "......###", "###...###", "#########", ".#######."},
    {".#######.", "#########", "###...###", "###......", "########.", "#########", "###...###",
     "###...###", "###...###", "###...###", "#########", ".#######."},
    {"#########", "#########", "......###", ".....###.", ".....###.", "....###..", "....###..",
     "...###...", "...###...", "...###...", "...###...", "...###..."},
    {".#######.", "#########", "###...###", "###...###", "###...###", ".#######.", "#########",
     "###...###", "###...###", "###...###", "#########", ".#######."},
    {".#######.", "#########", "###...###", "###...###", "###...###", "#########", ".########",
     "......###", "......###", "###...###", "#########", ".#######."},
};

// Narrower digits for 10 to 24, two side by side: 7 wide, 2-pixel strokes.
const char *const kNarrowDigits[10][kGlyphRows] = {
    {".#####.", "#######", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
     "##...##", "##...##", "#######", ".#####."},
    {"...##..", "..###..", ".####..", "...##..", "...##..", "...##..", "...##..", "...##..",
     "...##..", "...##..", ".######", ".######"},
    {".#####.", "#######", "##...##", ".....##", "....###", "...###.", "..###..", ".###...",
     "###....", "##.....", "#######", "#######"},
    {".#####.", "#######", "##...##", ".....##", ".....##", "..####.", "..####.", ".....##",
     ".....##", "##...##", "#######", ".#####."},
    {"##...##", "##...##", "##...##", "##...##", "##...##", "#######", "#######", ".....##",
     ".....##", ".....##", ".....##", ".....##"},
    {"#######", "#######", "##.....", "##.....", "######.", "#######", ".....##", ".....##",
     ".....##", "##...##", "#######", ".#####."},
    {".#####.", "#######", "##...##", "##.....", "######.", "#######", "##...##", "##...##",
     "##...##", "##...##", "#######", ".#####."},
    {"#######", "#######", ".....##", "....##.", "....##.", "...##..", "...##..", "..##...",
     "..##...", "..##...", "..##...", "..##..."},
    {".#####.", "#######", "##...##", "##...##", "##...##", ".#####.", "#######", "##...##",
     "##...##", "##...##", "#######", ".#####."},
    {".#####.", "#######", "##...##", "##...##", "##...##", "#######", ".######", ".....##",
     ".....##", "##...##", "#######", ".#####."},
};

constexpr int kDigitTop = 5;  // the digits fill rows 5 to 16

void put_glyph(Canvas &cv, const char *const glyph[kGlyphRows], int left)
{
    cv.fill_bitmap(std::vector<std::string>(glyph, glyph + kGlyphRows), left, kDigitTop,
                   cv.ink("#ffffff"));
}

}  // namespace

Canvas make_number(int n, double scale)
{
    Canvas cv = mark_canvas("no" + std::to_string(n), kNumberMark, {"#ffffff", kNone}, scale);
    if (n < 10) {
        put_glyph(cv, kWideDigits[n], 5);
    } else {
        put_glyph(cv, kNarrowDigits[n / 10], 2);
        put_glyph(cv, kNarrowDigits[n % 10], 10);
    }
    return cv;
}

}  // namespace art
