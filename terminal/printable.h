// What of a text from elsewhere (the server, another player, the keyboard) may reach the
// terminal: shown, never obeyed.
//
// Control characters are what a terminal obeys: C0 (bytes 0 to 31) and DEL, and C1 (U+0080 to
// U+009F), which a terminal takes as a raw byte 0x80 to 0x9f and, in UTF-8, as its two-byte form
// (0xc2 0x9b is CSI, the start of an escape sequence). Each becomes '?'. Other bytes above 127
// pass only as well-formed UTF-8 when the terminal reads UTF-8; in any other character set they
// are '?' too, since the server's bytes have no known encoding and a byte 0x80 to 0x9f inside
// any of them would be C1 there.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

enum class Charset {
    kAscii,  // bytes above 127 are not shown (a locale that is not UTF-8)
    kUtf8,
};

std::string printable(std::string_view text, Charset charset);

// The terminal's character set as the locale (LC_CTYPE, set from the environment) says.
Charset locale_charset();

}  // namespace terminal
