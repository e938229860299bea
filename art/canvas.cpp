// Vector shapes sampled at pixel centres onto a palette-indexed grid.
#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

double distance_to_segment(Pt p, Pt a, Pt b, double *along)
{
    Pt d = b - a;
    double len2 = d.x * d.x + d.y * d.y;
    double t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (along)
        *along = t;
    Pt q = a + d * t;
    return std::hypot(p.x - q.x, p.y - q.y);
}

}  // namespace

bool bayer_below(int x, int y, double t)
{
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0 < t;
}

Paint solid(int entry)
{
    return [entry](int, int) { return entry; };
}

Paint dither(int a, int b, double t)
{
    return [a, b, t](int x, int y) { return bayer_below(x, y, t) ? b : a; };
}

Canvas::Canvas(std::string name, int width, int height, std::vector<std::string> palette,
               const std::string &ground)
    : name_(std::move(name)), width_(width), height_(height), palette_(std::move(palette))
{
    pixels_.assign(static_cast<size_t>(width_) * height_, static_cast<uint8_t>(entry(ground)));
}

int Canvas::entry(const std::string &colour) const
{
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
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || entry < 0 ||
        entry >= static_cast<int>(palette_.size()))
        return;
    pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(entry);
}

bool Canvas::is(int x, int y, const std::string &colour) const
{
    return get(x, y) == entry(colour);
}

void Canvas::fill_rect(int x0, int y0, int x1, int y1, const Paint &paint)
{
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x)
            set(x, y, paint(x, y));
}

void Canvas::fill_polygon(const std::vector<Pt> &outline, const Paint &paint)
{
    fill_polygons({outline}, paint);
}

void Canvas::fill_polygons(const std::vector<std::vector<Pt>> &outlines, const Paint &paint)
{
    double top = 1e9, bottom = -1e9;
    for (const auto &o : outlines)
        for (Pt p : o) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    int y0 = std::max(0, static_cast<int>(std::floor(top)));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<double> cross;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        cross.clear();
        for (const auto &o : outlines) {
            size_t n = o.size();
            for (size_t i = 0; i < n; ++i) {
                Pt a = o[i], b = o[(i + 1) % n];
                if ((a.y <= sy) != (b.y <= sy))
                    cross.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(cross.begin(), cross.end());
        for (size_t i = 0; i + 1 < cross.size(); i += 2) {
            int x0 = static_cast<int>(std::ceil(cross[i] - 0.5));
            int x1 = static_cast<int>(std::floor(cross[i + 1] - 0.5));
            for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x)
                set(x, y, paint(x, y));
        }
    }
}

void Canvas::fill_ellipse(Pt centre, double rx, double ry, double angle, const Paint &paint)
{
    double r = std::max(rx, ry);
    double c = std::cos(angle), s = std::sin(angle);
    for (int y = static_cast<int>(std::floor(centre.y - r)); y <= centre.y + r; ++y)
        for (int x = static_cast<int>(std::floor(centre.x - r)); x <= centre.x + r; ++x) {
            double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
            double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
            if (u * u + v * v <= 1.0)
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
    if (!points.empty())
        points.push_back(points.front());
    stroke(points, width, paint);
}

void Canvas::taper(const std::vector<Pt> &points, double w0, double w1, const Paint &paint)
{
    brush(points, [w0, w1](double f) { return w0 + (w1 - w0) * f; }, paint);
}

void Canvas::brush(const std::vector<Pt> &points, const std::function<double(double)> &width,
                   const Paint &paint)
{
    if (points.empty())
        return;
    std::vector<double> at(points.size(), 0.0);  // length along the stroke, for the width
    for (size_t i = 1; i < points.size(); ++i)
        at[i] = at[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    double total = at.back() > 0 ? at.back() : 1;
    double wmax = 0;
    for (int k = 0; k <= 64; ++k)
        wmax = std::max(wmax, width(k / 64.0));
    wmax = wmax / 2 + 1;
    size_t segments = points.size() > 1 ? points.size() - 1 : 1;
    for (size_t i = 0; i < segments; ++i) {
        size_t j = std::min(i + 1, points.size() - 1);
        Pt a = points[i], b = points[j];
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - wmax));
        int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + wmax));
        int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - wmax));
        int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + wmax));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                double t;
                double d = distance_to_segment({x + 0.5, y + 0.5}, a, b, &t);
                if (d <= width((at[i] + (at[j] - at[i]) * t) / total) / 2)
                    set(x, y, paint(x, y));
            }
    }
}

void Canvas::flood(int x, int y, const Paint &paint)
{
    int from = get(x, y);
    if (from < 0)
        return;
    std::vector<uint8_t> seen(pixels_.size(), 0);
    std::vector<std::pair<int, int>> todo = {{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (get(px, py) != from || seen[static_cast<size_t>(py) * width_ + px])
            continue;
        seen[static_cast<size_t>(py) * width_ + px] = 1;
        set(px, py, paint(px, py));
        todo.push_back({px + 1, py});
        todo.push_back({px - 1, py});
        todo.push_back({px, py + 1});
        todo.push_back({px, py - 1});
    }
}

void Canvas::blit(const Canvas &from, int x, int y, int transparent_entry)
{
    for (int j = 0; j < from.height(); ++j)
        for (int i = 0; i < from.width(); ++i) {
            int e = from.get(i, j);
            if (e != transparent_entry)
                set(x + i, y + j, entry(from.palette()[e]));
        }
}

std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, Pt p3, int n)
{
    std::vector<Pt> out;
    for (int i = 0; i <= n; ++i) {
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
    Pt from = points_.empty() ? Pt{x1, y1} : points_.back();
    std::vector<Pt> pts = bezier(from, {x1, y1}, {x2, y2}, {x, y});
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
        double a = from + (to - from) * i / n;
        out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return out;
}

std::vector<Pt> place(const std::vector<Pt> &points, Pt offset, double scale)
{
    std::vector<Pt> out;
    for (Pt p : points)
        out.push_back(p * scale + offset);
    return out;
}

std::vector<Pt> mirror(const std::vector<Pt> &points, double axis)
{
    std::vector<Pt> out;
    for (Pt p : points)
        out.push_back({2 * axis - p.x, p.y});
    return out;
}
