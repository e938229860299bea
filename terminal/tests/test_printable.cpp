// What of a foreign text reaches the terminal: controls of both kinds never, text as far as the
// terminal's character set can show it.
#include <gtest/gtest.h>

#include "terminal/printable.h"

using terminal::Charset;
using terminal::printable;

TEST(Printable, ControlsNeverPassAndTextPassesAsFarAsTheCharsetShowsIt)
{
    // Literals are split after an escape where a hex digit follows, since \x9b would otherwise
    // take in the 31. The C0 row passes its length, 11, because of the NUL inside it.
    const struct {
        const char *name;
        std::string text;
        const char *ascii;
        const char *utf8;
    } rows[] = {
        {"plain", "ann: hi there!", "ann: hi there!", "ann: hi there!"},
        {"C0 and DEL", std::string("a\x1b[2J\x07\tb\x7f\0c", 11), "a?[2J??b??c", "a?[2J??b??c"},
        {"C1 as a byte: CSI", "x\x9b" "31mred", "x?31mred", "x?31mred"},
        {"C1 bytes, all of them", "\x80\x85\x8d\x90\x9b\x9d\x9f", "???????", "???????"},
        {"C1 in UTF-8: CSI", "x\xc2\x9b" "31mred", "x??31mred", "x?31mred"},
        {"C1 in UTF-8: NEL and OSC", "\xc2\x85" "a\xc2\x9d" "0;t\x07", "??a??0;t?", "?a?0;t?"},
        {"latin-1 letters", "caf\xe9", "caf?", "caf?"},
        {"UTF-8 letters", "caf\xc3\xa9 \xc3\x9b", "caf?? ??", "caf\xc3\xa9 \xc3\x9b"},
        {"three and four bytes", "\xe2\x82\xac \xf0\x9f\x98\x80", "??? ????",
         "\xe2\x82\xac \xf0\x9f\x98\x80"},
        {"no-break space", "\xc2\xa0", "??", "\xc2\xa0"},
        {"overlong ESC", "\xc0\x9b" "x", "??x", "??x"},
        {"overlong slash", "\xe0\x80\xaf", "???", "???"},
        {"surrogate", "\xed\xa0\x80", "???", "???"},
        {"beyond Unicode", "\xf4\x90\x80\x80", "????", "????"},
        {"cut short", "ok\xe2\x82", "ok??", "ok??"},
        {"lead then CSI", "\xe2\x9b", "??", "??"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(printable(row.text, Charset::kAscii), row.ascii) << row.name;
        EXPECT_EQ(printable(row.text, Charset::kUtf8), row.utf8) << row.name;
    }
}
