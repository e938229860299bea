// Reading and writing who plays each seat (see seat_players.h).
#include "play/seat_players.h"

#include <cctype>

namespace play {

namespace {

// Text of nothing but blanks gives "": the first loop runs to the end and the second has nothing
// left. The casts are needed because isspace() is undefined for negative values.
std::string trimmed(const std::string &text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// What the user wrote, short enough for a message and without control characters.
std::string quoted(const std::string &text)
{
    std::string out;
    for (char c : text.substr(0, 20))
        out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return "'" + out + (text.size() > 20 ? "...'" : "'");
}

}  // namespace

bool parse_computer_seats(const std::string &text, Level default_level, SeatPlayers &out,
                          std::string &error)
{
    SeatPlayers players;
    const std::string all = trimmed(text);
    std::size_t at = 0;
    // The test is <=, not <, so that a comma at the end is noticed: for "2," at is 2 after the
    // first item, equal to the size, and one more round finds an empty item. For "2,3" at ends at
    // 4 and the loop stops.
    while (!all.empty() && at <= all.size()) {
        std::size_t comma = all.find(',', at);
        if (comma == std::string::npos)
            comma = all.size();
        const std::string item = trimmed(all.substr(at, comma - at));
        at = comma + 1;
        const std::size_t colon = item.find(':');
        const std::string seat_text = trimmed(item.substr(0, colon));
        // Exactly one digit, so "12" and "02" are refused, and the number below is a valid index.
        if (seat_text.size() != 1 || seat_text[0] < '1' || seat_text[0] > '0' + rules::kSeats) {
            error = item.empty() ? std::string("a seat is missing next to a comma")
                                 : quoted(seat_text) + " is no seat: seats are 1 to 6";
            return false;
        }
        const int seat = seat_text[0] - '0';
        if (players.computer[seat]) {
            error = "seat " + seat_text + " is listed twice";
            return false;
        }
        Level level = default_level;
        // Without a colon parse_level() is not called and the default level stays.
        if (colon != std::string::npos && !parse_level(item.substr(colon + 1), level)) {
            error = quoted(trimmed(item.substr(colon + 1))) +
                    " is no level: levels are " + engine::level_list_text();
            return false;
        }
        players.computer[seat] = true;
        players.level[seat] = level;
    }
    out = players;
    return true;
}

// Seats come out in ascending order, each with its level, so reading the text back does not depend
// on the default level then in force.
std::string computer_seats_text(const SeatPlayers &players)
{
    std::string out;
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        if (!players.computer[seat])
            continue;
        if (!out.empty())
            out += ",";
        out += std::to_string(seat) + ":" + level_name(players.level[seat]);
    }
    return out;
}

}  // namespace play
