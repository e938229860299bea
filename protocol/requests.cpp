// The login line and the request lines: builders and field readers over one set of positions.
#include "protocol/requests.h"

#include <cstdio>
#include <cstdlib>

#include "protocol/numbers.h"

namespace protocol {

namespace {

// Positions and widths of the request fields, counted from the code's first character.
constexpr int kRoundAt = 4;        // 1040, 1050, 1055, 1060
constexpr int kRoundWidth = 3;
constexpr int kCountAt = 4;        // 1030: the player count, one digit
constexpr int kListAt = 5;         // 1030: the listed slots, three characters each
constexpr int kSlotWidth = 3;
constexpr int kAnswerAt = 10;      // 1040: after the unread slot field at 7
constexpr int kSeatAt = 7;         // 1055
constexpr int kResultAt = 8;       // 1055
constexpr int kLeaveSeatAt = 4;    // 1080
constexpr int kMoveTextAt = 7;     // 1050

const char kEndedRound[] = " ended round ";  // between the name and the number of the notice

std::string format_number(const char *format, int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// "%3d" for a round or a slot; "%d" of one digit for a count or a seat.
std::string three(int value) { return format_number("%3d", value % 1000); }
std::string digit(int value) { return format_number("%d", value % 10); }
std::string two_digits(int value) { return format_number("%02d", value % 100); }

std::string code(Code c) { return code_text(c); }

// The characters of [pos, pos + width) that the line has before its end or its newline.
int copy_field(const char *line, int n, int pos, int width, char *out, int room)
{
    int k = 0;
    for (int i = pos; i < n && i < pos + width && k < room - 1; ++i) {
        if (line[i] == '\n')
            break;
        out[k++] = line[i];
    }
    out[k] = '\0';
    return k;
}

}  // namespace

// ---- the login line --------------------------------------------------------------------

bool check_user_name(const std::string &name, std::string &error)
{
    if (name.empty()) {
        error = "the user name is empty";
        return false;
    }
    if (name.size() > static_cast<std::size_t>(kMaxLoginField)) {
        error = "the user name is longer than " + std::to_string(kMaxLoginField) + " characters";
        return false;
    }
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            error = "the user name holds a control character";
            return false;
        }
        if (c == '@' || c == ',') {
            error = std::string("the user name may not contain '") + c + "'";
            return false;
        }
    }
    return true;
}

std::string login_line(const std::string &name, const std::string &host_address)
{
    return two_digits(static_cast<int>(name.size())) + name +
           two_digits(static_cast<int>(host_address.size())) + host_address;
}

void parse_login(const char *line, int n, LoginLine *out)
{
    copy_field(line, n, 0, 2, out->name_length_text, sizeof out->name_length_text);
    out->name_length = field_decimal(line, n, 0, 2);
    const int name_width = out->name_length > 0 ? out->name_length : 0;
    copy_field(line, n, 2, name_width, out->name, kNameSize);

    const int host_field = 2 + name_width;
    out->host_length = field_decimal(line, n, host_field, 2);
    const int host_width = out->host_length > 0 ? out->host_length : 0;
    copy_field(line, n, host_field + 2, host_width, out->host, kHostSize);
}

// ---- building requests -----------------------------------------------------------------

std::string user_count_line() { return code(kAskUserCount); }

std::string user_list_line() { return code(kAskUserList); }

std::string create_round_line(const std::vector<int> &slots)
{
    std::string line = code(kCreateRound) + digit(static_cast<int>(slots.size()));
    for (int slot : slots)
        line += three(slot);
    return line;
}

std::string answer_line(int round, int own_slot, bool accept)
{
    return code(kAnswer) + three(round) + three(own_slot) + (accept ? "1" : "0");
}

std::string move_line(int round, const std::string &move_text)
{
    return code(kMove) + three(round) + move_text;
}

std::string turn_result_line(int round, int seat, bool finished)
{
    return code(kTurnResult) + three(round) + digit(seat) + (finished ? "1" : "0");
}

std::string end_round_line(int round) { return code(kEndRound) + three(round); }

std::string leave_line(int seat) { return code(kLeave) + digit(seat); }

std::string pass_on_line(const std::string &text) { return code(kPassOn) + text; }

std::string chat_text(const std::string &name, const std::string &said)
{
    return name + ": " + said;
}

std::string ended_round_text(const std::string &name, int round)
{
    return name + kEndedRound + std::to_string(round);
}

bool parse_ended_round(const std::string &text, std::string &name, int &round)
{
    // A chat line is "NAME: TEXT": what holds a colon before the words may be one, typed to
    // look like the notice, and is not taken for it.
    const std::size_t at = text.rfind(kEndedRound);
    if (at == 0 || at == std::string::npos || text.find(':') < at)
        return false;
    const std::string digits = text.substr(at + sizeof kEndedRound - 1);
    if (digits.empty() || digits[0] == '0' || !parse_decimal(digits, 2, round))
        return false;
    name = text.substr(0, at);
    return true;
}

// ---- reading requests ------------------------------------------------------------------

int field_decimal(const char *line, int n, int pos, int width)
{
    char text[8];
    int k = 0;
    for (int i = pos; i >= 0 && i < n && i < pos + width && k < 7; ++i)
        text[k++] = line[i];
    text[k] = '\0';
    return std::atoi(text);
}

int request_round(const char *line, int n) { return field_decimal(line, n, kRoundAt, kRoundWidth); }

int request_player_count(const char *line, int n) { return field_decimal(line, n, kCountAt, 1); }

int request_listed_slot(const char *line, int n, int k)
{
    return field_decimal(line, n, kListAt + kSlotWidth * k, kSlotWidth);
}

bool request_accepts(const char *line, int n) { return n > kAnswerAt && line[kAnswerAt] == '1'; }

int request_seat(const char *line, int n) { return field_decimal(line, n, kSeatAt, 1); }

int request_result(const char *line, int n) { return field_decimal(line, n, kResultAt, 1); }

int request_leave_seat(const char *line, int n) { return field_decimal(line, n, kLeaveSeatAt, 1); }

int request_move_text(const char *line, int n, const char **text)
{
    if (n <= kMoveTextAt) {
        *text = "";
        return 0;
    }
    *text = line + kMoveTextAt;
    return n - kMoveTextAt;
}

}  // namespace protocol
