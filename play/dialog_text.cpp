// What the New Game and Save dialogs read (see dialog_text.h).
#include "play/dialog_text.h"

#include <climits>
#include <cstdlib>

#include "rules/rules.h"

namespace play {

int player_count_from_text(const char *text)
{
    if (text == nullptr)
        return 0;
    const long count = std::strtol(text, nullptr, 10);
    // strtol stops at the ends of long, which may be wider than int. Without these two bounds the
    // cast could turn 4294967298 into 2, a count that gives a game.
    if (count > INT_MAX)
        return INT_MAX;
    if (count < INT_MIN)
        return INT_MIN;
    return static_cast<int>(count);
}

std::string player_counts_text()
{
    std::string out;
    int last = 0;
    for (int count = 1; count <= rules::kSeats; ++count)
        if (rules::valid_player_count(count)) {
            // Each count waits in last until a later one turns up, so that the final one can
            // follow " or ": with 2, 3, 4 and 6, out grows to "2, 3, 4" and 6 is left over.
            if (last)
                out += out.empty() ? std::to_string(last) : ", " + std::to_string(last);
            last = count;
        }
    return out + " or " + std::to_string(last);
}

std::string player_count_problem(const char *text)
{
    const int count = player_count_from_text(text);
    if (rules::valid_player_count(count))
        return "";
    const char *p = text ? text : "";
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // "abc" and "0" both read as 0; only a digit, after at most one sign, tells a missing number
    // from a wrong one.
    const bool has_number = (*p >= '0' && *p <= '9') ||
                            ((*p == '+' || *p == '-') && p[1] >= '0' && p[1] <= '9');
    if (!has_number)
        return "Type the number of players: " + player_counts_text() + ".";
    return "There is no game for " + std::to_string(count) + (count == 1 ? " player" : " players") +
           ": choose " + player_counts_text() + ".";
}

std::string saved_game_name(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // The search starts at 1 to pass over a leading dot: ".game" gets the ending, "game.txt" does
    // not.
    if (last.empty() || last.find('.', 1) != std::string::npos)
        return path;
    return path + kSavedGameExtension;
}

}  // namespace play
