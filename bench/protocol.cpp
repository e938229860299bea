// Request lines and seat order of the client side of the protocol.
#include "bench/protocol.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

// Each string follows its two-digit length: "ann" and "host1" give "03ann05host1".
std::string login_line(const std::string &name, const std::string &host)
{
    char head[8];
    std::snprintf(head, sizeof head, "%02zu", name.size() % 100);
    std::string line = head + name;
    std::snprintf(head, sizeof head, "%02zu", host.size() % 100);
    return line + head + host + "\n";
}

// Two players in slots 1 and 12 give "10302  1 12".
std::string create_round_line(int players, const std::vector<int> &slots)
{
    std::string line = "1030" + std::to_string(players % 10);
    char slot[8];
    for (int s : slots) {
        std::snprintf(slot, sizeof slot, "%3d", s % 1000);
        line += slot;
    }
    return line + "\n";
}

// The three blanks put the answer digit at offset 10: accepting round 7 gives "1040  7   1".
std::string answer_line(int round, bool accept)
{
    char line[32];
    std::snprintf(line, sizeof line, "1040%3d   %c\n", round % 1000, accept ? '1' : '0');
    return line;
}

// The round is padded to three characters, so the text starts at offset 7.
std::string move_line(int round, const std::string &text)
{
    char head[16];
    std::snprintf(head, sizeof head, "1050%3d", round % 1000);
    return head + text + "\n";
}

// Round 7, seat 4, result 0 gives "1055  740".
std::string turn_end_line(int round, int seat, int result)
{
    char line[32];
    std::snprintf(line, sizeof line, "1055%3d%d%d\n", round % 1000, seat % 10, result % 10);
    return line;
}

std::string end_round_line(int round)
{
    char line[16];
    std::snprintf(line, sizeof line, "1060%3d\n", round % 1000);
    return line;
}

std::vector<int> seat_list(int players)
{
    switch (players) {
    case 2: return {1, 4};
    case 3: return {1, 3, 5};
    case 4: return {1, 2, 4, 5};
    case 6: return {1, 2, 3, 4, 5, 6};
    default: return {};
    }
}

// The modulo wraps the last seat to the first: in {1, 3, 5}, 5 is followed by 1. A seat not in the
// list gives 0.
int next_seat(const std::vector<int> &seats, int seat)
{
    for (size_t i = 0; i < seats.size(); ++i)
        if (seats[i] == seat)
            return seats[(i + 1) % seats.size()];
    return 0;
}

// The length test comes first because substr throws when pos is past the end. atoi skips leading
// blanks, and an all-blank field gives 0.
int field(const std::string &line, size_t pos, size_t width)
{
    if (pos >= line.size())
        return 0;
    return std::atoi(line.substr(pos, width).c_str());
}

}  // namespace bench
