// Request formats and strict reply parsers of the starhopd protocol.
#include "terminal/protocol.h"

#include <cstdio>

namespace {

// Sixteen bytes hold any 32-bit int in the three formats used here: the longest, -2147483648,
// takes 11 characters and the closing null.
std::string format_number(const char *format, int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The width is a minimum: 7 becomes "  7", but 1000 would take four characters and shift every
// field after it.
std::string blank_padded(int value) { return format_number("%3d", value); }
std::string two_digits(int value) { return format_number("%02d", value); }
// The remainder keeps a non-negative value to one character: 12 is sent as "2".
std::string digit(int value) { return format_number("%d", value % 10); }

// A fixed-width numeric field as the server prints it: blanks, then at least one digit.
bool read_field(const std::string &text, std::size_t pos, std::size_t width, int &value)
{
    if (pos + width > text.size())
        return false;
    std::size_t i = pos;
    while (i < pos + width && text[i] == ' ')
        ++i;
    // A field of blanks alone holds no number; it is refused, not read as 0.
    if (i == pos + width)
        return false;
    // From here on value changes even if the field is refused: "12x" returns false and leaves 12
    // behind. Callers may use it only after true. Blanks after a digit fail too, so "7  " is no
    // number.
    value = 0;
    for (; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// With a width of 1 there is no room for padding, so a blank is refused.
bool read_digit(const std::string &text, std::size_t pos, int &value)
{
    return read_field(text, pos, 1, value);
}

}  // namespace

// --- requests -------------------------------------------------------------------------------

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
        // Compared as unsigned, bytes from 0x80 up pass; as a signed char they would be negative
        // and count as control characters.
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

// The lengths count bytes: name "kit" with address "pc7" gives "03kit03pc7". A length above 99
// would print three digits and break the framing.
std::string login_line(const std::string &name, const std::string &host_address)
{
    return two_digits(static_cast<int>(name.size())) + name +
           two_digits(static_cast<int>(host_address.size())) + host_address;
}

std::string request_user_count() { return "1010"; }

std::string request_user_list() { return "1020"; }

// Slot 4 inviting 7 and 12 gives "10303  4  7 12": the code, three players, then three-character
// slots.
std::string request_round(int own_slot, const std::vector<int> &others)
{
    std::string line = "1030" + digit(static_cast<int>(others.size()) + 1) + blank_padded(own_slot);
    for (int slot : others)
        line += blank_padded(slot);
    return line;
}

// Round 5, slot 12, accepted, gives "1040  5 121".
std::string request_answer(int round, int own_slot, bool accept)
{
    return "1040" + blank_padded(round) + blank_padded(own_slot) + (accept ? "1" : "0");
}

std::string request_move(int round, const std::string &move_text)
{
    return "1050" + blank_padded(round) + move_text;
}

std::string request_result(int round, int seat, int finished)
{
    return "1055" + blank_padded(round) + digit(seat) + (finished ? "1" : "0");
}

std::string request_end(int round) { return "1060" + blank_padded(round); }

std::string request_leave(int seat) { return "1080" + digit(seat); }

std::string request_say(const std::string &text) { return "1500" + text; }

// --- replies --------------------------------------------------------------------------------

int reply_code(const std::string &line)
{
    int code = 0;
    if (line.size() < 4)
        return kNotAReply;
    for (int i = 0; i < 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return kNotAReply;
        code = code * 10 + (line[i] - '0');
    }
    // Four digits are not enough: a number outside this list, such as 1999, is reported as
    // kNotAReply too.
    switch (code) {
    case kUserCount:
    case kUserEntry:
    case kInvitation:
    case kDeclined:
    case kRoundStart:
    case kTurn:
    case kMoveRelayed:
    case kRoundEnded:
    case kMemberLeft:
    case kChatLine:
        return code;
    default:
        return kNotAReply;
    }
}

std::string reply_text(const std::string &line)
{
    return line.size() > 4 ? line.substr(4) : std::string();
}

bool parse_user_count(const std::string &text, int &count, int &slot)
{
    // The exact length refuses trailing text; "  3 12" reads as count 3, slot 12.
    return text.size() == 6 && read_field(text, 0, 3, count) && read_field(text, 3, 3, slot);
}

bool parse_user_entry(const std::string &text, UserEntry &entry)
{
    static const std::string ready = "  ready    ";
    static const std::string playing = "  playing  ";
    // Both state texts are 11 characters long, so one offset serves either: the state starts at 3
    // and the user at 14.
    const std::size_t state_at = 3;
    const std::size_t user_at = state_at + ready.size();
    if (text.size() < user_at || !read_field(text, 0, 3, entry.slot))
        return false;
    const std::string state = text.substr(state_at, ready.size());
    if (state != ready && state != playing)
        return false;
    entry.playing = state == playing;
    const std::string user = text.substr(user_at);
    // The last '@' divides name from host, so "a@b@pc7" gives name "a@b" and host "pc7".
    const std::size_t at = user.rfind('@');
    if (at == std::string::npos)
        return false;
    entry.name = user.substr(0, at);
    entry.host = user.substr(at + 1);
    return true;
}

bool parse_invitation(const std::string &text, Invitation &invitation)
{
    // "%3d" round, then per member "(%3d  )name@host,".
    invitation = Invitation();
    if (!read_field(text, 0, 3, invitation.round))
        return false;
    std::size_t pos = 3;
    while (pos < text.size()) {
        Member member;
        // The order matters: read_field succeeds only if the text reaches pos + 4, and compare
        // throws when its start lies beyond the end.
        if (text[pos] != '(' || !read_field(text, pos + 1, 3, member.slot) ||
            text.compare(pos + 4, 3, "  )") != 0)
            return false;
        pos += 7;
        // The entry ends at the comma that closes the line or opens the next entry.
        std::size_t end = pos;
        // A comma within the user text does not end the entry unless '(' or the end of the text
        // follows. In "  5(  4  )a,b@x,(  7  )c@y," the first user is "a,b@x".
        while (end < text.size() && !(text[end] == ',' &&
                                      (end + 1 == text.size() || text[end + 1] == '(')))
            ++end;
        // Without its closing comma an entry may be cut short, so the whole reply is refused.
        // Members read before it stay in invitation, which the caller must then ignore.
        if (end == text.size())
            return false;
        member.user = text.substr(pos, end - pos);
        invitation.members.push_back(member);
        pos = end + 1;
    }
    return !invitation.members.empty();
}

// "  532" means round 5, three players, seat 2. Count and seat are not range-checked here.
bool parse_round_start(const std::string &text, int &round, int &count, int &seat)
{
    return text.size() == 5 && read_field(text, 0, 3, round) && read_digit(text, 3, count) &&
           read_digit(text, 4, seat);
}

bool parse_turn(const std::string &text, int &seat)
{
    // read_digit cannot give a negative value, so only the upper bound needs a test.
    return text.size() == 1 && read_digit(text, 0, seat) && seat <= 6;
}

// Unlike parse_turn, this refuses 0, because the reply must name a real seat.
bool parse_seat(const std::string &text, int &seat)
{
    return text.size() == 1 && read_digit(text, 0, seat) && seat >= 1 && seat <= 6;
}
