// The board's geometry at a scale: where a cell's square lies in the board window, which cell a
// press falls in, and where every picture goes. Pure arithmetic, no X, no drawing: the view,
// the pictures and the tests share it.
//
// Everything is designed on the classic board of 724 x 746 pixels (scale 1). There a cell's
// 40 x 40 square starts at (column x 22.5 + 72, row x 39.5 + 35), truncated toward zero:
// columns are 22.5 pixels apart (45 between neighbouring holes of a row), rows 39.5. A press
// is measured from the middle of column 0's squares and the top of row 0's, in bands of one
// pitch, then moved to the column of a hole of its row. At another scale each classic length
// is multiplied by the scale before it is truncated, and a press is divided by it, so that at
// scale 1 every answer is the classic one to the pixel.
//
// Results are not range-checked: a press may give a column from -4 to 29 or row 17 at any
// scale, and the caller asks the rules whether that is a hole.
#pragma once

#include "art/scale.h"
#include "rules/path.h"

namespace art {

constexpr int kBoardWidth = 724;  // the classic board
constexpr int kBoardHeight = 746;
constexpr double kColumnPitch = 22.5;
constexpr double kRowPitch = 39.5;
constexpr int kOriginX = 72;  // cell (0, 0)'s square
constexpr int kOriginY = 35;
constexpr int kCellSize = 40;  // a cell's square, and a piece's picture
constexpr int kHitX = kOriginX + kCellSize / 2;  // presses are measured from here
constexpr int kHitY = kOriginY;

// Where a hole's grey disc lies inside its cell's square (inclusive), at the classic size.
constexpr int kHoleLeft = 7, kHoleRight = 29, kHoleTop = 7, kHoleBottom = 28;

// A picture drawn over a cell: its top-left corner inside the cell's square and its size, at
// the classic size.
struct Mark {
    int x, y, width, height;
};
constexpr Mark kFrameMark = {3, 2, 34, 34};    // the selection frame
constexpr Mark kNumberMark = {8, 8, 19, 19};   // a step number
constexpr Mark kSpotMark = {8, 8, 21, 20};     // where the selected piece can go
// The ring round the start and end of the last move, and the keyboard's cursor: both round the
// piece as the frame is, inside rows 1 to 35 so that they never reach a neighbouring row.
constexpr Mark kRingMark = {2, 1, 36, 35};
constexpr Mark kCursorMark = {2, 1, 36, 35};

// The turn picture's place over the board.
constexpr Mark kTurnMark = {590, 15, 122, 93};

struct Rect {
    int x, y, width, height;
};

class Layout {
public:
    // scale is brought into the range drawn (clamp_scale).
    explicit Layout(double scale = 1.0);

    double scale() const { return scale_; }
    int board_width() const { return scaled_length(kBoardWidth, scale_); }
    int board_height() const { return scaled_length(kBoardHeight, scale_); }

    // The left of a column's squares and the top of a row's.
    int column_x(int column) const;
    int row_y(int row) const;
    int cell_size() const { return scaled_length(kCellSize, scale_); }
    // The cell's square: where its piece is drawn and what is erased when the piece leaves.
    Rect cell(int column, int row) const;

    // The cell a press at (x, y) hits; its column always has the parity of a hole of its row.
    rules::Cell cell_at(int x, int y) const;

    // The centre of a hole's grey disc, in device pixels (not whole).
    double hole_x(int column) const;
    double hole_y(int row) const;

    // Where a mark's picture goes over a cell, and the turn picture over the board.
    Rect mark(const Mark &mark, int column, int row) const;
    Rect turn_picture() const;
    // The fraction of a pixel by which a mark's picture is drawn shifted, so that what it
    // shows lands where the classic design puts it in the cell, whatever the rounding of its
    // offset (the selection frame stays centred on the piece, a spot on its hole).
    double mark_shift_x(const Mark &mark) const;
    double mark_shift_y(const Mark &mark) const;

private:
    double scale_;
};

}  // namespace art
