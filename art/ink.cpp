// Outlined shapes, limbs, spirals and the canvases of marks.
#include "art/ink.h"

#include <cmath>

namespace art {

// The fill goes down first and the stroke over it, so the outline covers the fill's ragged edge.
void outlined(Canvas &cv, const std::vector<Pt> &shape, const Paint &fill, double line,
              const char *outline)
{
    cv.fill_polygon(shape, fill);
    cv.stroke_closed(shape, line, cv.ink(outline));
}

void limb(Canvas &cv, const std::vector<Pt> &points, double w0, double w1, const Paint &fill,
          double line, const char *outline)
{
    cv.taper(points, w0 + 2 * line, w1 + 2 * line, cv.ink(outline));
    cv.taper(points, w0, w1, fill);
}

void ellipse_outlined(Canvas &cv, Pt c, double rx, double ry, double angle, const Paint &fill,
                      double line, const char *outline)
{
    cv.fill_ellipse(c, rx + line, ry + line, angle, cv.ink(outline));
    cv.fill_ellipse(c, rx, ry, angle, fill);
}

Pt normal_at(const std::vector<Pt> &p, size_t i)
{
    // The direction runs from the point before to the point after, which smooths corners; at
    // either end the point itself stands in for the missing neighbour. p must not be empty.
    Pt a = p[i == 0 ? 0 : i - 1], b = p[i + 1 < p.size() ? i + 1 : i];
    Pt d = b - a;
    double len = std::hypot(d.x, d.y);
    // With y growing downwards, travel to the right (1, 0) gives (0, -1), up the picture.
    // Coinciding neighbours have no direction and get that same normal, avoiding a division by
    // zero.
    return len > 0 ? Pt{d.y / len, -d.x / len} : Pt{0, -1};
}

std::vector<Pt> spiral(Pt centre, double r0, double a0, double r1, double a1, int n)
{
    std::vector<Pt> out;
    // Both ends are included, so n steps give n + 1 points; n must be at least 1, since t divides
    // by it.
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double r = r0 + (r1 - r0) * t, a = a0 + (a1 - a0) * t;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

std::vector<Pt> join(std::vector<Pt> a, const std::vector<Pt> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Canvas mark_canvas(std::string name, const Mark &mark, std::vector<std::string> palette,
                   double scale)
{
    const Layout layout(scale);
    return Canvas(std::move(name), mark.width, mark.height, std::move(palette), kNone, scale,
                  {layout.mark_shift_x(mark), layout.mark_shift_y(mark)});
}

std::vector<Pt> resample(const std::vector<Pt> &points, double step)
{
    std::vector<Pt> out;
    if (points.empty())
        return out;
    out.push_back(points.front());
    // The length walked since the last point put out, kept across corners. With step 4 and
    // segments of 10 and 5, points fall at 4 and 8, 2 is carried, and the next lies 2 into the
    // second segment. step must be above zero, or the inner loop never ends.
    double carried = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        Pt a = points[i - 1], b = points[i];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        double at = step - carried;
        while (at <= len) {
            out.push_back(a + (b - a) * (at / len));
            at += step;
        }
        carried = len - (at - step);
    }
    // An end point within a quarter step of the last one is left out, so that no near-duplicate
    // closes the line.
    if (std::hypot(out.back().x - points.back().x, out.back().y - points.back().y) > step / 4)
        out.push_back(points.back());
    return out;
}

}  // namespace art
