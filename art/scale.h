// The scales the pictures are drawn at, and how a length of the classic board grows with one.
//
// Scale 1 is the classic board of 724 x 746 pixels; every picture and every place on the board
// is designed in those pixels and multiplied by the scale.
#pragma once

#include <algorithm>
#include <cmath>

namespace art {

constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 4.0;

// A scale asked for (from an option, a resource, a window size) brought into the range drawn;
// anything not a number gives the classic size.
inline double clamp_scale(double scale)
{
    return scale == scale ? std::clamp(scale, kMinScale, kMaxScale) : 1.0;
}

// The device pixels a length of the classic board covers: a length that comes out whole
// stays whole even when the product is a hair above it (40 x 1.1 is 44.000000000000007).
inline int scaled_length(int length, double scale)
{
    return static_cast<int>(std::ceil(length * scale - 1e-9));
}

// A classic coordinate at the scale, to the nearest device pixel (halves away from zero).
inline int scaled_offset(int offset, double scale)
{
    return static_cast<int>(std::lround(offset * scale));
}

}  // namespace art
