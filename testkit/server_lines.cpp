// Server-line fixtures (see server_lines.h).
#include "testkit/server_lines.h"

#include "protocol/codes.h"
#include "protocol/extension.h"
#include "protocol/replies.h"

namespace testkit {

namespace {

// Builds protocol lines as strings for tests, most of them the text of a code followed by what a
// protocol::format_ function wrote. Each fixture has one local buffer of kLineSize bytes that its
// lines share: the formatter fills it and returns the length, and this helper copies that many
// bytes into a new string before the next line overwrites them. A fixture's lines come back in the
// order in which it built them.
std::string line(protocol::Code code, const char *text, int length)
{
    return protocol::code_text(code) + std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::vector<std::string> who_answer(std::initializer_list<int> slots, int own_slot)
{
    char text[protocol::kLineSize];
    std::vector<std::string> lines;
    lines.push_back(line(protocol::kUserCount, text,
                         protocol::format_0010(text, static_cast<int>(slots.size()), own_slot)));
    // Entries keep the order of slots, duplicates included. Slots {1, 4} give a count of 2 and the
    // names "u1" and "u4".
    for (int slot : slots) {
        const std::string name = "u" + std::to_string(slot);
        lines.push_back(line(protocol::kUserEntry, text,
                             protocol::format_0020(text, slot, false, name.c_str(), "h")));
    }
    return lines;
}

std::vector<std::string> seated_in_round(int count, int seat, int turn)
{
    char text[protocol::kLineSize];
    // The elements of a braced list are evaluated from left to right, so each line is copied out
    // of text before the next formatter reuses it.
    return {line(protocol::kUserCount, text, protocol::format_0010(text, 2, 2)),
            line(protocol::kRoundStart, text, protocol::format_0040(text, 1, count, seat)),
            line(protocol::kTurn, text, protocol::format_0050(text, turn))};
}

std::string opted_in(int grace_seconds, int limit_seconds)
{
    char text[protocol::kLineSize];
    return line(protocol::kOptedIn, text,
                protocol::format_opted_in(text, protocol::kExtensionVersion, grace_seconds,
                                          limit_seconds));
}

std::string seat_token(int round, int seat, const std::string &token)
{
    char text[protocol::kLineSize];
    return line(protocol::kSeatToken, text,
                protocol::format_seat_token(text, round, seat, token.c_str()));
}

std::vector<std::string> round_state(int round, int count, int own_seat, int turn,
                                     const std::vector<StateSeat> &seats,
                                     const std::vector<StateMove> &moves)
{
    char text[protocol::kLineSize];
    std::vector<std::string> lines;
    // The number of moves is taken from the list and so agrees with the move lines below, while
    // count is passed through as given and not compared with seats.
    lines.push_back(line(protocol::kStateBegins, text,
                         protocol::format_state_begins(text, round, count, own_seat, turn,
                                                       static_cast<int>(moves.size()))));
    for (const StateSeat &seat : seats) {
        // Seat lines are joined by hand and do not use the buffer. Round 3, seat 1, state "x",
        // slot 4 and name "u4" give the code followed by " 3 1 x 4 u4".
        const std::string word = seat.state;
        lines.push_back(protocol::code_text(protocol::kStateSeat) + (" " + std::to_string(round)) +
                        " " + std::to_string(seat.seat) + " " + word + " " +
                        std::to_string(seat.slot) + " " + seat.name);
    }
    for (const StateMove &move : moves)
        lines.push_back(line(protocol::kStateMove, text,
                             protocol::format_state_move(text, round, move.seat, move.text.c_str(),
                                                         static_cast<int>(move.text.size()))));
    // Closes with the same round number as the first line. Two seats and one move make five lines
    // in all.
    lines.push_back(line(protocol::kStateEnd, text, protocol::format_number(text, round)));
    return lines;
}

}  // namespace testkit
