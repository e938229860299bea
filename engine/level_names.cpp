// The levels' names (see level_names.h).
#include "engine/level_names.h"

#include <cctype>

namespace engine {

namespace {

// The order must match enum Level: parse_level() casts an index here to a Level, and level_name()
// indexes by one.
const char *const kLevelNames[] = {"easy", "medium", "hard", "expert"};
constexpr int kLevels = static_cast<int>(sizeof kLevelNames / sizeof kLevelNames[0]);

}  // namespace

bool parse_level(const std::string &text, Level &level)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    // Text of nothing but blanks leaves begin equal to end, so the name is empty and matches no
    // level.
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string name = text.substr(begin, end - begin);
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < kLevels; ++i) {
        if (name == kLevelNames[i]) {
            level = static_cast<Level>(i);
            return true;
        }
    }
    return false;
}

const char *level_name(Level level)
{
    const int i = static_cast<int>(level);
    // A Level cast from a number outside the table reads as "medium" instead of indexing past its
    // end.
    return i >= 0 && i < kLevels ? kLevelNames[i] : "medium";
}

int level_count() { return kLevels; }

std::string level_list_text()
{
    std::string out;
    // With four names, i = 0 gets no separator, 1 and 2 a comma, 3 " and ".
    for (int i = 0; i < kLevels; ++i)
        out += std::string(i == 0 ? "" : i + 1 == kLevels ? " and " : ", ") + kLevelNames[i];
    return out;
}

}  // namespace engine
