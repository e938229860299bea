// New Game: the dialog's callbacks are declared in shell.h; this is the count it reads.
#pragma once

namespace starhop {

// The decimal number at the start of text as the C library reads it (blanks, a sign, digits;
// 0 without digits), held to the range of an int.
int player_count_from_text(const char *text);

}  // namespace starhop
