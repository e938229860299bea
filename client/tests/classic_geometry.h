// The board's geometry at the classic size, under the names the tests have always used: where a
// cell's square starts in the board window and which cell a press hits (art/layout.h at scale 1).
#pragma once

#include "art/layout.h"

namespace client {

inline int x_to_xaxis(int column) { return art::Layout(1.0).column_x(column); }
inline int y_to_yaxis(int row) { return art::Layout(1.0).row_y(row); }
inline int xaxis_to_x(int x, int y) { return art::Layout(1.0).cell_at(x, y).x; }
inline int yaxis_to_y(int y) { return art::Layout(1.0).cell_at(0, y).y; }
constexpr int kCellSize = art::kCellSize;

}  // namespace client
