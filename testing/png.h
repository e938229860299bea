// A minimal PNG writer for test and preview output: 8-bit RGB, stored (uncompressed) deflate.
//
// Enough for a person to open screenshots and previews; no compression, no dependencies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace png {

inline uint32_t crc32(const uint8_t *data, size_t n, uint32_t crc = 0)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

inline void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void put_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &body)
{
    put32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc32(typed.data(), typed.size()));
}

// Encodes width x height pixels given as rgb[3 * (y * width + x) + channel].
inline std::vector<uint8_t> encode(int width, int height, const std::vector<uint8_t> &rgb)
{
    std::vector<uint8_t> raw;  // filter byte 0 before every row
    raw.reserve(static_cast<size_t>(height) * (3 * width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + 3L * width * y, rgb.begin() + 3L * width * (y + 1));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // Stored blocks of at most 65535 bytes; the last one carries the final flag (an empty
    // picture still needs one, empty, block).
    size_t at = 0;
    do {
        size_t len = std::min<size_t>(raw.size() - at, 65535);
        z.push_back(at + len == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + len);
        at += len;
    } while (at < raw.size());
    put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});
    return out;
}

// Writes the picture to path; false when the file cannot be written.
inline bool write(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb)
{
    std::vector<uint8_t> data = encode(width, height, rgb);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// The same picture enlarged by a whole factor, each pixel a factor x factor block.
inline std::vector<uint8_t> enlarge(int width, int height, const std::vector<uint8_t> &rgb,
                                    int factor)
{
    std::vector<uint8_t> big(static_cast<size_t>(3) * width * height * factor * factor);
    int bw = width * factor;
    for (int y = 0; y < height * factor; ++y)
        for (int x = 0; x < bw; ++x)
            for (int c = 0; c < 3; ++c)
                big[3L * (y * bw + x) + c] = rgb[3L * ((y / factor) * width + x / factor) + c];
    return big;
}

}  // namespace png
