// The board's geometry at a scale (see layout.h).
#include "art/layout.h"

namespace art {

namespace {

// Truncated toward zero as the classic geometry is; a product that should be whole but came
// out a hair short of it (or, below zero, a hair over) is not dropped to the next pixel.
int truncate(double v) { return static_cast<int>(v >= 0 ? v + 1e-9 : v - 1e-9); }

}  // namespace

Layout::Layout(double scale) : scale_(clamp_scale(scale)) {}

int Layout::column_x(int column) const
{
    return truncate((column * kColumnPitch + kOriginX) * scale_);
}

int Layout::row_y(int row) const { return truncate((row * kRowPitch + kOriginY) * scale_); }

Rect Layout::cell(int column, int row) const
{
    return {column_x(column), row_y(row), cell_size(), cell_size()};
}

rules::Cell Layout::cell_at(int x, int y) const
{
    const int column = static_cast<int>((x / scale_ - kHitX) / kColumnPitch);
    const int row = static_cast<int>((y / scale_ - kHitY) / kRowPitch);
    return {(column + row) % 2 != 0 ? column + 1 : column, row};  // holes: column + row even
}

double Layout::hole_x(int column) const
{
    return column_x(column) + (kHoleLeft + kHoleRight + 1) / 2.0 * scale_;
}

double Layout::hole_y(int row) const
{
    return row_y(row) + (kHoleTop + kHoleBottom + 1) / 2.0 * scale_;
}

Rect Layout::mark(const Mark &m, int column, int row) const
{
    return {column_x(column) + scaled_offset(m.x, scale_), row_y(row) + scaled_offset(m.y, scale_),
            scaled_length(m.width, scale_), scaled_length(m.height, scale_)};
}

Rect Layout::turn_picture() const
{
    return {scaled_offset(kTurnMark.x, scale_), scaled_offset(kTurnMark.y, scale_),
            scaled_length(kTurnMark.width, scale_), scaled_length(kTurnMark.height, scale_)};
}

double Layout::mark_shift_x(const Mark &m) const { return m.x * scale_ - scaled_offset(m.x, scale_); }

double Layout::mark_shift_y(const Mark &m) const { return m.y * scale_ - scaled_offset(m.y, scale_); }

}  // namespace art
