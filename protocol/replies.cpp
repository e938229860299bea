// Reply texts: one formatter and one strict parser per code, over the same pieces of text.
#include "protocol/replies.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "protocol/numbers.h"
#include "rules/rules.h"

namespace protocol {

namespace {

// The pieces of text that the formats and the parsers share.
const char kReady[] = "  ready    ";   // 0020 states, 11 characters each
// Must stay as wide as kReady: parse_user_entry cuts kStateWidth characters out before comparing
// them with either state.
const char kPlaying[] = "  playing  ";
constexpr std::size_t kStateWidth = sizeof kReady - 1;
const char kDeclinedHead[] = "Player ";   // 0035
const char kDeclinedTail[] = " don't want to join the game!";

// snprintf's length, kept to what really landed in the buffer.
int landed(int n)
{
    // snprintf returns the length the whole text would have had, so a cut text reports more than
    // the buffer holds; a negative result means an error.
    if (n < 0)
        return 0;
    return n < kLineSize ? n : kLineSize - 1;
}

// A fixed-width numeric field as the server prints it: blanks, then at least one digit.
bool read_field(const std::string &text, std::size_t pos, std::size_t width, int &value)
{
    // Blanks may only lead: "  7" reads as 7, while "7  " fails on its blanks and an all-blank
    // field leaves an empty string, which parse_decimal refuses. A text that ends inside the field
    // fails here.
    if (pos + width > text.size())
        return false;
    std::size_t i = pos;
    while (i < pos + width && text[i] == ' ')
        ++i;
    return parse_decimal(text.substr(i, pos + width - i), width, value);
}

bool read_digit(const std::string &text, std::size_t pos, int &value)
{
    return read_field(text, pos, 1, value);
}

bool is_slot(int slot) { return slot >= 1 && slot <= kMaxSlot; }
bool is_round(int round) { return round >= 1 && round <= kMaxRound; }

}  // namespace

// ---- forming reply texts ---------------------------------------------------------------

int format_0010(char *out, int user_count, int slot)
{
    // 5 users and slot 12 give "005 12", the six characters parse_user_count insists on.
    return landed(std::snprintf(out, kLineSize, "%03d%3d", user_count, slot));
}

int format_0020(char *out, int slot, bool playing, const char *name, const char *host)
{
    // The digit arithmetic below holds for three digits at most; a negative or wider slot is left
    // to snprintf.
    if (slot < 0 || slot > 999)
        return landed(std::snprintf(out, kLineSize, "%03d%s%s%c%s", slot,
                                    playing ? kPlaying : kReady, name, '@', host));
    // The same without printf, which a listing of every user calls once per user: "%03d",
    // then the pieces, cut where the line ends.
    out[0] = static_cast<char>('0' + slot / 100);
    out[1] = static_cast<char>('0' + slot / 10 % 10);
    out[2] = static_cast<char>('0' + slot % 10);
    std::size_t used = 3;
    for (const char *piece : {playing ? kPlaying : kReady, name, "@", host}) {
        // The bound keeps one byte for the closing NUL. Once the buffer is full it is 0, so the
        // remaining pieces add nothing.
        const std::size_t n = strnlen(piece, kLineSize - 1 - used);
        std::memcpy(out + used, piece, n);
        used += n;
    }
    out[used] = '\0';
    return static_cast<int>(used);
}

int append_0030_entry(char *list, int slot, const char *name, const char *host)
{
    // list must already be a terminated string, empty before the first entry, because the new
    // entry is written over its NUL.
    const int used = static_cast<int>(std::strlen(list));
    const int n = std::snprintf(list + used, static_cast<size_t>(kLineSize - used), "(%3d  )%s@%s,",
                                slot, name, host);
    return landed(used + (n < 0 ? 0 : n));
}

int format_0030(char *out, int round, const char *list)
{
    return landed(std::snprintf(out, kLineSize, "%3d%s", round, list));
}

int format_0035(char *out, const char *name, const char *host)
{
    return landed(std::snprintf(out, kLineSize, "%s%s@%s%s", kDeclinedHead, name, host,
                                kDeclinedTail));
}

int format_0040(char *out, int round, int players, int seat)
{
    // Round 7, 2 players and seat 4 become "  72" here and "  724" below: the five characters
    // parse_round_start_shape expects.
    char base[kLineSize];
    std::snprintf(base, sizeof base, "%3d%d", round, players);
    return landed(std::snprintf(out, kLineSize, "%s%d", base, seat));
}

int format_0050(char *out, int seat) { return landed(std::snprintf(out, kLineSize, "%d", seat)); }

int format_0060(char *out, const char *text, int length)
{
    int k = 0;
    // Stops at the given length, at a NUL or when one byte is left for the terminator, whichever
    // comes first.
    for (; k < length && k < kLineSize - 1 && text[k] != '\0'; ++k)
        out[k] = text[k];
    out[k] = '\0';
    return k;
}

int format_0070(char *out)
{
    out[0] = '\0';
    return 0;
}

int format_0080(char *out, int seat) { return landed(std::snprintf(out, kLineSize, "%d", seat)); }

// ---- reading reply texts ---------------------------------------------------------------

std::string reply_text(const std::string &line)
{
    return line.size() > 4 ? line.substr(4) : std::string();
}

bool parse_user_count(const std::string &text, int &count, int &slot)
{
    // Slot 0 passes here, unlike in parse_user_entry, which asks is_slot. count may already be set
    // when the result is false.
    return text.size() == 6 && read_field(text, 0, 3, count) && read_field(text, 3, 3, slot) &&
           slot <= kMaxSlot;
}

bool parse_user_entry(const std::string &text, UserEntry &entry)
{
    const std::size_t user_at = 3 + kStateWidth;
    if (text.size() < user_at || !read_field(text, 0, 3, entry.slot) || !is_slot(entry.slot))
        return false;
    const std::string state = text.substr(3, kStateWidth);
    if (state != kReady && state != kPlaying)
        return false;
    entry.playing = state == kPlaying;
    const std::string user = text.substr(user_at);
    // The last '@' divides the two, so an earlier one stays in the name and the host has none.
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
    // Members are added to the caller's object as they are read, so after a failure it can hold
    // the round and the entries before the bad one.
    if (!read_field(text, 0, 3, invitation.round) || !is_round(invitation.round))
        return false;
    std::size_t pos = 3;
    while (pos < text.size()) {
        Member member;
        // The order matters: read_field succeeds only if the text reaches pos + 4, and that keeps
        // compare() from being given a start past the end, for which it throws.
        if (text[pos] != '(' || !read_field(text, pos + 1, 3, member.slot) ||
            !is_slot(member.slot) || text.compare(pos + 4, 3, "  )") != 0 ||
            invitation.members.size() == static_cast<std::size_t>(rules::kSeats))
            return false;
        // Past "(", three slot characters and "  )".
        pos += 7;
        // The entry ends at the comma that closes the line or opens the next entry.
        std::size_t end = pos;
        // A comma inside a name does not end the entry: "(  3  )a,b@h,(  4  )c@d," gives "a,b@h"
        // and then "c@d".
        while (end < text.size() && !(text[end] == ',' &&
                                      (end + 1 == text.size() || text[end + 1] == '(')))
            ++end;
        // Without its closing comma the last entry may have been cut short, so the whole
        // invitation is refused.
        if (end == text.size())
            return false;
        member.user = text.substr(pos, end - pos);
        invitation.members.push_back(member);
        pos = end + 1;
    }
    // A round with no entries behind it is not an invitation.
    return !invitation.members.empty();
}

bool parse_declined(const std::string &text, std::string &user)
{
    const std::size_t head = sizeof kDeclinedHead - 1;
    const std::size_t tail = sizeof kDeclinedTail - 1;
    // Requiring more than head and tail together keeps the two from overlapping and leaves at
    // least one character for the user.
    if (text.size() <= head + tail || text.compare(0, head, kDeclinedHead) != 0 ||
        text.compare(text.size() - tail, tail, kDeclinedTail) != 0)
        return false;
    user = text.substr(head, text.size() - head - tail);
    return true;
}

bool parse_round_start_shape(const std::string &text, int &round, int &count, int &seat)
{
    return text.size() == 5 && read_field(text, 0, 3, round) && is_round(round) &&
           read_digit(text, 3, count) && read_digit(text, 4, seat);
}

bool parse_round_start(const std::string &text, int &round, int &count, int &seat)
{
    // The shape is read first, so when only the rules checks fail, round, count and seat already
    // hold what the text said.
    return parse_round_start_shape(text, round, count, seat) &&
           rules::valid_player_count(count) && rules::seat_in_play(count, seat);
}

bool parse_turn(const std::string &text, int &seat)
{
    // read_digit cannot give a negative number, so only the upper end needs a test; 0 is accepted
    // here, but not in parse_member_left.
    return text.size() == 1 && read_digit(text, 0, seat) && seat <= rules::kSeats;
}

bool parse_member_left(const std::string &text, int &seat)
{
    return text.size() == 1 && read_digit(text, 0, seat) && seat >= 1 && seat <= rules::kSeats;
}

Reply read_reply(const std::string &line)
{
    Reply reply;
    reply.code = reply_code(line);
    if (reply.code == kNoCode) {
        // The whole line is kept, since reply_text would cut off its first four characters.
        reply.text = line;
        reply.readable = true;
        return reply;
    }
    reply.text = reply_text(line);
    // The parsers read this text while filling other fields of the same reply. A failed one may
    // leave its fields partly set, so readable has to be checked before they are used.
    const std::string &text = reply.text;
    switch (reply.code) {
    case kUserCount: reply.readable = parse_user_count(text, reply.users, reply.slot); break;
    case kUserEntry: reply.readable = parse_user_entry(text, reply.user); break;
    case kInvitation: reply.readable = parse_invitation(text, reply.invitation); break;
    case kDeclined: reply.readable = parse_declined(text, reply.decliner); break;
    case kRoundStart:
        // A start of the right shape that breaks the rules comes out unreadable;
        // parse_round_start_shape on reply.text tells it from a malformed one.
        reply.readable = parse_round_start(text, reply.round, reply.players, reply.seat);
        break;
    case kTurn: reply.readable = parse_turn(text, reply.seat); break;
    case kMemberLeft: reply.readable = parse_member_left(text, reply.seat); break;
    default:
        // Codes without a case above are readable as they are, except extension replies, which
        // have to parse.
        reply.readable = !is_extension_reply(reply.code) ||
                         parse_extension_reply(reply.code, text, reply.extension);
        break;
    }
    return reply;
}

}  // namespace protocol
