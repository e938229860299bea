// Vector shapes sampled at device pixel centres onto a palette-indexed grid (see canvas.h).
#include "art/canvas.h"

#include "art/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace art {

namespace {

// Each rank from 0 to 15 stands once in the table, so a threshold of k/16 selects exactly k pixels
// of every aligned 4x4 tile. Changing a rank so that it repeats would break that proportion.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The point of segment ab nearest to p, and the fraction of the way from a to b it lies at.
Pt along_segment(Pt p, Pt a, Pt b, double *along)
{
    Pt d = b - a;
    double len2 = d.x * d.x + d.y * d.y;
    // A segment of no length has no direction to project on, so it answers with its start point; a
    // one-point stroke in brush() relies on this to become a round dot.
    double t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
    // Clamping makes places beyond either end measure their distance to the end point itself,
    // which gives strokes their round ends and fills the joints between segments.
    t = std::clamp(t, 0.0, 1.0);
    *along = t;
    return a + d * t;
}

}  // namespace

bool bayer_below(int x, int y, double t)
{
    // The half puts the thresholds between 1/32 and 31/32, so t = 0 selects no pixel and t = 1
    // selects all. Pixel (1, 0) has rank 8 and threshold 0.53125: it is below 0.6 but not below
    // 0.5.
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0 < t;
}

Paint solid(int entry) { return Paint(entry); }

Paint dither(int a, int b, double t)
{
    return [a, b, t](int x, int y) { return bayer_below(x, y, t) ? b : a; };
}

Canvas::Canvas(std::string name, int width, int height, std::vector<std::string> palette,
               const std::string &ground, double scale, Pt shift)
    : name_(std::move(name)), design_width_(width), design_height_(height),
      scale_(clamp_scale(scale)), shift_(shift), width_(scaled_length(width, scale_)),
      height_(scaled_length(height, scale_)), palette_(std::move(palette))
{
    // The fill waits for the body because entry() reads palette_ and, on failure, name_. Entries
    // are stored in one byte each, so a palette can hold at most 256 of them.
    pixels_.assign(static_cast<size_t>(width_) * height_, static_cast<uint8_t>(entry(ground)));
}

int Canvas::entry(const std::string &colour) const
{
    // The comparison is exact, including letter case, and the first of any duplicate entries is
    // the one found.
    for (size_t i = 0; i < palette_.size(); ++i)
        if (palette_[i] == colour)
            return static_cast<int>(i);
    std::fprintf(stderr, "art: picture %s has no colour %s\n", name_.c_str(), colour.c_str());
    std::abort();
}

int Canvas::get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, int entry)
{
    // An entry outside the palette leaves the pixel as it was, so a shading function can return -1
    // to skip a pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || entry < 0 ||
        entry >= static_cast<int>(palette_.size()))
        return;
    pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(entry);
}

bool Canvas::is(int x, int y, const std::string &colour) const
{
    // Outside the picture get() gives -1, which no entry equals, so the answer there is false. An
    // unknown colour still aborts, wherever the pixel lies.
    return get(x, y) == entry(colour);
}

void Canvas::span(int y, int x0, int x1, const Paint &paint)
{
    if (y < 0 || y >= height_)
        return;
    x0 = std::max(0, x0);
    x1 = std::min(width_ - 1, x1);
    if (x0 > x1)
        return;
    const int flat = paint.flat();
    // A flat entry outside the palette must not reach the direct fill, which checks nothing; it
    // falls through to set(), which ignores it.
    if (flat >= 0 && flat < static_cast<int>(palette_.size())) {
        uint8_t *row = &pixels_[static_cast<size_t>(y) * width_];
        std::fill(row + x0, row + x1 + 1, static_cast<uint8_t>(flat));
        return;
    }
    for (int x = x0; x <= x1; ++x)
        set(x, y, paint(x, y));
}

void Canvas::fill_rect(int x0, int y0, int x1, int y1, const Paint &paint)
{
    // The device pixels whose centres lie in the design rectangle [x0, x1 + 1) x [y0, y1 + 1).
    auto first = [](double edge) { return static_cast<int>(std::ceil(edge - 0.5)); };
    // Both edges go through the same rounding, so neighbouring rectangles meet without a gap or an
    // overlap. At scale 1.5 with no shift, design column 1 covers 1.5 to 3.0 and takes device
    // columns 1 and 2; column 2 covers 3.0 to 4.5 and takes column 3 alone.
    const int dx0 = first(x0 * scale_ + shift_.x), dx1 = first((x1 + 1) * scale_ + shift_.x) - 1;
    const int dy0 = first(y0 * scale_ + shift_.y), dy1 = first((y1 + 1) * scale_ + shift_.y) - 1;
    for (int y = std::max(0, dy0); y <= std::min(height_ - 1, dy1); ++y)
        span(y, dx0, dx1, paint);
}

void Canvas::border(const Paint &paint)
{
    // The thickness is rounded to whole device pixels and kept to at least one; a scale of 1.5
    // gives 2. The shift plays no part, since the border follows the grid's edges and not design
    // coordinates.
    const int t = std::max(1, static_cast<int>(std::lround(scale_)));
    for (int y = 0; y < height_; ++y) {
        if (y < t || y >= height_ - t) {
            span(y, 0, width_ - 1, paint);
        } else {
            span(y, 0, t - 1, paint);
            span(y, width_ - t, width_ - 1, paint);
        }
    }
}

void Canvas::fill_polygon(const std::vector<Pt> &outline, const Paint &paint)
{
    fill_polygons({outline}, paint);
}

void Canvas::fill_polygons(const std::vector<std::vector<Pt>> &design, const Paint &paint)
{
    std::vector<std::vector<Pt>> outlines;
    // With no points at all these bounds stay crossed, so the row loop below runs zero times.
    double top = 1e9, bottom = -1e9;
    for (const auto &o : design) {
        outlines.emplace_back();
        for (Pt p : o) {
            Pt d = device(p);
            outlines.back().push_back(d);
            top = std::min(top, d.y);
            bottom = std::max(bottom, d.y);
        }
    }
    int y0 = std::max(0, static_cast<int>(std::floor(top)));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<double> cross;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        // Crossings of all the outlines go into one list, which is what makes an outline inside
        // another cut a hole.
        cross.clear();
        for (const auto &o : outlines) {
            size_t n = o.size();
            for (size_t i = 0; i < n; ++i) {
                Pt a = o[i], b = o[(i + 1) % n];
                // Counting an end on the sample row as above it makes a corner shared by two edges
                // count once when the outline passes through and twice or not at all when it turns
                // back, so crossings stay paired. Horizontal edges never pass the test, which also
                // keeps the division from being by zero.
                if ((a.y <= sy) != (b.y <= sy))
                    cross.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(cross.begin(), cross.end());
        // Each pair bounds a filled stretch, and the rounding picks the pixels whose centres lie
        // within it. Crossings at 2.3 and 5.5 fill 2 to 5; crossings at 2.6 and 3.4 hold no centre
        // and give 3 to 2, which span() drops.
        for (size_t i = 0; i + 1 < cross.size(); i += 2)
            span(y, static_cast<int>(std::ceil(cross[i] - 0.5)),
                 static_cast<int>(std::floor(cross[i + 1] - 0.5)), paint);
    }
}

void Canvas::fill_ellipse(Pt design_centre, double design_rx, double design_ry, double angle,
                          const Paint &paint)
{
    const Pt centre = device(design_centre);
    const double rx = design_rx * scale_, ry = design_ry * scale_;
    // The larger radius bounds the ellipse at any angle, so the box scanned below needs no
    // trigonometry.
    double r = std::max(rx, ry);
    double c = std::cos(angle), s = std::sin(angle);
    auto inside = [&](int x, int y) {
        double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
        // The offset is turned back by the angle into the ellipse's own axes and divided by the
        // radii, which reduces the test to a unit circle.
        double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
        return u * u + v * v <= 1.0;
    };
    // Along a row, u^2 + v^2 is a quadratic a dx^2 + b dx + k in dx; the pixels more than one
    // pixel inside its roots are inside beyond any rounding and are filled as one span, the
    // others are tested one by one.
    const double a = c * c / (rx * rx) + s * s / (ry * ry);
    const int left = static_cast<int>(std::floor(centre.x - r));
    const int right = static_cast<int>(std::floor(centre.x + r));
    for (int y = static_cast<int>(std::floor(centre.y - r)); y <= centre.y + r; ++y) {
        if (y < 0 || y >= height_)
            continue;
        const double dy = y + 0.5 - centre.y;
        const double b = 2 * dy * c * s * (1 / (rx * rx) - 1 / (ry * ry));
        const double k = dy * dy * (s * s / (rx * rx) + c * c / (ry * ry));
        const double disc = b * b - 4 * a * (k - 1);
        int in0 = right + 1, in1 = right;  // the pixels sure to be inside: none yet
        if (disc > 0) {
            const double root = std::sqrt(disc);
            const double lo = centre.x + (-b - root) / (2 * a);
            const double hi = centre.x + (-b + root) / (2 * a);
            // For a circle of radius 3 centred on (5, 5), row 4 has roots near 2.04 and 7.96, so
            // pixels 4 and 5 are filled as a span while 2, 3 and 6 to 8 are tested singly.
            in0 = std::max(left, static_cast<int>(std::ceil(lo + 1)));
            in1 = std::min(right, static_cast<int>(std::floor(hi - 1)) - 1);
        }
        // Rows that miss the ellipse or cross it too narrowly have no sure pixels, so the whole
        // row is tested.
        if (in0 > in1) {
            for (int x = left; x <= right; ++x)
                if (inside(x, y))
                    set(x, y, paint(x, y));
            continue;
        }
        for (int x = left; x < in0; ++x)
            if (inside(x, y))
                set(x, y, paint(x, y));
        span(y, in0, in1, paint);
        for (int x = in1 + 1; x <= right; ++x)
            if (inside(x, y))
                set(x, y, paint(x, y));
    }
}

void Canvas::line(Pt a, Pt b, double width, const Paint &paint)
{
    taper({a, b}, width, width, paint);
}

void Canvas::stroke(const std::vector<Pt> &points, double width, const Paint &paint)
{
    taper(points, width, width, paint);
}

void Canvas::stroke_closed(std::vector<Pt> points, double width, const Paint &paint)
{
    // Repeating the first point adds the closing segment. The check is needed because front() must
    // not be called on an empty vector; brush() then returns at once.
    if (!points.empty())
        points.push_back(points.front());
    stroke(points, width, paint);
}

void Canvas::taper(const std::vector<Pt> &points, double w0, double w1, const Paint &paint)
{
    brush(points, [w0, w1](double f) { return w0 + (w1 - w0) * f; }, paint);
}

void Canvas::brush(const std::vector<Pt> &design, const std::function<double(double)> &design_width,
                   const Paint &paint)
{
    // The code below reads at.back() and computes points.size() - 1, so it needs at least one
    // point.
    if (design.empty())
        return;
    std::vector<Pt> points;
    for (Pt p : design)
        points.push_back(device(p));
    auto width = [&](double f) {
        const double w = design_width(f) * scale_;
        return scale_ < 1 ? std::max(w, 1.0) : w;
    };
    std::vector<double> at(points.size(), 0.0);  // length along the stroke, for the width
    for (size_t i = 1; i < points.size(); ++i)
        at[i] = at[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // When all points coincide the length is zero; dividing by 1 instead makes the fraction 0, so
    // the dot takes the width at the start of the stroke.
    double total = at.back() > 0 ? at.back() : 1;
    double wmax = 0;
    for (int k = 0; k <= 64; ++k)
        wmax = std::max(wmax, width(k / 64.0));
    // From here wmax is a reach measured from the centre line and no longer a width. It comes from
    // 65 samples, and the extra pixel leaves room for a width that rises slightly between them.
    wmax = wmax / 2 + 1;
    size_t segments = points.size() > 1 ? points.size() - 1 : 1;
    for (size_t i = 0; i < segments; ++i) {
        size_t j = std::min(i + 1, points.size() - 1);
        Pt a = points[i], b = points[j];
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - wmax));
        int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + wmax));
        int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - wmax));
        int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + wmax));
        // Only the pixels within wmax (half the widest width and a pixel more) of the segment
        // can be reached: the others of the box are not tested, nor measured against the width.
        const Pt d = b - a;
        const double len = std::hypot(d.x, d.y);
        // This is the segment's unit normal. A segment of no length gets a vertical one, so nx is
        // 0 and the row narrowing below is skipped.
        const double nx = len > 0 ? -d.y / len : 0, ny = len > 0 ? d.x / len : 1;
        const double reach = wmax, reach2 = reach * reach;
        for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y) {
            int from = x0, to = x1;
            if (std::abs(nx) > 1e-6) {
                // Solving the distance to the segment's infinite line for x gives the part of the
                // row within reach. At 45 degrees half is about 1.41 times the reach.
                // Near-horizontal segments keep the full box, as dividing by a tiny nx would be
                // meaningless.
                const double mid = a.x - ny * (y + 0.5 - a.y) / nx, half = reach / std::abs(nx);
                from = std::max(x0, static_cast<int>(std::floor(mid - half - 0.5)));
                to = std::min(x1, static_cast<int>(std::ceil(mid + half - 0.5)));
            }
            for (int x = std::max(0, from); x <= std::min(width_ - 1, to); ++x) {
                double t;
                const Pt p = {x + 0.5, y + 0.5};
                const Pt q = along_segment(p, a, b, &t);
                const double ex = p.x - q.x, ey = p.y - q.y, e2 = ex * ex + ey * ey;
                if (e2 > reach2)
                    continue;
                // The width is taken at the nearest point's place along the whole stroke, so a
                // taper runs on smoothly from segment to segment. Near a joint both segments may
                // paint a pixel, so a paint should depend only on the pixel's position.
                const double w = width((at[i] + (at[j] - at[i]) * t) / total) / 2;
                // The squared distance decides but within a hair of the edge, where the
                // distance itself is compared as the classic pictures were drawn.
                const double w2 = w * w;
                const bool in = e2 < w2 * (1 - 1e-9)   ? true
                                : e2 > w2 * (1 + 1e-9) ? false
                                                       : std::hypot(ex, ey) <= w;
                if (in)
                    set(x, y, paint(x, y));
            }
        }
    }
}

void Canvas::fill_bitmap(const std::vector<std::string> &rows, int left, int top,
                         const Paint &paint)
{
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (const std::string &row : rows)
        w = std::max(w, static_cast<int>(row.size()));
    // Places outside the drawing, including those past the end of a short row, count as blank, so
    // rows may differ in length and the blend can read beyond the edges.
    auto inked = [&](int i, int j) {
        const bool in = j >= 0 && j < h && i >= 0 && i < static_cast<int>(rows[j].size());
        return in && rows[j][i] == '#' ? 1.0 : 0.0;
    };
    // The box is one design pixel wider on every side, which covers all places where the blend can
    // still pick up ink.
    const Pt from = device({left - 1.0, top - 1.0}), to = device({left + w + 1.0, top + h + 1.0});
    const int y0 = std::max(0, static_cast<int>(from.y)), y1 = std::min(height_ - 1, static_cast<int>(to.y));
    const int x0 = std::max(0, static_cast<int>(from.x)), x1 = std::min(width_ - 1, static_cast<int>(to.x));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Where the pixel's centre falls among the centres of the design pixels.
            const Pt c = centre(x, y);
            // Here u and v are whole numbers at the centres of design pixels, so fx and fy weigh
            // the four surrounding ones.
            const double u = c.x - left - 0.5, v = c.y - top - 0.5;
            const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
            const double fx = u - i, fy = v - j;
            const double blend = inked(i, j) * (1 - fx) * (1 - fy) + inked(i + 1, j) * fx * (1 - fy) +
                                 inked(i, j + 1) * (1 - fx) * fy + inked(i + 1, j + 1) * fx * fy;
            // For a lone '#' at scale 3 with no shift, the middle of each side blends to 0.667 and
            // is inked, while the corners blend to 0.444 and stay blank, leaving a plus shape.
            if (blend > 0.5)
                set(x, y, paint(x, y));
        }
}

// ---- outlines ----------------------------------------------------------------------------------

std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, Pt p3, int n)
{
    std::vector<Pt> out;
    for (int i = 0; i <= n; ++i) {
        // The count n must be at least 1. The last step has t exactly 1, so the curve ends on p3
        // itself and the next curve can join it without a gap.
        double t = static_cast<double>(i) / n, u = 1 - t;
        out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                      p3 * (t * t * t));
    }
    return out;
}

std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, int n)
{
    std::vector<Pt> out;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        out.push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
    }
    return out;
}

Path &Path::move(double x, double y)
{
    // This only appends a point, just as line() does: a second move() continues the same outline
    // and does not begin another.
    points_.push_back({x, y});
    return *this;
}

Path &Path::line(double x, double y)
{
    points_.push_back({x, y});
    return *this;
}

Path &Path::curve(double x1, double y1, double x2, double y2, double x, double y)
{
    // On an empty path the first control point serves as the start, but it is not itself added to
    // the outline.
    Pt from = points_.empty() ? Pt{x1, y1} : points_.back();
    std::vector<Pt> pts = bezier(from, {x1, y1}, {x2, y2}, {x, y});
    // The curve's first point is already the last one stored, so it is left out to avoid a
    // duplicate.
    points_.insert(points_.end(), pts.begin() + 1, pts.end());
    return *this;
}

Path &Path::quad(double x1, double y1, double x, double y)
{
    Pt from = points_.empty() ? Pt{x1, y1} : points_.back();
    std::vector<Pt> pts = bezier(from, {x1, y1}, {x, y});
    points_.insert(points_.end(), pts.begin() + 1, pts.end());
    return *this;
}

std::vector<Pt> arc(Pt centre, double rx, double ry, double from, double to, int n)
{
    std::vector<Pt> out;
    for (int i = 0; i <= n; ++i) {
        // With y growing downward, rising angles run clockwise on screen, and to may be less than
        // from to run the other way. A full turn repeats its first point at the end.
        double a = from + (to - from) * i / n;
        out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return out;
}

std::vector<Pt> mirror(const std::vector<Pt> &points, double axis)
{
    std::vector<Pt> out;
    // An axis of 10 sends x = 7 to 13. The order of the points is kept, so a mirrored outline runs
    // round in the opposite direction.
    for (Pt p : points)
        out.push_back({2 * axis - p.x, p.y});
    return out;
}

}  // namespace art
