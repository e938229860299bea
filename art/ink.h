// Drawing habits shared by the pictures: black-outlined shapes, and the canvas of a mark drawn
// over a cell.
#pragma once

#include "art/canvas.h"
#include "art/layout.h"

namespace art {

constexpr double kPi = 3.14159265358979323846;

// A filled shape with a black outline of the given width.
void outlined(Canvas &cv, const std::vector<Pt> &shape, const Paint &fill, double line = 1.2,
              const char *outline = "#000000");
// A tapering limb or body along points, outlined.
void limb(Canvas &cv, const std::vector<Pt> &points, double w0, double w1, const Paint &fill,
          double line = 1.2, const char *outline = "#000000");
void ellipse_outlined(Canvas &cv, Pt c, double rx, double ry, double angle, const Paint &fill,
                      double line = 1.0, const char *outline = "#000000");
// Unit normal to the left of the travel direction at point i of a polyline.
Pt normal_at(const std::vector<Pt> &p, size_t i);
// A spiral from radius r0 at angle a0 to radius r1 at angle a1 (radians) about centre.
std::vector<Pt> spiral(Pt centre, double r0, double a0, double r1, double a1, int n = 40);
// The points of a followed by those of b.
std::vector<Pt> join(std::vector<Pt> a, const std::vector<Pt> &b);
// The canvas of a mark drawn over a cell (layout.h), shifted by the fraction of a pixel its
// place in the cell was rounded, so that what it shows lands where the classic design has it.
Canvas mark_canvas(std::string name, const Mark &mark, std::vector<std::string> palette,
                   double scale);
// Points spaced evenly, step apart, along a polyline (its ends included).
std::vector<Pt> resample(const std::vector<Pt> &points, double step);

}  // namespace art
