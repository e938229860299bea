// The marks the keyboard and the last move leave on a cell: a ring round the piece (or the hole
// it left) and the cursor's four corners. Both are centred where the piece and its selection
// frame are, drawn as the board draws its shapes (a light colour between black edges, hard
// pixels), and stay inside rows 1 to 35 of the cell's square, which a neighbouring row's
// square never reaches.
#include "art/ink.h"
#include "art/pictures.h"

#include <algorithm>

namespace art {

namespace {

// The middle of a piece inside a mark's canvas.
Pt piece_centre(const Mark &mark) { return {kPieceCentre.x - mark.x, kPieceCentre.y - mark.y}; }

}  // namespace

// Wide enough to read on the board's green and on every piece, light pieces included (the
// black edges carry it there), and open in the middle so that the piece or hole shows through.
Canvas make_ring(double scale)
{
    Canvas cv = mark_canvas("ring", kRingMark, {"#ffffff", "#000000", kNone}, scale);
    // Below scale 1 the light line keeps a device pixel and a half and each black edge one, drawn
    // a little further in, so that the ring stays whole and inside its place.
    const double light = std::max(1.8, 1.5 / scale);
    const double dark = std::max(3.8, light + 2.0 / scale);
    const double radius = 15.5 - (dark - 3.8) / 2;
    const std::vector<Pt> round = arc(piece_centre(kRingMark), radius, radius, 0, 2 * kPi, 64);
    cv.stroke_closed(round, dark, cv.ink("#000000"));
    cv.stroke_closed(round, light, cv.ink("#ffffff"));
    return cv;
}

// Four yellow corners with black edges, just round the selection frame, so that the frame,
// the step number and the piece inside stay in sight when the cursor stands on them.
Canvas make_cursor(double scale)
{
    Canvas cv = mark_canvas("cursor", kCursorMark, {"#ffff00", "#000000", kNone}, scale);
    const Pt c = piece_centre(kCursorMark);
    const double half = 17.4, arm = 10.0, thick = 4.2, edge = 1.1;
    for (int corner = 0; corner < 4; ++corner) {
        const double sx = corner % 2 == 0 ? -1 : 1, sy = corner < 2 ? -1 : 1;
        // An L from the corner along both sides, outer edge first, then its yellow inside.
        auto l_shape = [&](double inset) {
            const double h = half - inset, a = arm - inset, t = thick - 2 * inset;
            const Pt o = {c.x + sx * h, c.y + sy * h};
            return std::vector<Pt>{o,
                                   {o.x - sx * a, o.y},
                                   {o.x - sx * a, o.y - sy * t},
                                   {o.x - sx * t, o.y - sy * t},
                                   {o.x - sx * t, o.y - sy * a},
                                   {o.x, o.y - sy * a}};
        };
        cv.fill_polygon(l_shape(0), cv.ink("#000000"));
        cv.fill_polygon(l_shape(edge), cv.ink("#ffff00"));
    }
    return cv;
}

}  // namespace art
