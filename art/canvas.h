// The drawing surface of the pictures: a grid of palette indices and vector shapes, at a scale.
//
// A picture is designed in the pixels of the classic board; a Canvas draws it at any scale,
// every shape given in design coordinates and sampled at the centres of the device pixels, with
// no anti-aliasing, so each pixel gets exactly one palette entry and the output never needs a
// colour outside the picture's palette. Shades come from ordered (Bayer) dithering between two
// palette entries, at device pixels, so a larger scale shades more finely. A Paint decides the
// entry of each covered pixel, so one shape can be filled flat, dithered or shaded by position.
//
// At scale 1 a design point is a device point and every sample is the one the classic pictures
// were drawn from: the same arithmetic, so the same pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace art {

struct Pt {
    double x, y;
};

inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }

// The entry a covered device pixel (x, y) gets: one entry, or a function of the pixel.
class Paint {
public:
    Paint(int entry) : entry_(entry) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<int, F, int, int>>>
    Paint(F shade) : entry_(-1), shade_(std::move(shade))
    {
    }
    int operator()(int x, int y) const { return shade_ ? shade_(x, y) : entry_; }
    // The entry of a flat paint, or -1 when it depends on the pixel.
    int flat() const { return shade_ ? -1 : entry_; }

private:
    int entry_;
    std::function<int(int, int)> shade_;
};

constexpr char kNone[] = "None";  // the transparent entry, written with symbolic name "mask"

Paint solid(int entry);
// Entry b on the fraction t (0 to 1) of the pixels, entry a on the rest, in a 4x4 Bayer order.
Paint dither(int a, int b, double t);
// True when the Bayer threshold of device pixel (x, y) lies below t: the building block of
// shading.
bool bayer_below(int x, int y, double t);

class Canvas {
public:
    // A picture designed width x height pixels; palette: "#rrggbb" entries or kNone; every
    // pixel starts as entry ground. At scale, a design point p lands on device point
    // p * scale + shift; the picture is scaled_length(width, scale) device pixels wide.
    Canvas(std::string name, int width, int height, std::vector<std::string> palette,
           const std::string &ground, double scale = 1.0, Pt shift = {0, 0});

    const std::string &name() const { return name_; }
    int width() const { return width_; }  // in device pixels, as are height() and get()
    int height() const { return height_; }
    int design_width() const { return design_width_; }
    int design_height() const { return design_height_; }
    double scale() const { return scale_; }
    const std::vector<std::string> &palette() const { return palette_; }
    // The design point at the centre of device pixel (x, y): what shading by position reads.
    Pt centre(int x, int y) const
    {
        return {(x + 0.5 - shift_.x) / scale_, (y + 0.5 - shift_.y) / scale_};
    }

    // The index of a palette entry; aborts when the picture has no such colour (a fault of
    // the drawing code, never of input).
    int entry(const std::string &colour) const;
    Paint ink(const std::string &colour) const { return solid(entry(colour)); }
    Paint shade(const std::string &a, const std::string &b, double t) const
    {
        return dither(entry(a), entry(b), t);
    }

    // Device pixels: -1 outside the picture; set() ignores what falls outside.
    int get(int x, int y) const;
    void set(int x, int y, int entry);
    bool is(int x, int y, const std::string &colour) const;
    // Every pixel's entry, rows top to bottom.
    const std::vector<uint8_t> &pixels() const { return pixels_; }

    // Every design pixel x0..x1, y0..y1 (inclusive).
    void fill_rect(int x0, int y0, int x1, int y1, const Paint &paint);
    // Even-odd fill of one or more closed outlines (a second outline inside makes a hole).
    void fill_polygon(const std::vector<Pt> &outline, const Paint &paint);
    void fill_polygons(const std::vector<std::vector<Pt>> &outlines, const Paint &paint);
    // Ellipse with radii rx, ry turned by angle radians about its centre.
    void fill_ellipse(Pt centre, double rx, double ry, double angle, const Paint &paint);
    void fill_circle(Pt centre, double r, const Paint &paint) { fill_ellipse(centre, r, r, 0, paint); }
    // A line of the given width with round ends: every pixel centre within width / 2. Below
    // scale 1 a line is never thinner than one device pixel, so that thin outlines stay whole
    // (a thinner line between two rows of pixel centres would touch neither).
    void line(Pt a, Pt b, double width, const Paint &paint);
    void stroke(const std::vector<Pt> &points, double width, const Paint &paint);
    void stroke_closed(std::vector<Pt> points, double width, const Paint &paint);
    // A stroke whose width goes from w0 at the first point to w1 at the last.
    void taper(const std::vector<Pt> &points, double w0, double w1, const Paint &paint);
    // A stroke whose width at each place is width(f), f the fraction of its length (0 to 1).
    void brush(const std::vector<Pt> &points, const std::function<double(double)> &width,
               const Paint &paint);
    // A pixel drawing: rows of '#' (inked) and '.' with its top-left design pixel at (left,
    // top). Its outline is where the bilinear blend of the inked design pixels crosses one
    // half, so that at scale 1 exactly the '#' pixels are inked and at other scales the shape
    // is drawn at that resolution, its corners rounded, rather than enlarged in blocks.
    void fill_bitmap(const std::vector<std::string> &rows, int left, int top, const Paint &paint);
    // A one-pixel border along the picture's edges, whole device pixels at any scale.
    void border(const Paint &paint);

private:
    Pt device(Pt p) const { return {p.x * scale_ + shift_.x, p.y * scale_ + shift_.y}; }
    // Device pixels x0..x1 of row y (clipped) through paint.
    void span(int y, int x0, int x1, const Paint &paint);

    std::string name_;
    int design_width_, design_height_;
    double scale_;
    Pt shift_;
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
// Mirrors points about the vertical line x = axis.
std::vector<Pt> mirror(const std::vector<Pt> &points, double axis);

}  // namespace art
