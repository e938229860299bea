// The six turn pictures, one per seat, shown at the top right while that seat is to move.
//
// Each is 122 x 93 on a white ground inside a one-pixel black frame, in its own palette, and
// drawn as a small ink drawing: black outlines, flat fills, dithered shade, white light.
// Start at make_turn_picture(); each subject has its own function.
#include "ink.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace {

Canvas turn_canvas(int seat, std::vector<std::string> palette)
{
    return Canvas("sym" + std::to_string(seat), kTurnWidth, kTurnHeight, std::move(palette),
                  "#ffffff");
}

void frame(Canvas &cv)
{
    auto black = cv.ink("#000000");
    cv.fill_rect(0, 0, kTurnWidth - 1, 0, black);
    cv.fill_rect(0, kTurnHeight - 1, kTurnWidth - 1, kTurnHeight - 1, black);
    cv.fill_rect(0, 0, 0, kTurnHeight - 1, black);
    cv.fill_rect(kTurnWidth - 1, 0, kTurnWidth - 1, kTurnHeight - 1, black);
}

// ---- seat 1: the red dragon --------------------------------------------------------------------

// A small auspicious cloud: two curls on a wavy base line.
void dragon_cloud(Canvas &cv, Pt at, double size)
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

Canvas dragon()
{
    Canvas cv = turn_canvas(1, {"#000000", "#bf0000", "#00bf00", "#0000bf", "#bf00bf", "#808080",
                                "#ff0000", "#00ff00", "#ffffff"});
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
    frame(cv);
    return cv;
}

// ---- seat 2: the blowing cloud -----------------------------------------------------------------

Canvas cloud()
{
    Canvas cv = turn_canvas(2, {"#000000", "#bf0000", "#0000bf", "#808080", "#0000ff", "#ffffff"});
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
            double t = (y - 40.0) / 40.0;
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
    frame(cv);
    return cv;
}

// ---- seat 3: the orchids -----------------------------------------------------------------------

void orchid(Canvas &cv, Pt c, double s, double turn)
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

Canvas orchids()
{
    Canvas cv = turn_canvas(3, {"#000000", "#bf0000", "#00bf00", "#bf00bf", "#808080", "#00ff00",
                                "#ffff00", "#ff00ff", "#ffffff"});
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
    frame(cv);
    return cv;
}

// ---- seat 4: the praying mantis ----------------------------------------------------------------

Canvas mantis()
{
    Canvas cv = turn_canvas(4, {"#000000", "#bf0000", "#00bf00", "#808080", "#00ff00", "#ffff00",
                                "#ffffff"});
    auto green = cv.ink("#00ff00"), dark = cv.ink("#00bf00"), black = cv.ink("#000000");
    auto yellow = cv.ink("#ffff00"), brown = cv.ink("#bf0000"), grey = cv.ink("#808080");

    // The twig it stands on.
    limb(cv, Path().move(2, 82).curve(40, 76, 80, 84, 120, 76).points(), 4, 3, brown, 1.0);
    limb(cv, Path().move(86, 80).curve(92, 86, 100, 88, 106, 90).points(), 2.5, 1.5, brown, 0.8);
    outlined(cv, {{104, 76}, {112, 70}, {118, 72}, {112, 77}}, dark, 0.8);

    // Walking legs, thin and jointed.
    auto thin = [&](std::vector<Pt> pts) { limb(cv, pts, 1.6, 1.2, dark, 0.6); };
    thin({{58, 58}, {50, 70}, {46, 80}});
    thin({{62, 58}, {66, 70}, {62, 80}});
    thin({{74, 56}, {84, 66}, {88, 79}});
    thin({{76, 56}, {94, 62}, {104, 78}});

    // The long abdomen with the folded wings over it, lifted at the tail.
    std::vector<Pt> abdomen = Path()
                                  .move(58, 54)
                                  .curve(72, 46, 100, 44, 116, 34)
                                  .curve(114, 44, 96, 60, 72, 62)
                                  .curve(64, 62, 58, 60, 58, 54)
                                  .points();
    outlined(cv, abdomen, dark);
    std::vector<Pt> wing = Path()
                               .move(60, 52)
                               .curve(76, 44, 98, 42, 114, 35)
                               .curve(104, 46, 84, 54, 62, 57)
                               .points();
    outlined(cv, wing, green, 0.9);
    cv.stroke(Path().move(64, 54).curve(80, 48, 96, 44, 110, 38).points(), 0.8, dark);
    for (int i = 0; i < 4; ++i)
        cv.line({72.0 + i * 10, 56.0 - i * 2.5}, {76.0 + i * 10, 50.0 - i * 2.5}, 0.7, dark);

    // The long neck rising to the head, and the folded raptorial forelegs held up in prayer.
    limb(cv, Path().move(60, 56).curve(52, 44, 46, 34, 42, 24).points(), 5, 3.5, green);
    // Far foreleg first, darker; then the near one: coxa down, spined femur up and forward,
    // tibia folded back against it ending in a hook.
    auto foreleg = [&](Pt shoulder, Pt knee, Pt wrist, Pt hook, const Paint &fill) {
        limb(cv, {shoulder, knee}, 4.2, 3.6, fill, 1.0);
        limb(cv, {knee, wrist}, 4.6, 3.2, fill, 1.0);
        for (int i = 1; i <= 3; ++i) {
            Pt p = knee + (wrist - knee) * (i / 4.0);
            cv.line(p, p + Pt{2.0, 2.6}, 0.9, black);
        }
        limb(cv, {wrist, hook}, 2.4, 1.6, fill, 0.9);
        cv.line(hook, hook + Pt{-1.5, 2.5}, 1.1, black);
    };
    foreleg({53, 42}, {47, 53}, {35, 39}, {40, 50}, dark);
    foreleg({50, 39}, {42, 50}, {29, 35}, {34, 47}, green);

    // Triangular head with big eyes, mouth pointing down, antennae sweeping back.
    cv.stroke(Path().move(38, 14).curve(42, 4, 56, 2, 70, 8).points(), 0.9, black);
    cv.stroke(Path().move(42, 15).curve(50, 8, 62, 8, 74, 14).points(), 0.9, black);
    outlined(cv, {{30, 14}, {44, 12}, {48, 18}, {40, 28}, {36, 26}}, green);
    ellipse_outlined(cv, {33, 15}, 3.2, 3.6, 0.2, yellow, 0.9);
    ellipse_outlined(cv, {45, 14}, 2.6, 3.2, -0.2, yellow, 0.9);
    cv.fill_circle({32.5, 15.5}, 1.2, black);
    cv.fill_circle({44.5, 14.5}, 1.0, black);
    cv.line({38, 27}, {39, 30}, 1.4, grey);
    cv.set(35, 20, cv.entry("#ffffff"));
    frame(cv);
    return cv;
}

// ---- seat 5: the tiger's head -----------------------------------------------------------------

Canvas tiger()
{
    Canvas cv = turn_canvas(5, {"#000000", "#bf0000", "#808080", "#ff0000", "#ffff00", "#ffffff"});
    auto yellow = cv.ink("#ffff00"), dark = cv.ink("#bf0000"), black = cv.ink("#000000");
    auto white = cv.ink("#ffffff"), grey = cv.ink("#808080"), red = cv.ink("#ff0000");
    const double cx = 61;

    // Ears: black backs, white insides.
    for (int side : {-1, 1}) {
        ellipse_outlined(cv, {cx + side * 30, 18}, 11, 10, side * 0.5, black, 1.0);
        cv.fill_ellipse({cx + side * 29, 19}, 6.5, 5.5, side * 0.5, white);
    }
    // The head: broad, with cheek ruffs at the sides.
    std::vector<Pt> head = Path()
                               .move(cx, 12)
                               .curve(cx + 26, 12, cx + 38, 24, cx + 40, 42)
                               .line(cx + 48, 48)
                               .line(cx + 40, 54)
                               .line(cx + 46, 62)
                               .line(cx + 36, 64)
                               .curve(cx + 30, 80, cx + 14, 88, cx, 88)
                               .points();
    std::vector<Pt> left = mirror(head, cx);
    std::vector<Pt> outline = head;
    outline.insert(outline.end(), left.rbegin(), left.rend());
    // Yellow, warming to dark red toward the edges of the face.
    outlined(cv, outline, [&](int x, int y) {
        double d = std::hypot((x + 0.5 - cx) / 1.25, y + 0.5 - 58);
        return bayer_below(x, y, std::clamp((d - 34) / 40, 0.0, 0.2)) ? cv.entry("#bf0000")
                                                                       : cv.entry("#ffff00");
    }, 1.4);

    // Stripes: the king's mark on the brow, then tapering stripes from the edges inward,
    // black with dark red between.
    cv.fill_polygon({{cx - 9, 19}, {cx + 9, 19}, {cx + 7, 22}, {cx - 7, 22}}, black);
    cv.fill_polygon({{cx - 7, 24.5}, {cx + 7, 24.5}, {cx + 6, 27}, {cx - 6, 27}}, black);
    cv.fill_polygon({{cx - 9, 30}, {cx + 9, 30}, {cx + 7, 32.5}, {cx - 7, 32.5}}, black);
    cv.fill_polygon({{cx - 1.6, 19}, {cx + 1.6, 19}, {cx + 1.2, 32}, {cx - 1.2, 32}}, black);
    for (int side : {-1, 1}) {
        auto s = [&](std::vector<Pt> pts) {
            for (Pt &p : pts)
                p.x = cx + side * (p.x - cx);
            return pts;
        };
        // Stripes stay on the fur: pixels of other colours (outline, ears) keep theirs.
        auto stripe = [&](Pt from, Pt bend, Pt to, double w, const Paint &ink) {
            cv.taper(s(bezier(from, bend, to, 12)), w * 1.7, 1.0, [&](int x, int y) {
                int now = cv.get(x, y);
                return now == cv.entry("#ffff00") || now == cv.entry("#bf0000") ? ink(x, y) : now;
            });
        };
        stripe({cx + 12, 13}, {cx + 15, 18}, {cx + 13, 26}, 3.2, black);
        stripe({cx + 19, 14}, {cx + 21, 20}, {cx + 17, 27}, 2.2, dark);
        stripe({cx + 27, 17}, {cx + 25, 24}, {cx + 19, 29}, 3.4, black);
        stripe({cx + 35, 28}, {cx + 28, 30}, {cx + 22, 34}, 2.4, dark);
        stripe({cx + 41, 40}, {cx + 32, 40}, {cx + 24, 45}, 3.6, black);
        stripe({cx + 47, 48}, {cx + 36, 47}, {cx + 26, 51}, 2.4, dark);
        stripe({cx + 44, 56}, {cx + 34, 55}, {cx + 24, 58}, 3.4, black);
        stripe({cx + 44, 62}, {cx + 34, 62}, {cx + 26, 64}, 2.2, dark);
        stripe({cx + 35, 66}, {cx + 30, 68}, {cx + 22, 68}, 3.0, black);
        stripe({cx + 28, 76}, {cx + 24, 76}, {cx + 18, 74}, 2.4, black);
    }

    // White brows and muzzle.
    for (int side : {-1, 1}) {
        cv.fill_ellipse({cx + side * 12, 33}, 7, 3, side * -0.25, white);
    }
    std::vector<Pt> muzzle = Path()
                                 .move(cx, 48)
                                 .curve(cx + 8, 46, cx + 20, 50, cx + 20, 62)
                                 .curve(cx + 20, 74, cx + 10, 82, cx, 82)
                                 .points();
    std::vector<Pt> muzzle_all = muzzle;
    std::vector<Pt> ml = mirror(muzzle, cx);
    muzzle_all.insert(muzzle_all.end(), ml.rbegin(), ml.rend());
    cv.fill_polygon(muzzle_all, white);
    // Grey fur strokes on the white chin.
    for (int i = -3; i <= 3; ++i)
        cv.stroke(bezier({cx + i * 3.5, 76}, {cx + i * 4.0, 79}, {cx + i * 4.6, 82}, 4), 0.9, grey);

    // Eyes: yellow with black slit pupils under heavy lids.
    for (int side : {-1, 1}) {
        Pt e = {cx + side * 13, 40};
        std::vector<Pt> eye = {e + Pt{-side * 6.0, 1}, e + Pt{0, -3.5}, e + Pt{side * 6.0, -1},
                               e + Pt{0, 3.5}};
        outlined(cv, Path().move(eye[0].x, eye[0].y).quad(e.x, e.y - 5, eye[2].x, eye[2].y)
                          .quad(e.x, e.y + 5, eye[0].x, eye[0].y).points(),
                 cv.ink("#ffff00"), 1.3);
        cv.fill_ellipse(e, 1.1, 3, 0, black);
        cv.stroke({e + Pt{-side * 7.0, 0}, e + Pt{-side * 10.0, 3}}, 1.2, black);
    }
    // Nose, mouth, whiskers.
    outlined(cv, {{cx - 7, 52}, {cx + 7, 52}, {cx, 60}}, red, 1.3);
    cv.fill_polygon({{cx - 5, 52.5}, {cx + 5, 52.5}, {cx + 3, 55}, {cx - 3, 55}}, dark);
    cv.line({cx, 60}, {cx, 65}, 1.3, black);
    cv.stroke(Path().move(cx, 65).curve(cx - 2, 69, cx - 8, 70, cx - 11, 67).points(), 1.3, black);
    cv.stroke(Path().move(cx, 65).curve(cx + 2, 69, cx + 8, 70, cx + 11, 67).points(), 1.3, black);
    cv.fill_ellipse({cx, 71}, 4, 2.2, 0, red);
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            cv.fill_circle({cx + side * (7.0 + i * 3), 62.0 + (i % 2) * 2}, 0.9, black);
            cv.stroke(Path().move(cx + side * 18, 62.0 + i * 3)
                          .quad(cx + side * 30, 58.0 + i * 4, cx + side * 44, 60.0 + i * 6)
                          .points(),
                      0.9, grey);
        }
    frame(cv);
    return cv;
}

// ---- seat 6: the peacock ----------------------------------------------------------------------

Canvas peacock()
{
    Canvas cv = turn_canvas(6, {"#000000", "#bf0000", "#0000bf", "#00bfbf", "#808080", "#ff0000",
                                "#00ffff", "#ffffff"});
    auto cyan = cv.ink("#00ffff"), teal = cv.ink("#00bfbf"), blue = cv.ink("#0000bf");
    auto black = cv.ink("#000000"), white = cv.ink("#ffffff"), grey = cv.ink("#808080");
    auto bronze = cv.ink("#bf0000"), red = cv.ink("#ff0000");
    const Pt base = {64, 72};

    // The fanned tail: feathers radiating from the rump, each ending in an eye.
    for (int i = 0; i <= 12; ++i) {
        double a = kPi * (1.02 + i * 0.96 / 12);
        Pt dir = {std::cos(a), std::sin(a)};
        Pt tip = base + Pt{dir.x * 58, dir.y * 66};
        cv.line(base, tip, 1.0, teal);
        std::vector<Pt> vane = {base + Pt{-dir.y, dir.x} * 1.0, tip + Pt{-dir.y, dir.x} * 6.5,
                                tip + dir * 4.0, tip - Pt{-dir.y, dir.x} * 6.5,
                                base - Pt{-dir.y, dir.x} * 1.0};
        cv.fill_polygon(vane, cyan);
        cv.stroke_closed(vane, 0.8, teal);
    }
    for (int i = 0; i <= 12; ++i) {
        double a = kPi * (1.02 + i * 0.96 / 12);
        Pt dir = {std::cos(a), std::sin(a)};
        Pt eye = base + Pt{dir.x * 54, dir.y * 61};
        cv.fill_ellipse(eye, 4.8, 3.8, a, bronze);
        cv.fill_ellipse(eye, 3.8, 3.0, a, teal);
        cv.fill_ellipse(eye + dir * 0.6, 2.2, 1.8, a, blue);
        Pt inner = base + Pt{dir.x * 36, dir.y * 40};
        if (i % 2 == 1) {
            cv.fill_ellipse(inner, 3.2, 2.4, a, teal);
            cv.fill_ellipse(inner, 1.6, 1.2, a, blue);
        }
    }

    // Body: dark blue, a pear shape with a long neck and a small crested head.
    limb(cv, {{66, 82}, {68, 86}}, 1.5, 1.5, grey, 0.6);
    limb(cv, {{60, 82}, {58, 88}}, 1.5, 1.5, grey, 0.6);
    cv.line({52, 89}, {76, 89}, 1.2, bronze);
    std::vector<Pt> body = Path()
                               .move(60, 44)
                               .curve(58, 56, 52, 62, 54, 74)
                               .curve(56, 84, 72, 84, 74, 74)
                               .curve(76, 62, 66, 56, 66, 44)
                               .points();
    outlined(cv, body, blue, 1.2);
    // The folded wing: rows of small teal feather scales.
    std::vector<Pt> wing = Path()
                               .move(64, 58)
                               .curve(72, 62, 74, 72, 70, 80)
                               .curve(66, 76, 62, 68, 64, 58)
                               .points();
    outlined(cv, wing, blue, 0.8, "#00bfbf");
    for (int row = 0; row < 4; ++row)
        cv.stroke(arc({67.5, 62.0 + row * 4.5}, 2.6, 1.8, 0.2, kPi - 0.2, 6), 0.9, teal);
    ellipse_outlined(cv, {63, 38}, 5, 6, 0, blue, 1.0);
    outlined(cv, {{58, 37}, {51, 39}, {58, 41}}, grey, 0.8);  // beak
    cv.fill_ellipse({62.5, 36.5}, 2.6, 1.6, -0.2, white);
    cv.fill_circle({62, 36.5}, 0.9, black);
    cv.set(62, 37, cv.entry("#ff0000"));
    for (int k = -1; k <= 1; ++k) {
        Pt top = {63 + k * 3.5, 24};
        cv.line({63, 32}, top, 0.8, black);
        cv.fill_circle(top, 1.4, blue);
    }
    cv.fill_circle({69, 86}, 0.9, red);
    frame(cv);
    return cv;
}

}  // namespace

Canvas make_turn_picture(int seat)
{
    switch (seat) {
    case 1: return dragon();
    case 2: return cloud();
    case 3: return orchids();
    case 4: return mantis();
    case 5: return tiger();
    default: return peacock();
    }
}
