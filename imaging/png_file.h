// PNG files through libpng: screenshots, previews and icons out, and reading them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image.h"

namespace imaging {

// An 8-bit RGB file of the image (transparency is not written). false when it cannot be
// written; *error (when given) says why.
bool write_png(const std::string &path, const Image &image, std::string *error = nullptr);

// An 8-bit RGBA file from width x height pixels of 4 bytes each (straight, not premultiplied).
bool write_png_rgba(const std::string &path, int width, int height,
                    const std::vector<uint8_t> &rgba, std::string *error = nullptr);

// Any PNG file as 8-bit RGBA.
bool read_png(const std::string &path, int &width, int &height, std::vector<uint8_t> &rgba,
              std::string *error = nullptr);

}  // namespace imaging
