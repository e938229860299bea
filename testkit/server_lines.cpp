// Server-line fixtures (see server_lines.h).
#include "testkit/server_lines.h"

#include "protocol/codes.h"
#include "protocol/replies.h"

namespace testkit {

namespace {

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
    return {line(protocol::kUserCount, text, protocol::format_0010(text, 2, 2)),
            line(protocol::kRoundStart, text, protocol::format_0040(text, 1, count, seat)),
            line(protocol::kTurn, text, protocol::format_0050(text, turn))};
}

}  // namespace testkit
