// Login line, request fields and reply texts.
#include "server/wire.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every listed slot of a 1030 line is a 3-character field from position 5 on.
constexpr int kListStart = 5;
// The k-th listed slot starts at 5 + 3 * k, so k = 2 reads positions 11 to 13.
constexpr int kSlotWidth = 3;

// snprintf's length, kept to what really landed in the buffer.
int landed(int n)
{
    // snprintf reports a failed conversion as a negative number, which counts here as no text.
    if (n < 0)
        return 0;
    // For a text that does not fit, snprintf returns the length it would have had. The buffer then
    // holds kLineSize - 1 characters and the NUL.
    return n < kLineSize ? n : kLineSize - 1;
}

// The characters of [pos, pos + width) that the line has before its end or its newline.
int copy_field(const char *line, int n, int pos, int width, char *out, int room)
{
    int k = 0;
    // One byte of room is kept for the NUL, so a field wider than out is cut instead of running
    // past it.
    for (int i = pos; i < n && i < pos + width && k < room - 1; ++i) {
        if (line[i] == '\n')
            break;
        out[k++] = line[i];
    }
    out[k] = '\0';
    return k;
}

}  // namespace

int field_decimal(const char *line, int n, int pos, int width)
{
    // Seven characters and the NUL: a number this short cannot overflow the int that atoi returns.
    char text[8];
    int k = 0;
    // A position before or past the line leaves the text empty, which atoi reads as 0. The newline
    // needs no test, because atoi stops at the first character after the digits.
    for (int i = pos; i >= 0 && i < n && i < pos + width && k < 7; ++i)
        text[k++] = line[i];
    text[k] = '\0';
    return std::atoi(text);
}

// ---- login line ------------------------------------------------------------------------

void parse_login(const char *line, int n, LoginLine *out)
{
    copy_field(line, n, 0, 2, out->name_length_text, sizeof out->name_length_text);
    out->name_length = field_decimal(line, n, 0, 2);
    // Two characters such as "-5" read as a negative length. Taken as it is, it would put the host
    // field before the start of the line.
    const int name_width = out->name_length > 0 ? out->name_length : 0;
    copy_field(line, n, 2, name_width, out->name, kNameSize);

    // The host field is found from the length the line states, not from the characters kept in
    // name, so a name that was cut does not shift it. In "03ann04host" the name is at 2 to 4, the
    // host length at 5 and the host from 7.
    const int host_field = 2 + name_width;
    out->host_length = field_decimal(line, n, host_field, 2);
    const int host_width = out->host_length > 0 ? out->host_length : 0;
    copy_field(line, n, host_field + 2, host_width, out->host, kHostSize);
}

// ---- request fields --------------------------------------------------------------------

int request_round(const char *line, int n) { return field_decimal(line, n, 4, 3); }
int request_player_count(const char *line, int n) { return field_decimal(line, n, 4, 1); }

int request_listed_slot(const char *line, int n, int k)
{
    return field_decimal(line, n, kListStart + kSlotWidth * k, kSlotWidth);
}

// A line too short to have position 10 counts as not accepting.
bool request_accepts(const char *line, int n) { return n > 10 && line[10] == '1'; }
int request_seat(const char *line, int n) { return field_decimal(line, n, 7, 1); }
int request_result(const char *line, int n) { return field_decimal(line, n, 8, 1); }
int request_leave_seat(const char *line, int n) { return field_decimal(line, n, 4, 1); }

int request_move_text(const char *line, int n, const char **text)
{
    constexpr int kMoveStart = 7;
    // On success *text points into line and is not a copy: it lives as long as the line does, and
    // its end is given by the returned length, not by a NUL.
    if (n <= kMoveStart) {
        *text = "";
        return 0;
    }
    *text = line + kMoveStart;
    return n - kMoveStart;
}

// ---- reply texts -----------------------------------------------------------------------

int format_0010(char *out, int user_count, int slot)
{
    // The count is padded with zeros and the slot with blanks: 7 users and slot 12 give "007 12".
    return landed(std::snprintf(out, kLineSize, "%03d%3d", user_count, slot));
}

int format_0020(char *out, int slot, bool playing, const char *name, const char *host)
{
    // Both state texts are 11 characters long, so after a three-digit slot the name starts at
    // position 14 in either case.
    return landed(std::snprintf(out, kLineSize, "%03d%s%s%c%s", slot,
                                playing ? "  playing  " : "  ready    ", name, '@', host));
}

int append_0030_entry(char *list, const Member &member)
{
    // The list must already be a terminated string, empty before the first entry. Its length is
    // measured anew on each call, and a full list leaves room for the NUL alone, so nothing more
    // is added.
    const int used = static_cast<int>(std::strlen(list));
    const int n = std::snprintf(list + used, static_cast<size_t>(kLineSize - used), "(%3d  )%s@%s,",
                                member.slot, member.name, member.host);
    return landed(used + (n < 0 ? 0 : n));
}

int format_0030(char *out, int round, const char *list)
{
    return landed(std::snprintf(out, kLineSize, "%3d%s", round, list));
}

int format_0035(char *out, const char *name, const char *host)
{
    return landed(std::snprintf(out, kLineSize, "%s%s@%s%s", "Player ", name, host,
                                " don't want to join the game!"));
}

int format_0040(char *out, int round, int seats_taken, int seat)
{
    char base[kLineSize];
    // Round 12 with 3 seats taken gives " 123" here; seat 2 is then put behind it for " 1232".
    std::snprintf(base, sizeof base, "%3d%d", round, seats_taken);
    return landed(std::snprintf(out, kLineSize, "%s%d", base, seat));
}

int format_0050(char *out, int seat) { return landed(std::snprintf(out, kLineSize, "%d", seat)); }

int format_0060(char *out, const char *text, int length)
{
    int k = 0;
    // The text needs no NUL of its own: length bounds the reading and kLineSize - 1 the writing.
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
