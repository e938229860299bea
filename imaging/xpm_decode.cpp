// XPM 3 decoding (see xpm_decode.h). Start reading at decode_xpm().
#include "imaging/xpm_decode.h"

#include <cctype>
#include <iterator>
#include <map>
#include <sstream>

namespace imaging {

namespace {

// Turns the strings of an XPM picture into a palette plus one palette index per pixel, and that in
// turn into an 8-bit image. The decode_xpm() without a count works out from the header how many
// strings to expect and hands over to the counted one. There each colour line passes through
// parse_colour_line() and parse_colour(), and a map from pixel characters to palette index then
// translates the rows. A failed decode can leave the picture partly filled, so its contents count
// only after a true result; to_image() relies on that.
constexpr int kMaxSide = 4096;

// The cast to unsigned char matters: std::tolower() is undefined for negative values, which a
// plain char above 127 may have.
std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "#rgb", "#rrggbb", "#rrrgggbbb" or "#rrrrggggbbbb", a few names, or None.
bool parse_colour(const std::string &value, XpmColour &colour)
{
    std::string v = lower(value);
    if (v == "none") {
        // The channels are left as they were, which is 0 for a fresh XpmColour.
        colour.opaque = false;
        return true;
    }
    static const std::map<std::string, std::string> names = {
        {"black", "#000000"}, {"white", "#ffffff"}, {"red", "#ff0000"},
        {"green", "#00ff00"}, {"blue", "#0000ff"},  {"yellow", "#ffff00"},
        {"cyan", "#00ffff"},  {"magenta", "#ff00ff"}, {"gray", "#bebebe"}, {"grey", "#bebebe"},
    };
    const auto named = names.find(v);
    if (named != names.end())
        v = named->second;
    if (v.empty() || v[0] != '#')
        return false;
    const size_t digits = v.size() - 1;
    // Leaves 3, 6, 9 or 12 digits, so a channel has 1 to 4 of them and its value fits 16 bits.
    if (digits == 0 || digits % 3 != 0 || digits > 12)
        return false;
    const size_t per = digits / 3;
    uint16_t *channels[3] = {&colour.red, &colour.green, &colour.blue};
    for (size_t k = 0; k < 3; ++k) {
        unsigned long n = 0;
        for (size_t i = 0; i < per; ++i) {
            const int d = hex_digit(v[1 + k * per + i]);
            if (d < 0)
                return false;
            n = n * 16 + static_cast<unsigned long>(d);
        }
        // Scales to 0..65535 with rounding, so the largest value of any width becomes 65535. For
        // "#8..." with one digit a channel, top is 15 and (8 * 65535 + 7) / 15 gives 34952, which
        // is 0x8888. With four digits the sum stays below 2^32, so a 32-bit unsigned long is
        // enough.
        const unsigned long top = (1UL << (4 * per)) - 1;
        *channels[k] = static_cast<uint16_t>((n * 65535 + top / 2) / top);
    }
    colour.opaque = true;
    return true;
}

bool is_key(const std::string &word)
{
    return word == "c" || word == "g" || word == "g4" || word == "m" || word == "s";
}

// What follows the pixel characters of one colour-table line.
bool parse_colour_line(const std::string &entry, XpmColour &colour)
{
    std::istringstream words(entry);
    const std::vector<std::string> tokens{std::istream_iterator<std::string>(words),
                                          std::istream_iterator<std::string>()};
    std::map<std::string, std::string> by_key;
    for (size_t i = 0; i < tokens.size();) {
        // Can fail only on the first word, because the inner loop below stops at a key or at the
        // end.
        if (!is_key(tokens[i]))
            return false;
        const std::string key = tokens[i++];
        // The first word after a key is taken even if it looks like a key itself: "s c c red"
        // gives the symbolic name "c" and the colour "red". The value stays empty only when the
        // key was the last word.
        std::string value;
        // Colour names may hold blanks ("light grey"): words up to the next key.
        while (i < tokens.size() && !(is_key(tokens[i]) && !value.empty()))
            value += (value.empty() ? "" : " ") + tokens[i++];
        if (value.empty())
            return false;
        by_key[key] = value;
    }
    if (by_key.count("s"))
        colour.symbolic = by_key["s"];
    // The first of these keys that is present decides alone. If its value is not understood the
    // line is refused, without trying the next key; a line with only "s" is refused too.
    for (const char *key : {"c", "g", "g4", "m"}) {
        const auto it = by_key.find(key);
        if (it != by_key.end()) {
            colour.value = it->second;
            return parse_colour(it->second, colour);
        }
    }
    return false;
}

}  // namespace

bool decode_xpm(const char *const *lines, size_t count, Xpm &xpm, std::string &error)
{
    // Clears what an earlier decode left, since the palette and pixels are appended to below.
    xpm = Xpm{};
    if (count == 0 || lines == nullptr || lines[0] == nullptr) {
        error = "no header";
        return false;
    }
    int colours = 0, per_pixel = 0;
    std::istringstream header(lines[0]);
    // The sign checks must come before the conversions to size_t below, where a negative number
    // would turn huge. Further header fields after the fourth are ignored.
    if (!(header >> xpm.width >> xpm.height >> colours >> per_pixel) || xpm.width <= 0 ||
        xpm.height <= 0 || colours <= 0 || per_pixel <= 0 || xpm.width > kMaxSide ||
        xpm.height > kMaxSide || colours > kMaxSide || per_pixel > 8) {
        error = std::string("bad header \"") + lines[0] + "\"";
        return false;
    }
    const size_t cpp = static_cast<size_t>(per_pixel);
    // Strings beyond the last pixel row are allowed and ignored.
    if (count < 1 + static_cast<size_t>(colours) + static_cast<size_t>(xpm.height)) {
        error = "too few lines";
        return false;
    }
    std::map<std::string, int> entry_of;
    for (int i = 0; i < colours; ++i) {
        const std::string line = lines[1 + i] ? lines[1 + i] : "";
        XpmColour colour;
        // The length test comes first because substr() throws when its start lies past the end. A
        // null string was read as empty and fails here as well.
        if (line.size() < cpp || !parse_colour_line(line.substr(cpp), colour)) {
            error = "colour not understood: \"" + line + "\"";
            return false;
        }
        colour.key = line.substr(0, cpp);
        // emplace() keeps the first entry and reports a duplicate. The index i matches the palette
        // position because each pass that gets through adds exactly one colour.
        if (!entry_of.emplace(colour.key, i).second) {
            error = "pixel characters \"" + colour.key + "\" used twice in the colour table";
            return false;
        }
        xpm.palette.push_back(colour);
    }
    xpm.pixels.reserve(static_cast<size_t>(xpm.width) * xpm.height);
    for (int y = 0; y < xpm.height; ++y) {
        const char *row = lines[1 + colours + y];
        const std::string text = row ? row : "";
        // The exact length keeps each substr() below whole: with 2 characters a pixel and width 3
        // a row has 6, and x = 2 takes characters 4 and 5.
        if (text.size() != cpp * static_cast<size_t>(xpm.width)) {
            error = "row " + std::to_string(y) + " has the wrong length";
            return false;
        }
        for (int x = 0; x < xpm.width; ++x) {
            const auto it = entry_of.find(text.substr(cpp * static_cast<size_t>(x), cpp));
            if (it == entry_of.end()) {
                error = "row " + std::to_string(y) + " uses characters not in the colour table";
                return false;
            }
            xpm.pixels.push_back(it->second);
        }
    }
    return true;
}

// The array must really hold as many strings as its header announces, since its end cannot be seen
// from here. The width is read only to reach the fields after it; the counted overload checks it.
bool decode_xpm(const char *const *data, Xpm &xpm, std::string &error)
{
    if (data == nullptr || data[0] == nullptr) {
        error = "no header";
        return false;
    }
    int width = 0, height = 0, colours = 0;
    std::istringstream header(data[0]);
    if (!(header >> width >> height >> colours) || height <= 0 || colours <= 0 ||
        height > kMaxSide || colours > kMaxSide) {
        error = std::string("bad header \"") + data[0] + "\"";
        return false;
    }
    // For a header "16 16 3 1" this is 1 + 3 + 16 = 20 strings.
    return decode_xpm(data, 1 + static_cast<size_t>(colours) + static_cast<size_t>(height), xpm,
                      error);
}

Image to_image(const Xpm &xpm)
{
    Image image(xpm.width, xpm.height);
    for (size_t i = 0; i < xpm.pixels.size(); ++i) {
        const XpmColour &c = xpm.palette[static_cast<size_t>(xpm.pixels[i])];
        // Packs the channels as 0xRRGGBB; a channel of 0xBEBE contributes 0xBE.
        image.rgb[i] = static_cast<uint32_t>(c.red >> 8) << 16 |
                       static_cast<uint32_t>(c.green >> 8) << 8 | static_cast<uint32_t>(c.blue >> 8);
        image.opaque[i] = c.opaque;
    }
    return image;
}

}  // namespace imaging
