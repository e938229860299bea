// xpm_to_png: turns one of the game's built-in XPM pictures into a square RGBA PNG icon.
//
// The pictures live as C arrays of XPM text in client/pictures/; this tool finds the array
// by name in the given source files, decodes it, scales it with bilinear filtering on
// premultiplied alpha (so transparent pixels do not bleed dark fringes) and writes a PNG.
// It needs nothing beyond the standard library: the PNG's deflate stream uses stored blocks.
//
//   xpm_to_png NAME SIZE OUT.png SOURCE...
//
// Start reading main().
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rgb", "#rrggbb" or "#rrrrggggbbbb", a few colour names, or None (transparent).
bool parse_colour(std::string value, Rgba &out)
{
    for (auto &c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "none") {
        out = Rgba{};
        return true;
    }
    static const std::map<std::string, std::string> names = {
        {"black", "#000000"}, {"white", "#ffffff"}, {"red", "#ff0000"},
        {"green", "#00ff00"}, {"blue", "#0000ff"}, {"yellow", "#ffff00"},
        {"cyan", "#00ffff"}, {"magenta", "#ff00ff"}, {"gray", "#bebebe"}, {"grey", "#bebebe"},
    };
    auto named = names.find(value);
    if (named != names.end()) value = named->second;
    if (value.empty() || value[0] != '#') return false;
    size_t digits = value.size() - 1;
    if (digits == 0 || digits % 3 != 0 || digits > 12) return false;
    size_t per = digits / 3;
    double channel[3];
    for (int k = 0; k < 3; ++k) {
        unsigned long v = 0;
        for (size_t i = 0; i < per; ++i) {
            int d = hex_digit(value[1 + k * per + i]);
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned long>(d);
        }
        channel[k] = static_cast<double>(v) / static_cast<double>((1UL << (4 * per)) - 1);
    }
    out = Rgba{channel[0], channel[1], channel[2], 1.0};
    return true;
}

// The colour of one colour-table line after its key characters: the value given for the
// colour visual "c" wins, then greyscale and mono ones.
bool parse_colour_line(const std::string &entry, Rgba &out)
{
    std::istringstream words(entry);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(words),
                                    std::istream_iterator<std::string>()};
    std::map<std::string, std::string> by_key;
    static const char *const keys[] = {"c", "g", "g4", "m", "s"};
    for (size_t i = 0; i < tokens.size();) {
        bool is_key = false;
        for (const char *k : keys) is_key = is_key || tokens[i] == k;
        if (!is_key) return false;
        std::string key = tokens[i++];
        std::string value;
        // Colour names may hold blanks ("light grey"): take words up to the next key.
        while (i < tokens.size()) {
            bool next_is_key = false;
            for (const char *k : keys) next_is_key = next_is_key || tokens[i] == k;
            if (next_is_key && !value.empty()) break;
            value += (value.empty() ? "" : " ") + tokens[i++];
        }
        by_key[key] = value;
    }
    for (const char *k : {"c", "g", "g4", "m"}) {
        auto it = by_key.find(k);
        if (it != by_key.end()) return parse_colour(it->second, out);
    }
    return false;
}

bool decode_xpm(const std::vector<std::string> &lines, Picture &pic, std::string &error)
{
    if (lines.empty()) {
        error = "no header";
        return false;
    }
    int colours = 0, per_pixel = 0;
    std::istringstream header(lines[0]);
    if (!(header >> pic.width >> pic.height >> colours >> per_pixel) || pic.width <= 0 ||
        pic.height <= 0 || colours <= 0 || per_pixel <= 0 || pic.width > 4096 || pic.height > 4096) {
        error = "bad header \"" + lines[0] + "\"";
        return false;
    }
    const size_t cpp = static_cast<size_t>(per_pixel);
    if (lines.size() < 1 + static_cast<size_t>(colours) + static_cast<size_t>(pic.height)) {
        error = "too few lines";
        return false;
    }
    std::map<std::string, Rgba> table;
    for (int i = 0; i < colours; ++i) {
        const std::string &line = lines[1 + static_cast<size_t>(i)];
        if (line.size() < cpp) {
            error = "short colour line";
            return false;
        }
        Rgba colour;
        if (!parse_colour_line(line.substr(cpp), colour)) {
            error = "unknown colour in \"" + line + "\"";
            return false;
        }
        table[line.substr(0, cpp)] = colour;
    }
    pic.pixels.assign(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height), Rgba{});
    for (int y = 0; y < pic.height; ++y) {
        const std::string &row = lines[1 + static_cast<size_t>(colours) + static_cast<size_t>(y)];
        if (row.size() < cpp * static_cast<size_t>(pic.width)) {
            error = "short pixel row " + std::to_string(y);
            return false;
        }
        for (int x = 0; x < pic.width; ++x) {
            auto it = table.find(row.substr(cpp * static_cast<size_t>(x), cpp));
            if (it == table.end()) {
                error = "pixel outside the colour table in row " + std::to_string(y);
                return false;
            }
            pic.pixels[static_cast<size_t>(y * pic.width + x)] = it->second;
        }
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

uint32_t crc32(const std::string &bytes)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void put32(std::string &s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

void chunk(std::string &png, const char *type, const std::string &data)
{
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_stored(const std::string &raw)
{
    std::string z = "\x78\x01";
    size_t pos = 0;
    do {
        size_t n = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
        bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

unsigned char to_byte(double v)
{
    long r = std::lround(v * 255.0);
    return static_cast<unsigned char>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

std::string encode_png(const Picture &pic)
{
    std::string raw;
    for (int y = 0; y < pic.height; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < pic.width; ++x) {
            const Rgba &p = pic.pixels[static_cast<size_t>(y * pic.width + x)];
            double a = p.a;
            raw += static_cast<char>(a > 0 ? to_byte(p.r / a) : 0);
            raw += static_cast<char>(a > 0 ? to_byte(p.g / a) : 0);
            raw += static_cast<char>(a > 0 ? to_byte(p.b / a) : 0);
            raw += static_cast<char>(to_byte(a));
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(pic.width));
    put32(ihdr, static_cast<uint32_t>(pic.height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", "");
    return png;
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
        if (!read_literals(text, start, lines) || !decode_xpm(lines, pic, error)) {
            std::fprintf(stderr, "xpm_to_png: %s in %s: %s\n", name.c_str(), argv[i], error.c_str());
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << encode_png(scale(pic, size));
        if (!out) {
            std::fprintf(stderr, "xpm_to_png: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "xpm_to_png: no array %s in the given files\n", name.c_str());
    return 1;
}
