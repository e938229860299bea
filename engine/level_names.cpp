// The levels' names (see level_names.h).
#include "engine/level_names.h"

#include <cctype>

namespace engine {

namespace {

const char *const kLevelNames[] = {"easy", "medium", "hard"};

}  // namespace

bool parse_level(const std::string &text, Level &level)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string name = text.substr(begin, end - begin);
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < 3; ++i) {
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
    return i >= 0 && i < 3 ? kLevelNames[i] : "medium";
}

}  // namespace engine
