// The turn pictures of seats 4 to 6: the praying mantis, the tiger's head and the peacock.
#include "art/ink.h"
#include "art/pictures.h"
#include "art/turn_art.h"

#include <algorithm>
#include <cmath>

namespace art {

// ---- seat 4: the praying mantis ----------------------------------------------------------------

Canvas turn_mantis(double scale)
{
    Canvas cv = turn_canvas(4, {"#000000", "#bf0000", "#00bf00", "#808080", "#00ff00", "#ffff00",
                                "#ffffff"}, scale);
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
    cv.fill_rect(33, 14, 33, 14, cv.ink("#ffffff"));  // glints in the eyes
    cv.fill_rect(45, 13, 45, 13, cv.ink("#ffffff"));
    turn_frame(cv);
    return cv;
}

// ---- seat 5: the tiger's head -----------------------------------------------------------------

Canvas turn_tiger(double scale)
{
    Canvas cv = turn_canvas(5, {"#000000", "#bf0000", "#808080", "#ff0000", "#ffff00", "#ffffff"},
                            scale);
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
        const Pt at = cv.centre(x, y);
        double d = std::hypot((at.x - cx) / 1.25, at.y - 58);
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
    turn_frame(cv);
    return cv;
}

// ---- seat 6: the peacock ----------------------------------------------------------------------

Canvas turn_peacock(double scale)
{
    Canvas cv = turn_canvas(6, {"#000000", "#bf0000", "#0000bf", "#00bfbf", "#808080", "#ff0000",
                                "#00ffff", "#ffffff"}, scale);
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
    // Grey legs on a dark red branch with a few red berries.
    limb(cv, Path().move(40, 90).curve(56, 87, 72, 88, 92, 86).points(), 2.2, 1.4, bronze, 0.7);
    for (Pt berry : {Pt{84, 84}, Pt{88, 83}, Pt{86, 80}, Pt{44, 86}})
        ellipse_outlined(cv, berry, 1.5, 1.5, 0, red, 0.7);
    limb(cv, {{66, 82}, {68, 87}}, 1.5, 1.5, grey, 0.6);
    limb(cv, {{60, 82}, {59, 87.5}}, 1.5, 1.5, grey, 0.6);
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
    cv.line({59, 39.5}, {64, 40.5}, 0.9, white);  // the white stripe under the eye
    for (int k = -1; k <= 1; ++k) {
        Pt top = {63 + k * 3.5, 24};
        cv.line({63, 32}, top, 0.8, black);
        cv.fill_circle(top, 1.4, blue);
    }
    turn_frame(cv);
    return cv;
}

}  // namespace art
