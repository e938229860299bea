// Control characters out of shown text.
#include "terminal/printable.h"

#include <langinfo.h>

#include <cstring>

namespace terminal {

namespace {

constexpr char kShownInstead = '?';

bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[i] of a character that is no control,
// 0 when there is none.
std::size_t utf8_length(std::string_view text, std::size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned long code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if (!continuation(c))
            return 0;
        code = (code << 6) | (c & 0x3f);
    }
    static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;  // overlong, beyond Unicode, or a surrogate
    if (code <= 0x9f)
        return 0;  // C1
    return length;
}

}  // namespace

std::string printable(std::string_view text, Charset charset)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length =
            c > 0x7f && charset == Charset::kUtf8 ? utf8_length(text, i) : 0;
        if (length == 0) {
            out += kShownInstead;
            // A C1 character in UTF-8 is one character: one mark for its two bytes.
            i += (c == 0xc2 && i + 1 < text.size() &&
                  static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(text[i + 1]) <= 0x9f && charset == Charset::kUtf8)
                     ? 2
                     : 1;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

Charset locale_charset()
{
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? Charset::kUtf8
                                                                     : Charset::kAscii;
}

}  // namespace terminal
