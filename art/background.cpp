// The board: cyan field, dark-cyan disc, the star with its lattice and holes, and the corners.
//
// Start at make_background(); each corner decoration has its own function below it. The star
// and its holes are placed by the layout at the canvas's scale, so that each hole lies where
// the view puts its cell's pieces; everything else is designed at the classic size.
#include "art/ink.h"
#include "art/pictures.h"

#include "rules/rules.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// The centre of a hole's disc in design coordinates: the middle of columns 7..29 and rows
// 7..28 of its cell's square, as the layout places that square at the canvas's scale.
Pt hole_centre(const Canvas &cv, int column, int row)
{
    const Layout layout(cv.scale());
    return {layout.hole_x(column) / cv.scale(), layout.hole_y(row) / cv.scale()};
}

// The outline grown by d on every side, round at its points and mitred in its inner corners;
// the outline runs clockwise on screen.
std::vector<Pt> grown_outline(const std::vector<Pt> &outline, double d)
{
    auto normal = [](Pt a, Pt b) {
        Pt e = b - a;
        double len = std::hypot(e.x, e.y);
        return Pt{e.y / len, -e.x / len};  // points outward on a clockwise outline
    };
    size_t n = outline.size();
    std::vector<Pt> out;
    for (size_t i = 0; i < n; ++i) {
        Pt prev = outline[(i + n - 1) % n], at = outline[i], next = outline[(i + 1) % n];
        Pt n1 = normal(prev, at), n2 = normal(at, next);
        double turn = (at - prev).x * (next - at).y - (at - prev).y * (next - at).x;
        if (turn > 0) {  // a point of the star: go round it
            double a1 = std::atan2(n1.y, n1.x), a2 = std::atan2(n2.y, n2.x);
            if (a2 < a1)
                a2 += 2 * kPi;
            std::vector<Pt> round = arc(at, d, d, a1, a2, 16);
            out.insert(out.end(), round.begin(), round.end());
        } else {
            out.push_back(at + (n1 + n2) * (d / (1 + n1.x * n2.x + n1.y * n2.y)));
        }
    }
    return out;
}

// The star through the outer holes, clockwise from the top point.
std::vector<Pt> star_outline(const Canvas &cv)
{
    const int corners[12][2] = {{12, 0}, {16, 4}, {24, 4}, {20, 8}, {24, 12}, {16, 12},
                                {12, 16}, {8, 12}, {0, 12}, {4, 8}, {0, 4}, {8, 4}};
    std::vector<Pt> out;
    for (const auto &c : corners)
        out.push_back(hole_centre(cv, c[0], c[1]));
    return out;
}

void draw_star(Canvas &cv)
{
    std::vector<Pt> star = star_outline(cv);
    cv.fill_polygon(grown_outline(star, 19), cv.ink("#000000"));
    cv.fill_polygon(grown_outline(star, 16), cv.ink("#00bf00"));
    // A bright bevel just inside the rim where it faces the light (the upper left).
    std::vector<Pt> bevel = grown_outline(star, 14);
    for (size_t i = 0; i < bevel.size(); ++i) {
        Pt a = bevel[i], b = bevel[(i + 1) % bevel.size()];
        Pt outward = {b.y - a.y, a.x - b.x};
        if (outward.x + outward.y < 0)
            cv.line(a, b, 2.0, cv.ink("#00ff00"));
    }
    // The lattice: a line from every hole to its neighbours to the right and below.
    const int steps[3][2] = {{2, 0}, {1, 1}, {-1, 1}};
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            if (!rules::is_hole(x, y))
                continue;
            for (const auto &s : steps)
                if (rules::in_grid(x + s[0], y + s[1]) && rules::is_hole(x + s[0], y + s[1]))
                    cv.line(hole_centre(cv, x, y), hole_centre(cv, x + s[0], y + s[1]), 3.0,
                            cv.ink("#000000"));
        }
}

void draw_holes(Canvas &cv)
{
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            if (!rules::is_hole(x, y))
                continue;
            Pt c = hole_centre(cv, x, y);
            const double rx = (kHoleRight - kHoleLeft + 1) / 2.0;
            const double ry = (kHoleBottom - kHoleTop + 1) / 2.0;
            cv.fill_ellipse(c, rx + 1.5, ry + 1.5, 0, cv.ink("#000000"));
            cv.fill_ellipse(c, rx, ry, 0, cv.ink("#808080"));
        }
}

// ---- corner decorations ------------------------------------------------------------------------

// A flaming sun: red disc, a yellow spiral inside, swirling red and yellow flames around.
void draw_sun(Canvas &cv)
{
    const Pt c = {76, 74};
    const int flames = 14;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = pass; i < flames; i += 2) {
            double a = i * 2 * kPi / flames;
            double reach = pass == 0 ? 72 : 56;
            auto at = [&](double r, double da) {
                return c + Pt{std::cos(a + da), std::sin(a + da)} * r;
            };
            // Each tongue flickers: its edges bend one way near the disc, the other way
            // toward the tip.
            std::vector<Pt> tongue = join(bezier(at(30, -0.24), at(reach * 0.6, -0.3),
                                                 at(reach * 0.8, 0.05), at(reach, 0.3)),
                                          bezier(at(reach, 0.3), at(reach * 0.72, 0.24),
                                                 at(reach * 0.55, 0.02), at(30, 0.26)));
            outlined(cv, tongue, cv.ink(pass == 0 ? "#ffff00" : "#ff0000"), 1.3, "#bf0000");
        }
    cv.fill_circle(c, 36, cv.ink("#bf0000"));
    cv.fill_circle(c, 34, cv.ink("#ff0000"));
    cv.taper(spiral(c, 2, 0, 27, 4.2 * kPi, 90), 1.5, 5.5, cv.ink("#ffff00"));
    cv.stroke(arc(c, 29.5, 29.5, 3.4, 4.4, 14), 2.0, cv.ink("#ffffff"));
}

// A flame that curls into a spiral at one end: thin at the spiral's heart, widest where it
// leaves the spiral, then a tail tapering to a point.
void swirl(Canvas &cv, Pt centre, double r, double turns, double tail_angle, double length,
           const char *fill, const char *line)
{
    double start = tail_angle + kPi / 2 - turns * 2 * kPi;  // the curl ends heading tail_angle
    std::vector<Pt> pts = spiral(centre, 1.0, start, r, tail_angle + kPi / 2, 60);
    Pt exit = pts.back(), heading = {std::cos(tail_angle), std::sin(tail_angle)};
    Pt bend = {std::cos(tail_angle + 1.2), std::sin(tail_angle + 1.2)};
    std::vector<Pt> tail = bezier(exit, exit + heading * (length * 0.5),
                                  exit + heading * (length * 0.8) + bend * (length * 0.2),
                                  exit + heading * length + bend * (length * 0.35), 24);
    pts.insert(pts.end(), tail.begin() + 1, tail.end());
    double peak = 0.55;  // where the spiral turns into the tail, as a fraction of the length
    double w = r * 0.55;
    auto width = [&](double f) {
        return f < peak ? 1.5 + (w - 1.5) * f / peak : 1.0 + (w - 1.0) * (1 - f) / (1 - peak);
    };
    cv.brush(pts, [&](double f) { return width(f) + 2.6; }, cv.ink(line));
    cv.brush(pts, width, cv.ink(fill));
}

// Red and green flame swirls at the top right; the turn picture covers their middle, so the
// curls sit around its left and lower edges and the tails reach out under it.
void draw_flames(Canvas &cv)
{
    const char *red = "#ff0000", *dark_red = "#bf0000", *green = "#00ff00", *dark_green = "#00bf00";
    swirl(cv, {620, 60}, 30, 1.4, -0.9, 70, green, dark_green);  // behind the picture
    swirl(cv, {676, 70}, 26, 1.4, -2.2, 60, red, dark_red);
    swirl(cv, {566, 40}, 20, 1.5, -1.2, 50, red, dark_red);
    swirl(cv, {556, 96}, 16, 1.5, -1.6, 44, green, dark_green);
    swirl(cv, {600, 136}, 19, 1.6, -1.0, 60, red, dark_red);
    swirl(cv, {662, 134}, 14, 1.5, -1.3, 50, green, dark_green);
    swirl(cv, {708, 126}, 11, 1.4, -1.7, 36, red, dark_red);
    swirl(cv, {640, 8}, 7, 1.2, -0.2, 50, green, dark_green);
}

// A curved green pea pod, split open along its inner side to show a row of red seeds.
void draw_pod(Canvas &cv)
{
    std::vector<Pt> outer = Path()
                                .move(22, 604)
                                .curve(18, 690, 96, 744, 214, 724)
                                .curve(150, 716, 70, 690, 40, 610)
                                .points();
    outlined(cv, outer, cv.ink("#00bf00"), 1.6);
    cv.taper(Path().move(26, 618).curve(28, 684, 92, 732, 196, 726).points(), 2, 5,
             cv.ink("#00ff00"));
    std::vector<Pt> slit = Path()
                               .move(38, 630)
                               .curve(52, 680, 110, 716, 190, 722)
                               .curve(120, 700, 70, 676, 38, 630)
                               .points();
    outlined(cv, slit, cv.ink("#000000"), 1.0);
    std::vector<Pt> seam = bezier({38, 632}, {54, 682}, {110, 712}, {190, 722}, 8);
    for (size_t i = 1; i + 1 < seam.size(); ++i) {
        Pt s = seam[i] + Pt{0, -4};
        cv.fill_circle(s, 8, cv.ink("#bf0000"));
        cv.fill_circle(s + Pt{-1, -1}, 6.5, [&](int x, int y) {
            const Pt at = cv.centre(x, y) - Pt{0.5, 0.5};  // the pixel's corner
            double t = ((at.x - s.x) + (at.y - s.y)) / 12.0 + 0.3;
            return bayer_below(x, y, t) ? cv.entry("#bf0000") : cv.entry("#ff0000");
        });
        cv.fill_circle(s + Pt{-3, -3}, 1.5, cv.ink("#ffffff"));
    }
    // The stalk and a curling tendril.
    limb(cv, Path().move(30, 606).curve(28, 592, 36, 584, 46, 582).points(), 4, 3,
         cv.ink("#00bf00"), 1.2);
    cv.stroke(spiral({64, 586}, 12, kPi, 2, 3.2 * kPi, 50), 2, cv.ink("#00bf00"));
    std::vector<Pt> leaf = Path()
                               .move(44, 582)
                               .curve(60, 560, 90, 566, 104, 574)
                               .curve(86, 590, 60, 592, 44, 582)
                               .points();
    outlined(cv, leaf, cv.ink("#00ff00"), 1.3);
    cv.stroke(bezier({46, 582}, {70, 574}, {100, 574}, 10), 1.0, cv.ink("#00bf00"));
}

// A green dragon's head at the bottom right, looking up at the board: red mane, red eye, red
// tongue, yellow horns, white fangs.
void draw_dragon_head(Canvas &cv)
{
    auto green = cv.ink("#00bf00"), light = cv.ink("#00ff00"), red = cv.ink("#ff0000");
    auto dark = cv.ink("#bf0000"), black = cv.ink("#000000"), white = cv.ink("#ffffff");
    auto yellow = cv.ink("#ffff00");
    // Mane: red flame tongues streaming up and back behind the head.
    const Pt c = {712, 716};
    for (int i = 0; i < 8; ++i) {
        double a = kPi * (1.12 + i * 0.1);
        auto at = [&](double r, double da) {
            return c + Pt{std::cos(a + da), std::sin(a + da)} * r;
        };
        double reach = i % 2 ? 118 : 100;
        std::vector<Pt> tongue = join(bezier(at(50, -0.14), at(reach * 0.8, -0.12), at(reach, 0.26)),
                                      bezier(at(reach, 0.26), at(reach * 0.7, 0.12), at(50, 0.1)));
        outlined(cv, tongue, i % 2 ? red : cv.ink("#ffff00"), 1.3, "#bf0000");
    }
    // Horns sweeping back.
    limb(cv, Path().move(664, 652).curve(672, 626, 690, 612, 716, 606).points(), 7, 2, yellow, 1.2);
    limb(cv, Path().move(680, 660).curve(690, 640, 704, 630, 722, 628).points(), 6, 2, yellow, 1.2);
    // The head: long snout to the left, jaw open.
    std::vector<Pt> upper = Path()
                                .move(724, 690)
                                .line(700, 650)
                                .curve(680, 640, 656, 640, 640, 654)
                                .curve(620, 656, 596, 660, 584, 672)
                                .curve(578, 680, 582, 690, 592, 690)
                                .line(646, 688)
                                .line(700, 712)
                                .line(724, 716)
                                .points();
    std::vector<Pt> lower = Path()
                                .move(648, 694)
                                .line(600, 704)
                                .curve(592, 712, 598, 722, 610, 720)
                                .curve(640, 720, 670, 722, 700, 730)
                                .line(724, 746)
                                .line(724, 712)
                                .points();
    outlined(cv, {{592, 690}, {646, 688}, {690, 712}, {650, 706}, {604, 704}}, dark, 1.0);
    // The forked tongue, out between the jaws.
    limb(cv, Path().move(636, 698).curve(612, 698, 592, 698, 580, 712).points(), 4, 2.4, red, 1.0);
    cv.stroke({{581, 711}, {574, 708}}, 1.8, dark);
    cv.stroke({{581, 711}, {576, 717}}, 1.8, dark);
    outlined(cv, lower, green, 1.6);
    outlined(cv, upper, green, 1.6);
    for (int i = 0; i < 4; ++i) {
        double x = 598 + i * 11;
        cv.fill_polygon({{x, 689.5}, {x + 4, 689.5}, {x + 2, 696}}, white);
        cv.fill_polygon({{x + 4, 704.5}, {x + 8, 704.5}, {x + 6, 698}}, white);
    }
    // Light along the snout, scales on the cheek.
    cv.taper(Path().move(596, 666).curve(616, 656, 640, 652, 660, 648).points(), 2, 4, light);
    for (int i = 0; i < 4; ++i)
        cv.stroke(arc({670.0 + i * 12, 682.0 + i * 4}, 5, 5, 0, kPi, 8), 1.2, black);
    // Eye and brow, nostril, whiskers.
    ellipse_outlined(cv, {658, 660}, 7, 5, -0.2, white, 1.3);
    cv.fill_circle({656, 660}, 3.5, red);
    cv.fill_circle({655.5, 660}, 1.5, black);
    cv.taper(Path().move(646, 652).curve(656, 644, 668, 646, 676, 652).points(), 3, 5, red);
    // A red nostril on the snout.
    cv.fill_ellipse({592, 674}, 3.2, 2.4, 0.4, red);
    cv.fill_ellipse({591.5, 674.5}, 1.5, 1.1, 0.4, black);
    // Long red whiskers streaming from the nose, and a forked tongue.
    limb(cv, Path().move(586, 664).curve(566, 646, 560, 676, 546, 660).curve(538, 650, 544, 640, 552, 644).points(),
         3.5, 1.2, red, 1.0);
    limb(cv, Path().move(586, 678).curve(568, 692, 574, 718, 556, 722).curve(546, 724, 544, 716, 550, 712).points(),
         3.5, 1.2, red, 1.0);

}

// White-crested waves breaking outward all round the disc's rim, as large as the field
// outside the disc leaves room for. u runs along the rim, v outward.
void crest(Canvas &cv, Pt base, Pt u, Pt v, double s)
{
    auto at = [&](double a, double b) { return base + u * (a * s) + v * (b * s); };
    auto through = [&](std::vector<Pt> local) {
        std::vector<Pt> out;
        for (Pt p : local)
            out.push_back(at(p.x, p.y));
        return out;
    };
    std::vector<Pt> body = through(Path()
                                       .move(-1.4, -0.4)
                                       .curve(-0.9, 0.1, -0.5, 1.0, 0.3, 1.05)
                                       .curve(0.9, 1.05, 1.05, 0.6, 0.75, 0.45)
                                       .curve(0.95, 0.2, 1.2, 0, 1.5, -0.4)
                                       .points());
    cv.fill_polygon(body, cv.ink("#00bfbf"));
    std::vector<Pt> line = through(Path()
                                       .move(-1.4, -0.1)
                                       .curve(-0.9, 0.25, -0.5, 1.0, 0.3, 1.05)
                                       .curve(0.9, 1.05, 1.05, 0.6, 0.75, 0.45)
                                       .curve(0.6, 0.4, 0.45, 0.55, 0.55, 0.7)
                                       .points());
    double w = std::max(1.6, s * 0.26);
    // Thin at the trough, full over the crest and into the curl.
    cv.brush(line, [w](double f) { return 1.0 + (w - 1.0) * std::sin(kPi / 2 * std::min(f * 1.3, 1.0)); },
             cv.ink("#ffffff"));
    cv.fill_circle(at(1.35, 0.55), std::max(0.9, s * 0.11), cv.ink("#ffffff"));
    cv.fill_circle(at(1.7, 0.2), std::max(0.7, s * 0.08), cv.ink("#ffffff"));
}

void draw_waves(Canvas &cv, Pt centre, double radius)
{
    // Room outside the rim, out to the picture's edge, along the outward normal.
    auto room = [&](double a) {
        Pt v = {std::cos(a), std::sin(a)};
        double d = 0;
        for (Pt p = centre + v * radius; p.x >= 0 && p.y >= 0 && p.x < cv.design_width() &&
                    p.y < cv.design_height();
             p = p + v)
            d += 1;
        return d;
    };
    for (double a = 0; a < 2 * kPi;) {
        double s = std::min(13.0, room(a) * 0.55);
        if (s < 5) {
            a += 0.01;
            continue;
        }
        Pt v = {std::cos(a), std::sin(a)}, u = {-std::sin(a), std::cos(a)};
        crest(cv, centre + v * radius, u, v, s);
        a += s * 3.0 / radius;
    }
}

}  // namespace

Canvas make_background(double scale)
{
    Canvas cv("background_xpm", kBoardWidth, kBoardHeight,
              {"#000000", "#bf0000", "#00bf00", "#00bfbf", "#808080", "#ff0000", "#00ff00",
               "#ffff00", "#00ffff", "#ffffff"},
              "#00ffff", scale);
    const Pt centre = {361, 372};
    const double radius = 346;
    cv.fill_circle(centre, radius, cv.ink("#00bfbf"));
    draw_waves(cv, centre, radius);
    draw_sun(cv);
    draw_flames(cv);
    draw_pod(cv);
    draw_dragon_head(cv);
    draw_star(cv);
    draw_holes(cv);
    return cv;
}

}  // namespace art
