// The board: cyan field, dark-cyan disc, the star with its lattice and holes, and the corners.
//
// Start at make_background(); each corner decoration has its own function below it.
#include "pictures.h"

#include "rules.h"

#include <cmath>

int cell_origin_x(int column) { return static_cast<int>(column * 22.5 + 72); }
int cell_origin_y(int row) { return static_cast<int>(row * 39.5 + 35); }

namespace {

constexpr double kPi = 3.14159265358979323846;

// The centre of a hole's disc: the middle of columns 7..29 and rows 7..28 of its square.
Pt hole_centre(int column, int row)
{
    return {cell_origin_x(column) + (kHoleLeft + kHoleRight + 1) / 2.0,
            cell_origin_y(row) + (kHoleTop + kHoleBottom + 1) / 2.0};
}

// Moves every edge of an outline that runs clockwise on screen inward by d (negative d: outward).
std::vector<Pt> offset_outline(const std::vector<Pt> &outline, double d)
{
    size_t n = outline.size();
    std::vector<Pt> out;
    for (size_t i = 0; i < n; ++i) {
        Pt prev = outline[(i + n - 1) % n], at = outline[i], next = outline[(i + 1) % n];
        auto normal = [](Pt a, Pt b) {
            Pt e = b - a;
            double len = std::hypot(e.x, e.y);
            return Pt{-e.y / len, e.x / len};  // points inward on a clockwise outline
        };
        Pt n1 = normal(prev, at), n2 = normal(at, next);
        Pt bis = n1 + n2;
        double k = d / (1 + n1.x * n2.x + n1.y * n2.y);
        out.push_back(at + bis * k);
    }
    return out;
}

// The star through the outer holes, clockwise from the top point.
std::vector<Pt> star_outline()
{
    const int corners[12][2] = {{12, 0}, {16, 4}, {24, 4}, {20, 8}, {24, 12}, {16, 12},
                                {12, 16}, {8, 12}, {0, 12}, {4, 8}, {0, 4}, {8, 4}};
    std::vector<Pt> out;
    for (const auto &c : corners)
        out.push_back(hole_centre(c[0], c[1]));
    return out;
}

void draw_star(Canvas &cv)
{
    std::vector<Pt> star = star_outline();
    cv.fill_polygon(offset_outline(star, -29), cv.ink("#000000"));
    cv.fill_polygon(offset_outline(star, -25), cv.ink("#00bf00"));
    // The lattice: a line from every hole to its neighbours to the right and below.
    const int steps[3][2] = {{2, 0}, {1, 1}, {-1, 1}};
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            if (!is_hole(x, y))
                continue;
            for (const auto &s : steps)
                if (in_grid(x + s[0], y + s[1]) && is_hole(x + s[0], y + s[1]))
                    cv.line(hole_centre(x, y), hole_centre(x + s[0], y + s[1]), 3.0,
                            cv.ink("#000000"));
        }
}

void draw_holes(Canvas &cv)
{
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            if (!is_hole(x, y))
                continue;
            Pt c = hole_centre(x, y);
            const double rx = (kHoleRight - kHoleLeft + 1) / 2.0;
            const double ry = (kHoleBottom - kHoleTop + 1) / 2.0;
            cv.fill_ellipse(c, rx + 1.5, ry + 1.5, 0, cv.ink("#000000"));
            cv.fill_ellipse(c, rx, ry, 0, cv.ink("#808080"));
        }
}

// ---- corner decorations ------------------------------------------------------------------------

void draw_sun(Canvas &cv)
{
    Pt c = {78, 78};
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        Pt tip = c + Pt{std::cos(a), std::sin(a)} * 66;
        Pt l = c + Pt{std::cos(a - 0.26), std::sin(a - 0.26)} * 34;
        Pt r = c + Pt{std::cos(a + 0.26), std::sin(a + 0.26)} * 34;
        cv.fill_polygon({l, tip, r}, cv.ink("#ffff00"));
    }
    cv.fill_circle(c, 38, cv.ink("#bf0000"));
    cv.fill_circle(c, 35, cv.ink("#ff0000"));
}

void draw_flames(Canvas &cv)
{
    Pt c = {651, 70};
    for (int i = 0; i < 5; ++i) {
        double a = kPi * (0.5 + i * 0.3);
        cv.stroke(arc(c, 70 - i * 9, 60 - i * 8, a, a + 2.4, 30), 7,
                  cv.ink(i % 2 ? "#00bf00" : "#ff0000"));
    }
}

void draw_pod(Canvas &cv)
{
    Path pod;
    pod.move(20, 620).curve(40, 720, 140, 740, 170, 700).curve(120, 705, 60, 680, 20, 620);
    cv.fill_polygon(pod.points(), cv.ink("#00bf00"));
    cv.stroke_closed(pod.points(), 2, cv.ink("#000000"));
    for (int i = 0; i < 5; ++i)
        cv.fill_circle({45.0 + i * 24, 660.0 + i * 9}, 6, cv.ink("#ff0000"));
}

void draw_dragon_head(Canvas &cv)
{
    Path head;
    head.move(700, 620).curve(640, 600, 590, 650, 570, 700).line(620, 700).curve(650, 690, 680, 720, 710, 730);
    cv.fill_polygon(head.points(), cv.ink("#00bf00"));
    cv.stroke_closed(head.points(), 2, cv.ink("#000000"));
    cv.fill_circle({640, 650}, 6, cv.ink("#ff0000"));
}

void draw_waves(Canvas &cv)
{
    for (int i = 0; i < 16; ++i) {
        double x = 200 + i * 22;
        cv.stroke(arc({x, 742}, 9, 7, kPi, 2 * kPi, 10), 2, cv.ink("#ffffff"));
    }
}

}  // namespace

Canvas make_background()
{
    Canvas cv("background_xpm", kBackgroundWidth, kBackgroundHeight,
              {"#000000", "#bf0000", "#00bf00", "#00bfbf", "#808080", "#ff0000", "#00ff00",
               "#ffff00", "#00ffff", "#ffffff"},
              "#00ffff");
    draw_waves(cv);
    cv.fill_circle({361.5, 371.0}, 352, cv.ink("#00bfbf"));
    draw_sun(cv);
    draw_flames(cv);
    draw_pod(cv);
    draw_dragon_head(cv);
    draw_star(cv);
    draw_holes(cv);
    return cv;
}
