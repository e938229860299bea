// The manual page as the Help window shows it, with no X: starhop(6) rendered as plain text
// when the program is built (mandoc), and cut into its sections and subsections so that each
// dialog's Help button shows the part about it. One source, docs/man/starhop.6, serves the
// page and the window alike.
//
// mandoc's text marks bold and underlined words by overstriking (a character, a backspace and
// the character again, or "_" and a backspace before it); plain_manual() takes those out. In
// the text, a section's heading starts its line ("DESCRIPTION"), a subsection's is indented by
// three blanks ("   Starting a game"), and everything else by more.
#pragma once

#include <string>
#include <vector>

namespace play {

// The rendered page without its overstrikes.
std::string plain_manual(const std::string &rendered);

struct ManualPart {
    std::string title;  // as its heading reads
    int level = 1;      // 1 a section, 2 a subsection
    std::string text;   // from its heading to the next heading of its level or above
};
// The sections and subsections of a plain page, in order; a section's text includes its
// subsections. The page's running head and foot belong to no part.
std::vector<ManualPart> manual_parts(const std::string &plain);

// The text of the part with that title (case as written), "" when the page has none.
std::string manual_part(const std::string &plain, const std::string &title);

// starhop(6) as plain text, rendered when the program was built.
const std::string &manual_text();

}  // namespace play
