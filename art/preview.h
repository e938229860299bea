// PNG previews of the pictures (board, six-player layout, corners, turn pictures, pieces).
#pragma once

#include "art/pictures.h"

#include <string>

// Writes the previews into dir; false when one could not be written.
bool write_previews(const std::string &dir);
