// The turn pictures' shared ground and the six subjects (turns.cpp, turn_animals.cpp).
#pragma once

#include "art/canvas.h"

#include <string>
#include <vector>

namespace turn_art {

// A white 122 x 93 picture of seat's turn with the given palette.
Canvas turn_canvas(int seat, std::vector<std::string> palette);
// The one-pixel black frame, drawn last.
void frame(Canvas &cv);

Canvas dragon();
Canvas cloud();
Canvas orchids();
Canvas mantis();
Canvas tiger();
Canvas peacock();

}  // namespace turn_art
