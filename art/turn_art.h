// The turn pictures' shared ground and the six subjects (turns.cpp, turn_animals.cpp).
#pragma once

#include "art/canvas.h"

#include <string>
#include <vector>

namespace art {

// A white 122 x 93 picture of seat's turn with the given palette, at scale.
Canvas turn_canvas(int seat, std::vector<std::string> palette, double scale);
// The one-pixel black frame, drawn last.
void turn_frame(Canvas &cv);

Canvas turn_dragon(double scale);
Canvas turn_cloud(double scale);
Canvas turn_orchids(double scale);
Canvas turn_mantis(double scale);
Canvas turn_tiger(double scale);
Canvas turn_peacock(double scale);

}  // namespace art
