// The six turn pictures, one per seat, shown at the top right while that seat is to move.
//
// Each is 122 x 93 on a white ground inside a one-pixel black frame, in its own palette, and
// drawn as a small ink drawing: black outlines, flat fills, dithered shade, white light.
// Start at make_turn_picture(); each subject has its own function, seats 1 to 3 here and
// 4 to 6 in turn_animals.cpp.
#include "art/ink.h"
#include "art/pictures.h"
#include "art/turn_art.h"

#include <algorithm>
#include <cmath>

namespace art {

Canvas turn_canvas(int seat, std::vector<std::string> palette, double scale)
{
    return Canvas("sym" + std::to_string(seat), kTurnMark.width, kTurnMark.height,
                  std::move(palette), "#ffffff", scale);
}

void turn_frame(Canvas &cv) { cv.border(cv.ink("#000000")); }

// ---- seat 1: the red dragon --------------------------------------------------------------------

// A small auspicious cloud: two curls on a wavy base line.
static void dragon_cloud(Canvas &cv, Pt at, double size)
{
    auto blue = cv.ink("#0000bf");
    cv.stroke(spiral(at, size * 0.25, kPi * 0.2, size, -kPi * 1.6, 24), 1.3, blue);
    cv.stroke(spiral(at + Pt{size * 1.9, size * 0.2}, size * 0.2, kPi * 0.8, size * 0.8,
                     kPi * 2.6, 24),
              1.3, blue);
    cv.stroke(Path()
                  .move(at.x - size * 1.6, at.y + size)
                  .curve(at.x, at.y + size * 1.4, at.x + size * 2, at.y + size * 0.6,
                         at.x + size * 3.4, at.y + size)
                  .points(),
              1.3, blue);
}

Canvas turn_dragon(double scale)
{
    Canvas cv = turn_canvas(1, {"#000000", "#bf0000", "#00bf00", "#0000bf", "#bf00bf", "#808080",
                                "#ff0000", "#00ff00", "#ffffff"}, scale);
    auto red = cv.ink("#ff0000"), dark = cv.ink("#bf0000"), green = cv.ink("#00ff00");
    auto darkgreen = cv.ink("#00bf00"), grey = cv.ink("#808080"), black = cv.ink("#000000");
    auto white = cv.ink("#ffffff");

    dragon_cloud(cv, {14, 80}, 5);
    dragon_cloud(cv, {78, 84}, 4);
    dragon_cloud(cv, {96, 8}, 4);

    // The flaming pearl the dragon chases.
    for (int i = 0; i < 7; ++i) {
        double a = -kPi / 2 + (i - 3) * 0.42;
        Pt c = {66, 22};
        outlined(cv, {c + Pt{std::cos(a - 0.3), std::sin(a - 0.3)} * 5,
                      c + Pt{std::cos(a), std::sin(a)} * 12,
                      c + Pt{std::cos(a + 0.3), std::sin(a + 0.3)} * 5},
                 red, 0.9);
    }
    ellipse_outlined(cv, {66, 22}, 5.5, 5.5, 0, cv.ink("#bf00bf"));
    cv.stroke(arc({66, 22}, 3, 3, kPi * 1.1, kPi * 1.6, 6), 1.4, white);

    // Body: an S from the neck to the tail, back fins on its left side.
    std::vector<Pt> body = Path()
                               .move(38, 42)
                               .curve(44, 72, 68, 80, 78, 58)
                               .curve(86, 40, 90, 20, 106, 24)
                               .curve(120, 28, 118, 54, 104, 58)
                               .points();
    for (size_t i = 4; i + 6 < body.size(); i += 4) {
        double w = 15 - 11.0 * i / body.size();
        Pt n = normal_at(body, i), p = body[i];
        Pt d = body[i + 2] - body[i];
        outlined(cv, {p + n * (w * 0.35), p + n * (w * 0.5 + 5) + d * 0.4, p + d * 1.2 + n * (w * 0.35)},
                 green, 0.9);
    }
    // Legs with spread grey claws.
    auto leg = [&](std::vector<Pt> pts) {
        limb(cv, pts, 5.5, 4, red);
        Pt foot = pts.back(), d = pts.back() - pts[pts.size() - 2];
        double len = std::hypot(d.x, d.y);
        d = d * (1 / len);
        Pt side = {-d.y, d.x};
        for (int k = -1; k <= 1; ++k)
            cv.stroke(bezier(foot, foot + d * 3 + side * (k * 2.0), foot + d * 4 + side * (k * 3.5),
                             6),
                      1.3, grey);
    };
    leg({{50, 68}, {44, 76}, {39, 81}});
    leg({{66, 74}, {67, 81}, {64, 86}});
    leg({{94, 30}, {101, 35}, {101, 43}});

    const double w_head = 15, w_tail = 3;
    limb(cv, body, w_head, w_tail, red);
    // Along the body: a dark belly band on the inner side with plates across it, and rows of
    // scales on the back.
    std::vector<Pt> even = resample(body, 1.0);
    auto width_at = [&](size_t i) { return w_head + (w_tail - w_head) * i / (even.size() - 1.0); };
    std::vector<Pt> belly;
    std::vector<double> belly_w;
    for (size_t i = 0; i < even.size(); ++i) {
        double w = width_at(i);
        belly.push_back(even[i] - normal_at(even, i) * (w * 0.3));
    }
    cv.brush(belly, [&](double f) { return std::max(0.8, (w_head + (w_tail - w_head) * f) * 0.32); },
             dark);
    for (size_t i = 3; i + 8 < even.size(); i += 4) {
        double w = width_at(i);
        Pt n = normal_at(even, i);
        cv.line(even[i] - n * (w * 0.15), even[i] - n * (w * 0.46), 0.8, black);
    }
    for (size_t i = 5; i + 10 < even.size(); i += 5)
        for (int row = 0; row < 2; ++row) {
            double w = width_at(i);
            if (w < 6)
                break;
            Pt n = normal_at(even, i), d = even[i + 1] - even[i];
            Pt c = even[i] + n * (w * (0.08 + 0.2 * row)) + d * (row * 2.5);
            double along = std::atan2(d.y, d.x);
            cv.stroke(arc(c, 1.8, 1.8, along + kPi * 0.5, along + kPi * 1.5, 6), 0.9, dark);
        }
    // Tail: a green tuft of three flame tongues.
    outlined(cv, Path()
                     .move(106, 55)
                     .quad(100, 51, 93, 51)
                     .quad(98, 55, 99, 58)
                     .quad(94, 59, 87, 63)
                     .quad(95, 63, 99, 62)
                     .quad(97, 66, 93, 71)
                     .quad(101, 67, 105, 61)
                     .points(),
             green, 0.9);

    // Head, facing left: mane and horns behind, then the jaws.
    outlined(cv, {{34, 20}, {46, 18}, {42, 26}, {52, 28}, {44, 34}, {52, 40}, {42, 42}, {46, 50},
                  {36, 46}},
             green);
    // Two antlered horns sweeping back.
    limb(cv, Path().move(32, 22).curve(36, 12, 44, 8, 54, 6).points(), 3.2, 1.2, grey, 0.9);
    limb(cv, Path().move(40, 13).curve(41, 9, 44, 7, 44, 3).points(), 1.6, 0.8, grey, 0.8);
    limb(cv, Path().move(36, 24).curve(42, 18, 50, 16, 58, 16).points(), 2.6, 1.0, grey, 0.9);
    limb(cv, Path().move(48, 17).curve(50, 14, 52, 12, 53, 10).points(), 1.4, 0.8, grey, 0.8);
    // Upper jaw: brow ridge, a dip, then the upturned nose; the lip curls under it.
    std::vector<Pt> upper = Path()
                                .move(40, 27)
                                .curve(37, 20, 30, 18, 25, 21)
                                .curve(21, 24, 17, 26, 14, 25)
                                .curve(12, 21, 8, 20, 5, 24)
                                .curve(3, 27, 4, 33, 8, 34)
                                .curve(9, 36, 12, 36, 14, 35)
                                .line(26, 37)
                                .line(40, 40)
                                .points();
    std::vector<Pt> lower = Path()
                                .move(26, 40)
                                .line(13, 42)
                                .curve(9, 43, 9, 47, 12, 48)
                                .curve(20, 49, 32, 49, 42, 46)
                                .line(40, 40)
                                .points();
    outlined(cv, {{14, 35}, {26, 37}, {40, 40}, {40, 46}, {26, 41}, {13, 42}, {10, 38}}, dark);
    limb(cv, Path().move(30, 41).curve(22, 40, 14, 40, 8, 43).points(), 2.4, 1.6, red, 0.8);
    cv.fill_polygon({{14, 35.5}, {16.5, 35.5}, {15.2, 39.5}}, white);  // fangs
    cv.fill_polygon({{20, 36.2}, {22, 36.2}, {21, 39.5}}, white);
    cv.fill_polygon({{16, 42}, {18, 42}, {17, 39}}, white);
    outlined(cv, lower, red);
    outlined(cv, upper, red);
    cv.stroke(Path().move(14, 25).curve(18, 28, 22, 29, 26, 30).points(), 1.0, dark);  // snout
    cv.fill_ellipse({8, 26.5}, 1.6, 1.2, 0.5, black);  // nostril
    ellipse_outlined(cv, {29, 27}, 3.4, 2.6, -0.2, white, 0.9);  // eye
    cv.fill_circle({28.2, 27.3}, 1.4, black);
    cv.taper(Path().move(23, 23.5).curve(27, 20, 32, 21, 36, 24).points(), 1.4, 2.4, black);  // brow
    // Beard tufts under the jaw.
    outlined(cv, {{18, 48}, {20, 56}, {24, 49}, {28, 56}, {30, 48}}, darkgreen, 0.8);

    // Long whiskers from the snout, flowing back in two waves.
    cv.taper(Path().move(6, 30).curve(-2, 24, 2, 10, 14, 11).curve(24, 12, 28, 4, 21, 3).points(),
             1.8, 1.0, black);
    cv.taper(Path().move(7, 34).curve(1, 44, 2, 58, 11, 63).curve(19, 67, 27, 63, 29, 72).points(),
             1.8, 1.0, black);
    turn_frame(cv);
    return cv;
}

// ---- seat 2: the blowing cloud -----------------------------------------------------------------

Canvas turn_cloud(double scale)
{
    Canvas cv = turn_canvas(2, {"#000000", "#bf0000", "#0000bf", "#808080", "#0000ff", "#ffffff"},
                            scale);
    auto blue = cv.ink("#0000ff"), dark = cv.ink("#0000bf"), black = cv.ink("#000000");
    auto white = cv.ink("#ffffff"), grey = cv.ink("#808080"), red = cv.ink("#bf0000");

    // The gust: lines streaming out of the mouth in a widening cone, curling at their ends.
    struct Gust {
        Pt end;
        double curl;  // radius of the end curl; its sign turns it up (-) or down (+)
        bool blue;
    };
    const Gust gusts[] = {{{20, 30}, -4, true}, {{10, 44}, -5, false}, {{14, 58}, 4, true},
                          {{8, 70}, 5, false}, {{26, 80}, 3.5, true}};
    for (const Gust &g : gusts) {
        double dy = g.end.y - 54;
        Pt from = {54, 54 + dy * 0.1};
        std::vector<Pt> line = bezier(from, {40, 54 + dy * 0.4 - 4}, {30, 54 + dy + 4}, g.end, 20);
        double r = std::abs(g.curl), up = g.curl < 0 ? -1 : 1;
        // The curl starts heading left and rolls back over itself.
        std::vector<Pt> curl = spiral(g.end + Pt{0, up * r}, r, up < 0 ? kPi / 2 : -kPi / 2, r * 0.3,
                                      (up < 0 ? kPi / 2 : -kPi / 2) - up * 1.6 * kPi, 20);
        line.insert(line.end(), curl.begin() + 1, curl.end());
        cv.taper(line, 1.2, 2.2, g.blue ? dark : grey);
    }

    // The cloud: overlapping puffs, outlined, shaded at the bottom.
    struct Puff {
        double x, y, r;
    };
    const Puff puffs[] = {{72, 34, 14}, {88, 24, 15}, {104, 34, 13}, {108, 54, 12}, {96, 68, 13},
                          {78, 66, 13}, {66, 52, 13}, {86, 46, 20}};
    for (const Puff &p : puffs)
        cv.fill_circle({p.x, p.y}, p.r + 1.4, black);
    for (const Puff &p : puffs)
        cv.fill_circle({p.x, p.y}, p.r, [&](int x, int y) {
            double t = (cv.centre(x, y).y - 0.5 - 40.0) / 40.0;  // from the pixel's top
            return bayer_below(x, y, t) ? cv.entry("#0000bf") : cv.entry("#0000ff");
        });
    // Puff edges inside the cloud.
    cv.stroke(arc({72, 34}, 14, 14, kPi * 0.1, kPi * 0.5, 8), 1.0, dark);
    cv.stroke(arc({104, 34}, 13, 13, kPi * 0.5, kPi * 0.9, 8), 1.0, dark);
    cv.stroke(arc({96, 68}, 13, 13, kPi * 1.2, kPi * 1.6, 8), 1.0, dark);

    // The face: puffed cheeks, eyes looking at the gust, pursed lips.
    cv.stroke(arc({70, 56}, 8, 8, kPi * 0.15, kPi * 0.75, 10), 1.2, dark);  // puffed cheek
    cv.stroke(arc({70, 56}, 8, 8, kPi * 1.25, kPi * 1.6, 6), 1.2, dark);
    ellipse_outlined(cv, {76, 38}, 4.5, 5.5, 0, white, 1.0);
    ellipse_outlined(cv, {92, 38}, 4.5, 5.5, 0, white, 1.0);
    cv.fill_circle({74.5, 39}, 2.2, black);
    cv.fill_circle({90.5, 39}, 2.2, black);
    cv.stroke(Path().move(70, 30).curve(73, 27, 78, 27, 81, 29).points(), 1.6, black);
    cv.stroke(Path().move(87, 29).curve(90, 27, 95, 27, 98, 30).points(), 1.6, black);
    ellipse_outlined(cv, {83, 47}, 3, 2.4, 0, blue, 1.0);  // nose
    cv.stroke(arc({83, 46}, 1.4, 1.0, kPi * 1.1, kPi * 1.6, 4), 0.9, white);
    ellipse_outlined(cv, {61, 54}, 3.5, 4.5, 0, red, 1.2);
    cv.fill_ellipse({60.5, 54}, 1.4, 2.2, 0, black);
    cv.stroke(arc({84, 20}, 6, 4, kPi * 1.1, kPi * 1.6, 6), 1.4, white);  // light on the top
    turn_frame(cv);
    return cv;
}

// ---- seat 3: the orchids -----------------------------------------------------------------------

static void orchid(Canvas &cv, Pt c, double s, double turn)
{
    auto magenta = cv.ink("#ff00ff"), deep = cv.ink("#bf00bf"), yellow = cv.ink("#ffff00");
    auto red = cv.ink("#bf0000"), white = cv.ink("#ffffff");
    auto rot = [&](Pt p) {
        double cs = std::cos(turn), sn = std::sin(turn);
        return c + Pt{p.x * cs - p.y * sn, p.x * sn + p.y * cs} * s;
    };
    auto petal = [&](double angle, double len, double wid, const Paint &fill) {
        std::vector<Pt> pts;
        for (Pt p : Path()
                        .move(0, 0)
                        .curve(wid, -len * 0.3, wid * 0.8, -len * 0.9, 0, -len)
                        .curve(-wid * 0.8, -len * 0.9, -wid, -len * 0.3, 0, 0)
                        .points()) {
            double cs = std::cos(angle), sn = std::sin(angle);
            pts.push_back(rot({p.x * cs - p.y * sn, p.x * sn + p.y * cs}));
        }
        outlined(cv, pts, fill, 0.9);
        cv.line(rot({0, 0}), rot({std::sin(angle) * len * 0.7, -std::cos(angle) * len * 0.7}), 0.8,
                deep);
    };
    // Three sepals behind, two broad petals in front, then the lip.
    petal(0, 13, 4, magenta);
    petal(kPi * 0.72, 12, 4, magenta);
    petal(-kPi * 0.72, 12, 4, magenta);
    petal(kPi * 0.36, 11, 6.5, magenta);
    petal(-kPi * 0.36, 11, 6.5, magenta);
    std::vector<Pt> lip = Path()
                              .move(-3, 1)
                              .curve(-7, 6, -5, 11, 0, 11)
                              .curve(5, 11, 7, 6, 3, 1)
                              .points();
    std::vector<Pt> placed;
    for (Pt p : lip)
        placed.push_back(rot(p));
    outlined(cv, placed, deep, 0.9);
    cv.fill_circle(rot({0, 5}), 1.6 * s, red);
    cv.fill_circle(rot({0, 1}), 2.0 * s, yellow);
    cv.fill_circle(rot({-0.5, 0.5}), 0.7 * s, white);
}

Canvas turn_orchids(double scale)
{
    Canvas cv = turn_canvas(3, {"#000000", "#bf0000", "#00bf00", "#bf00bf", "#808080", "#00ff00",
                                "#ffff00", "#ff00ff", "#ffffff"}, scale);
    auto green = cv.ink("#00ff00"), dark = cv.ink("#00bf00"), grey = cv.ink("#808080");
    auto black = cv.ink("#000000");

    // A grey pot, long arching strap leaves out of it.
    outlined(cv, {{42, 76}, {80, 76}, {76, 90}, {46, 90}}, grey);
    cv.line({42, 79}, {80, 79}, 1.0, black);
    auto leaf = [&](std::vector<Pt> spine, double w) {
        limb(cv, spine, w, 0.8, green, 1.0);
        cv.taper(spine, w * 0.3, 0.3, dark);
    };
    leaf(Path().move(56, 76).curve(44, 56, 24, 50, 6, 62).points(), 6.5);
    leaf(Path().move(60, 76).curve(52, 60, 40, 60, 26, 84).points(), 5.5);
    leaf(Path().move(66, 76).curve(76, 56, 96, 50, 116, 64).points(), 6.5);
    leaf(Path().move(64, 76).curve(70, 62, 84, 66, 92, 86).points(), 5.5);
    leaf(Path().move(62, 76).curve(60, 60, 66, 48, 74, 40).points(), 5);

    // The flower stem arching over, with buds and three blossoms.
    std::vector<Pt> stem = bezier({58, 76}, {50, 40}, {62, 12}, {100, 12}, 32);
    cv.stroke(stem, 1.7, dark);
    ellipse_outlined(cv, {104, 13}, 3.4, 2.4, 0.3, cv.ink("#bf00bf"), 0.9);
    ellipse_outlined(cv, {109, 16}, 2.2, 1.6, 0.6, cv.ink("#00bf00"), 0.9);
    // Blossoms on short stalks off the stem, the lowest first so the upper ones overlap it.
    struct Blossom {
        Pt at;
        size_t stem_point;
        double scale, turn;
    };
    const Blossom blossoms[] = {{{88, 36}, 26, 1.3, 0.35}, {{30, 28}, 13, 1.3, -0.3},
                                {{62, 16}, 20, 1.2, 0.15}};
    for (const Blossom &b : blossoms)
        cv.stroke(bezier(stem[b.stem_point], (stem[b.stem_point] + b.at) * 0.5 + Pt{0, -3}, b.at, 8),
                  1.3, dark);
    for (const Blossom &b : blossoms)
        orchid(cv, b.at, b.scale, b.turn);
    turn_frame(cv);
    return cv;
}

Canvas make_turn_picture(int seat, double scale)
{
    switch (seat) {
    case 1: return turn_dragon(scale);
    case 2: return turn_cloud(scale);
    case 3: return turn_orchids(scale);
    case 4: return turn_mantis(scale);
    case 5: return turn_tiger(scale);
    default: return turn_peacock(scale);
    }
}

}  // namespace art
