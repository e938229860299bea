// PNG through libpng's simplified interface (see png_file.h).
#include "imaging/png_file.h"

#include <png.h>

#include <cstring>

namespace imaging {

namespace {

// Both writers hand tightly packed 8-bit rows to write_file, which fills libpng's image record and
// reports a failure through the optional error string. Reading takes two steps, first the header
// and then the pixels, since the buffer can only be sized once the dimensions are known.
bool write_file(const std::string &path, int width, int height, png_uint_32 format,
                const uint8_t *pixels, int stride, std::string *error)
{
    png_image image;
    // libpng expects the record zeroed, with its version set, before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, stride, nullptr) != 0;
    if (!ok && error)
        *error = path + ": " + image.message;
    png_image_free(&image);
    return ok;
}

}  // namespace

bool write_png(const std::string &path, const Image &image, std::string *error)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(image.rgb.size() * 3);
    // Each 0xRRGGBB value is split from the top down, so 0x123456 becomes the bytes 12, 34, 56 in
    // hex.
    for (uint32_t v : image.rgb)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                   static_cast<uint8_t>(v)});
    return write_file(path, image.width, image.height, PNG_FORMAT_RGB, bytes.data(),
                      3 * image.width, error);
}

bool write_png_rgba(const std::string &path, int width, int height,
                    const std::vector<uint8_t> &rgba, std::string *error)
{
    // Checked here because libpng gets only a pointer and would read past a short buffer; a 2 x 2
    // picture needs 16 bytes.
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        if (error)
            *error = path + ": the pixels do not fill the picture";
        return false;
    }
    return write_file(path, width, height, PNG_FORMAT_RGBA, rgba.data(), 4 * width, error);
}

bool read_png(const std::string &path, int &width, int &height, std::vector<uint8_t> &rgba,
              std::string *error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // On this failure width, height and rgba keep the caller's values.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        if (error)
            *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    if (!ok && error)
        *error = path + ": " + image.message;
    // The size is passed back even when decoding the pixels failed, so callers must go by the
    // result.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return ok;
}

}  // namespace imaging
