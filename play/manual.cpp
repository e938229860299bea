// The manual page as the Help window shows it (see manual.h).
#include "play/manual.h"

namespace play {

// The page rendered at build time (manual_page.cpp, made by manual_page.cmake).
extern const char kRenderedManual[];

namespace {

// How far a line is indented, and whether it holds anything.
size_t indent_of(const std::string &line)
{
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string::npos : first;
}

// 1 for a section's heading, 2 for a subsection's, 0 for any other line.
int heading_level(const std::string &line)
{
    const size_t indent = indent_of(line);
    return indent == 0 ? 1 : indent == 3 ? 2 : 0;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string plain_manual(const std::string &rendered)
{
    std::string out;
    out.reserve(rendered.size());
    for (char c : rendered) {
        if (c == '\b') {
            if (!out.empty())
                out.pop_back();  // the character struck over comes next
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<ManualPart> manual_parts(const std::string &plain)
{
    std::vector<std::string> lines = lines_of(plain);
    // The running head is the first line, the foot the last one that holds anything.
    size_t first = 0, last = lines.size();
    while (first < last && indent_of(lines[first]) == std::string::npos)
        ++first;
    while (last > first && indent_of(lines[last - 1]) == std::string::npos)
        --last;
    if (last - first >= 2) {
        ++first;
        --last;
    }
    std::vector<ManualPart> parts;
    std::vector<size_t> open;  // the parts still taking lines: a section and its subsection
    for (size_t i = first; i < last; ++i) {
        const std::string &line = lines[i];
        const int level = heading_level(line);
        if (level > 0) {
            while (!open.empty() && parts[open.back()].level >= level)
                open.pop_back();
            parts.push_back({line.substr(indent_of(line)), level, ""});
            open.push_back(parts.size() - 1);
        }
        for (size_t part : open)
            parts[part].text += line + "\n";
    }
    // A part ends with its last line of text, not with the blank line before the next one.
    for (ManualPart &part : parts)
        while (part.text.size() >= 2 && part.text[part.text.size() - 2] == '\n')
            part.text.pop_back();
    return parts;
}

std::string manual_part(const std::string &plain, const std::string &title)
{
    for (const ManualPart &part : manual_parts(plain))
        if (part.title == title)
            return part.text;
    return "";
}

const std::string &manual_text()
{
    static const std::string text = plain_manual(kRenderedManual);
    return text;
}

}  // namespace play
