// The drawing surface of our picture generator: a grid of palette indices and vector shapes.
//
// Every shape is sampled at pixel centres with no anti-aliasing, so each pixel gets exactly one
// palette entry and the output never needs a colour outside the picture's palette. Shades come
// from ordered (Bayer) dithering between two palette entries. A Paint decides the entry of each
// covered pixel, so one shape can be filled flat, dithered or shaded by position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Pt {
    double x, y;
};

inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }

using Paint = std::function<int(int x, int y)>;

constexpr char kNone[] = "None";  // the transparent entry, written with symbolic name "mask"

Paint solid(int entry);
// Entry b on the fraction t (0 to 1) of the pixels, entry a on the rest, in a 4x4 Bayer order.
Paint dither(int a, int b, double t);
// True when the Bayer threshold of pixel (x, y) lies below t: the building block of shading.
bool bayer_below(int x, int y, double t);

class Canvas {
public:
    // palette: "#rrggbb" entries or kNone; every pixel starts as entry ground.
    Canvas(std::string name, int width, int height, std::vector<std::string> palette,
           const std::string &ground);

    const std::string &name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::string> &palette() const { return palette_; }

    // The index of a palette entry; aborts the generator when the picture has no such colour.
    int entry(const std::string &colour) const;
    Paint ink(const std::string &colour) const { return solid(entry(colour)); }
    Paint shade(const std::string &a, const std::string &b, double t) const
    {
        return dither(entry(a), entry(b), t);
    }

    int get(int x, int y) const;
    void set(int x, int y, int entry);
    bool is(int x, int y, const std::string &colour) const;

    // Sets every pixel (x0..x1, y0..y1 inclusive) through paint.
    void fill_rect(int x0, int y0, int x1, int y1, const Paint &paint);
    // Even-odd fill of one or more closed outlines (a second outline inside makes a hole).
    void fill_polygon(const std::vector<Pt> &outline, const Paint &paint);
    void fill_polygons(const std::vector<std::vector<Pt>> &outlines, const Paint &paint);
    // Ellipse with radii rx, ry turned by angle radians about its centre.
    void fill_ellipse(Pt centre, double rx, double ry, double angle, const Paint &paint);
    void fill_circle(Pt centre, double r, const Paint &paint) { fill_ellipse(centre, r, r, 0, paint); }
    // A line of the given width with round ends: every pixel centre within width / 2.
    void line(Pt a, Pt b, double width, const Paint &paint);
    void stroke(const std::vector<Pt> &points, double width, const Paint &paint);
    void stroke_closed(std::vector<Pt> points, double width, const Paint &paint);
    // A stroke whose width goes from w0 at the first point to w1 at the last.
    void taper(const std::vector<Pt> &points, double w0, double w1, const Paint &paint);
    // A stroke whose width at each place is width(f), f the fraction of its length (0 to 1).
    void brush(const std::vector<Pt> &points, const std::function<double(double)> &width,
               const Paint &paint);
    // Replaces every pixel of entry from (4-connected region at x, y) by paint.
    void flood(int x, int y, const Paint &paint);
    // Copies the opaque pixels of another canvas with the same palette to (x, y).
    void blit(const Canvas &from, int x, int y, int transparent_entry);

private:
    std::string name_;
    int width_, height_;
    std::vector<std::string> palette_;
    std::vector<uint8_t> pixels_;
};

// Points along a cubic Bezier curve from p0 to p3, n + 1 of them, ends included.
std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, Pt p3, int n = 24);
// Points along a quadratic Bezier curve.
std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, int n = 16);

// An outline built from lines and curves, flattened to points as it grows.
class Path {
public:
    Path &move(double x, double y);
    Path &line(double x, double y);
    Path &curve(double x1, double y1, double x2, double y2, double x, double y);
    Path &quad(double x1, double y1, double x, double y);
    std::vector<Pt> points() const { return points_; }  // a copy: paths are mostly temporaries

private:
    std::vector<Pt> points_;
};

// Points on an ellipse outline (for strokes around ellipses and arcs), angles in radians.
std::vector<Pt> arc(Pt centre, double rx, double ry, double from, double to, int n = 32);
// Moves and scales points: p * scale + offset.
std::vector<Pt> place(const std::vector<Pt> &points, Pt offset, double scale = 1.0);
// Mirrors points about the vertical line x = axis.
std::vector<Pt> mirror(const std::vector<Pt> &points, double axis);
