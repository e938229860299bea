// Board geometry: a cell's pixel origin in the board window, and the cell a press falls in.
//
// Pure arithmetic, no X. A cell's 40 x 40 square starts at its origin; columns are 22.5 pixels
// apart (45 between neighbouring holes of a row), rows 39.5. Results are truncated toward zero.
// None of these checks its range: a press may give a column from -4 to 29 or row 17.
#pragma once

namespace client {

constexpr double kColumnPitch = 22.5;
constexpr double kRowPitch = 39.5;
constexpr int kOriginX = 72;
constexpr int kOriginY = 35;
constexpr int kHitX = kOriginX + 20;  // presses are measured from the middle of column 0
constexpr int kHitY = kOriginY;
constexpr int kCellSize = 40;

// x and y of the cell origin of a column and of a row.
int x_to_xaxis(int column);
int y_to_yaxis(int row);

// The column and the row of the cell a press at (x, y) hits; the column always has the
// parity of a hole of that row.
int xaxis_to_x(int x, int y);
int yaxis_to_y(int y);

}  // namespace client
