// PNG previews of the pictures at a scale (board, six-player layout, corners, turn pictures,
// pieces, the last move's ring and the cursor), for a person to look at while drawing them.
#pragma once

#include <string>

namespace art {

// Writes the previews at scale into dir, each name ending in the scale unless it is 1; false
// when one could not be written.
bool write_previews(const std::string &dir, double scale = 1.0);

}  // namespace art
