// xpm_to_png: turns one of the game's built-in XPM pictures into a square RGBA PNG icon.
//
// The pictures live as C arrays of XPM text in client/pictures/; this tool finds the array
// by name in the given source files, decodes it (imaging/), scales it with bilinear filtering
// on premultiplied alpha (so transparent pixels do not bleed dark fringes) and writes a PNG.
//
//   xpm_to_png NAME SIZE OUT.png SOURCE...
//
// Start reading main().
#include "imaging/png_file.h"
#include "imaging/xpm_decode.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0..1
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

// ---- finding the array in C source -------------------------------------------------------

bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Position just after the "{" that opens the initialiser of array `name`, or npos.
size_t find_array(const std::string &text, const std::string &name)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if (at > 0 && is_ident(text[at - 1])) continue;
        size_t p = at + name.size();
        if (p < text.size() && is_ident(text[p])) continue;
        auto skip = [&] { while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p; };
        skip();
        if (p >= text.size() || text[p] != '[') continue;
        p = text.find(']', p);
        if (p == std::string::npos) return p;
        ++p;
        skip();
        if (p >= text.size() || text[p] != '=') continue;
        ++p;
        skip();
        if (p >= text.size() || text[p] != '{') continue;
        return p + 1;
    }
    return std::string::npos;
}

// The string literals of the initialiser that starts at `p`, up to its closing "}".
// Adjacent literals are joined, as the compiler would; comments are skipped.
bool read_literals(const std::string &text, size_t p, std::vector<std::string> &out)
{
    std::string current;
    bool open = false;  // a literal has started since the last comma
    while (p < text.size()) {
        char c = text[p];
        if (c == '}') {
            if (open) out.push_back(current);
            return true;
        }
        if (c == ',') {
            if (open) out.push_back(current);
            current.clear();
            open = false;
            ++p;
        } else if (c == '/' && p + 1 < text.size() && text[p + 1] == '*') {
            p = text.find("*/", p + 2);
            if (p == std::string::npos) return false;
            p += 2;
        } else if (c == '/' && p + 1 < text.size() && text[p + 1] == '/') {
            p = text.find('\n', p);
            if (p == std::string::npos) return false;
        } else if (c == '"') {
            open = true;
            for (++p; p < text.size() && text[p] != '"'; ++p) {
                if (text[p] == '\\' && p + 1 < text.size()) {
                    ++p;
                    switch (text[p]) {
                    case 'n': current += '\n'; break;
                    case 't': current += '\t'; break;
                    default: current += text[p]; break;  /* \" \\ and the like */
                    }
                } else {
                    current += text[p];
                }
            }
            if (p >= text.size()) return false;
            ++p;
        } else {
            ++p;
        }
    }
    return false;
}

// ---- decoding XPM ------------------------------------------------------------------------

bool decode(const std::vector<std::string> &lines, Picture &pic, std::string &error)
{
    std::vector<const char *> strings;
    for (const std::string &line : lines)
        strings.push_back(line.c_str());
    imaging::Xpm xpm;
    if (!imaging::decode_xpm(strings.data(), strings.size(), xpm, error))
        return false;
    pic.width = xpm.width;
    pic.height = xpm.height;
    pic.pixels.clear();
    for (int index : xpm.pixels) {
        const imaging::XpmColour &c = xpm.palette[static_cast<size_t>(index)];
        const double a = c.opaque ? 1.0 : 0.0;
        pic.pixels.push_back(Rgba{c.red / 65535.0 * a, c.green / 65535.0 * a, c.blue / 65535.0 * a, a});
    }
    return true;
}

// ---- scaling -----------------------------------------------------------------------------

// Bilinear on pixel centres; a square picture fills the icon, any other is centred in it.
Picture scale(const Picture &src, int size)
{
    Picture out;
    out.width = out.height = size;
    out.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), Rgba{});
    int longest = src.width > src.height ? src.width : src.height;
    double step = static_cast<double>(longest) / size;
    double off_x = (longest - src.width) / 2.0, off_y = (longest - src.height) / 2.0;
    auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= src.width || y >= src.height) return Rgba{};
        return src.pixels[static_cast<size_t>(y * src.width + x)];
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sx = (x + 0.5) * step - 0.5 - off_x;
            double sy = (y + 0.5) * step - 0.5 - off_y;
            if (step > 1.0) {  // shrinking: average the footprint instead
                Rgba sum;
                int n = 0;
                for (int yy = static_cast<int>(std::floor(y * step - off_y)); yy < std::ceil((y + 1) * step - off_y); ++yy)
                    for (int xx = static_cast<int>(std::floor(x * step - off_x)); xx < std::ceil((x + 1) * step - off_x); ++xx) {
                        Rgba p = at(xx, yy);
                        sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a, ++n;
                    }
                if (n > 0) sum.r /= n, sum.g /= n, sum.b /= n, sum.a /= n;
                out.pixels[static_cast<size_t>(y * size + x)] = sum;
                continue;
            }
            int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            double fx = sx - x0, fy = sy - y0;
            // Clamp to the edge so the picture's border is not faded against outside.
            auto clamped = [&](int xx, int yy) {
                xx = xx < 0 ? 0 : (xx >= src.width ? src.width - 1 : xx);
                yy = yy < 0 ? 0 : (yy >= src.height ? src.height - 1 : yy);
                return at(xx, yy);
            };
            Rgba a = clamped(x0, y0), b = clamped(x0 + 1, y0), c = clamped(x0, y0 + 1), d = clamped(x0 + 1, y0 + 1);
            auto mix = [&](double pa, double pb, double pc, double pd) {
                return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
            };
            Rgba &o = out.pixels[static_cast<size_t>(y * size + x)];
            o.r = mix(a.r, b.r, c.r, d.r);
            o.g = mix(a.g, b.g, c.g, d.g);
            o.b = mix(a.b, b.b, c.b, d.b);
            o.a = mix(a.a, b.a, c.a, d.a);
        }
    }
    return out;
}

// ---- writing PNG -------------------------------------------------------------------------

unsigned char to_byte(double v)
{
    long r = std::lround(v * 255.0);
    return static_cast<unsigned char>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// Straight (not premultiplied) 8-bit RGBA, as PNG stores it.
std::vector<uint8_t> rgba_bytes(const Picture &pic)
{
    std::vector<uint8_t> out;
    for (const Rgba &p : pic.pixels) {
        const double a = p.a;
        out.push_back(a > 0 ? to_byte(p.r / a) : 0);
        out.push_back(a > 0 ? to_byte(p.g / a) : 0);
        out.push_back(a > 0 ? to_byte(p.b / a) : 0);
        out.push_back(to_byte(a));
    }
    return out;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s NAME SIZE OUT.png SOURCE...\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "xpm_to_png: size %s is not 1 to 1024\n", argv[2]);
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = find_array(text, name);
        if (start == std::string::npos) continue;
        std::vector<std::string> lines;
        Picture pic;
        std::string error = "unterminated array";
        if (!read_literals(text, start, lines) || !decode(lines, pic, error)) {
            std::fprintf(stderr, "xpm_to_png: %s in %s: %s\n", name.c_str(), argv[i], error.c_str());
            return 1;
        }
        const Picture icon = scale(pic, size);
        if (!imaging::write_png_rgba(argv[3], icon.width, icon.height, rgba_bytes(icon), &error)) {
            std::fprintf(stderr, "xpm_to_png: cannot write %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "xpm_to_png: no array %s in the given files\n", name.c_str());
    return 1;
}
