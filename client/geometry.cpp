// Board geometry: cell origins and hit testing (see geometry.h).
#include "client/geometry.h"

namespace client {

int x_to_xaxis(int column) { return static_cast<int>(column * kColumnPitch + kOriginX); }

int y_to_yaxis(int row) { return static_cast<int>(row * kRowPitch + kOriginY); }

int xaxis_to_x(int x, int y)
{
    const int column = static_cast<int>((x - kHitX) / kColumnPitch);
    const int row = yaxis_to_y(y);
    return (column + row) % 2 != 0 ? column + 1 : column;  // holes lie where column + row is even
}

int yaxis_to_y(int y) { return static_cast<int>((y - kHitY) / kRowPitch); }

}  // namespace client
