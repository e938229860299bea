// The extension's lines: builders, readers, formatters and the strict parser over one layout,
// " FIELD FIELD ... [TEXT]" after the code.
#include "protocol/extension.h"

#include <cstdio>
#include <cstring>

#include "protocol/numbers.h"
#include "rules/rules.h"

namespace protocol {

namespace {

// Turns the extension's values into line text and back. The request readers that expect fields
// strip the line end and the code with after_code(), then walk the remainder with Fields; replies
// are printed into the caller's buffer, which must hold kLineSize bytes. parse_extension_reply()
// uses the same cursor, so it has to read fields in the order the formatters write them. The seat
// state words serve both directions and are indexed by SeatState, so their order must follow the
// enum's.
const char *const kSeatStateWords[] = {"playing", "away", "finished", "left"};

// snprintf's length, kept to what really landed in the buffer.
int landed(int n)
{
    // snprintf returns the length the full text would have had, or a negative number on an error.
    // A text of 600 characters leaves 511 and a terminator in the buffer, so 511 is returned.
    if (n < 0)
        return 0;
    return n < kLineSize ? n : kLineSize - 1;
}

// The line without its newline (and a carriage return before it).
int content_length(const char *line, int n)
{
    // The newline goes first, since the carriage return is the last character only after that:
    // "1120\r\n" goes from 6 to 5 to 4. At most one of each is removed.
    if (n > 0 && line[n - 1] == '\n')
        --n;
    if (n > 0 && line[n - 1] == '\r')
        --n;
    return n;
}

// The request's content after its four-character code, or false when the line is shorter.
bool after_code(const char *line, int n, std::string &rest)
{
    n = content_length(line, n);
    // The length test comes first and keeps a short count away from memchr and from n - 4 below. A
    // NUL inside the line is refused, so later text handling cannot stop early. The code's own
    // digits are not compared here.
    if (n < 4 || std::memchr(line, '\0', static_cast<std::size_t>(n)) != nullptr)
        return false;
    rest.assign(line + 4, static_cast<std::size_t>(n - 4));
    return true;
}

// Reads the blank-separated fields of an extension text: `numbers` numeric fields (at most
// `digits` digits each) and then, with `text`, the rest after one more blank (possibly empty).
class Fields {
public:
    // Keeps a reference, not a copy: the string must outlive the cursor, so a temporary must not
    // be passed.
    explicit Fields(const std::string &text) : text_(text) {}

    bool number(int &value, std::size_t digits = 6)
    {
        // Each field brings its own leading blank. With " 7 12" the first call reads "7" and stops
        // on the second blank, which the next call then requires and steps over.
        if (at_ >= text_.size() || text_[at_] != ' ')
            return false;
        const std::size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != ' ')
            ++at_;
        return parse_decimal(text_.substr(start, at_ - start), digits, value);
    }
    bool word(std::string &value)
    {
        if (at_ >= text_.size() || text_[at_] != ' ')
            return false;
        const std::size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != ' ')
            ++at_;
        value = text_.substr(start, at_ - start);
        // Two blanks in a row, or a blank at the end, give an empty word, which is refused.
        return !value.empty();
    }
    // The rest after a blank, to the end.
    bool rest(std::string &value)
    {
        if (at_ >= text_.size() || text_[at_] != ' ')
            return false;
        // Drops just the one separating blank, so further blanks belong to the text. The cursor
        // then stands at the end, and done() would be true.
        value = text_.substr(at_ + 1);
        at_ = text_.size();
        return true;
    }
    // A trailing blank or an extra field leaves the cursor short of the end, which is how callers
    // refuse surplus text.
    bool done() const { return at_ == text_.size(); }

private:
    const std::string &text_;
    std::size_t at_ = 0;
};

bool is_round(int round) { return round >= 1 && round <= kMaxRound; }
bool is_seat(int seat) { return seat >= 1 && seat <= rules::kSeats; }
bool is_seat_or_none(int seat) { return seat >= 0 && seat <= rules::kSeats; }

bool round_seat(Fields &f, ExtensionReply &out)
{
    // The order is the layout's: round, then seat. A false result may leave out partly filled.
    return f.number(out.round, 2) && is_round(out.round) && f.number(out.seat, 1) &&
           is_seat(out.seat);
}

}  // namespace

// The state's number is the index, so a new SeatState needs its word at the same position, and the
// loop bound in parse_extension_reply() has to grow with it.
const char *seat_state_word(SeatState state) { return kSeatStateWords[static_cast<int>(state)]; }

bool is_token(const std::string &text)
{
    if (text.size() != static_cast<std::size_t>(kTokenChars))
        return false;
    // Compares ranges directly, so uppercase A to F is refused and the locale plays no part.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// ---- building requests -------------------------------------------------------------------

std::string opt_in_line() { return std::string(code_text(kOptIn)) + " 1"; }

std::string rejoin_line(const std::string &token)
{
    return std::string(code_text(kRejoin)) + " " + token;
}

std::string list_rounds_line() { return code_text(kListRounds); }

std::string watch_line(int round)
{
    return std::string(code_text(kWatch)) + " " + std::to_string(round);
}

std::string stop_watching_line() { return code_text(kStopWatching); }

// ---- reading requests --------------------------------------------------------------------

bool read_opt_in(const char *line, int n)
{
    std::string rest;
    if (!after_code(line, n, rest))
        return false;
    // A bare 1100 is accepted before Fields would demand a blank and a number.
    if (rest.empty())
        return true;
    Fields f(rest);
    int version = 0;
    return f.number(version, 3) && f.done();
}

bool read_rejoin(const char *line, int n, char *token)
{
    std::string rest;
    std::string word;
    if (!after_code(line, n, rest))
        return false;
    Fields f(rest);
    if (!f.word(word) || !f.done() || !is_token(word))
        return false;
    // is_token() has just proved the length, so exactly kTokenChars bytes are there to copy. The
    // caller's buffer is left untouched on the false returns above.
    std::memcpy(token, word.data(), kTokenChars);
    token[kTokenChars] = '\0';
    return true;
}

bool read_watch(const char *line, int n, int &round)
{
    std::string rest;
    if (!after_code(line, n, rest))
        return false;
    Fields f(rest);
    // The range is tested last, so round may already hold a rejected number such as 0 when this
    // returns false.
    return f.number(round, 2) && f.done() && is_round(round);
}

// Tests the length alone; which code the four characters form is for the caller to have settled.
bool read_bare(const char *line, int n) { return content_length(line, n) == 4; }

// ---- forming reply texts -----------------------------------------------------------------

int format_opted_in(char *out, int version, int grace_seconds, int limit_seconds)
{
    return landed(std::snprintf(out, kLineSize, " %d %d %d", version, grace_seconds,
                                limit_seconds));
}

int format_round_listed(char *out, int round, int count, int turn, int moves, int watchers,
                        bool kept)
{
    return landed(std::snprintf(out, kLineSize, " %d %d %d %d %d %d", round, count, turn, moves,
                                watchers, kept ? 1 : 0));
}

int format_number(char *out, int value) { return landed(std::snprintf(out, kLineSize, " %d", value)); }

int format_seat_token(char *out, int round, int seat, const char *token)
{
    return landed(std::snprintf(out, kLineSize, " %d %d %s", round, seat, token));
}

int format_round_seat(char *out, int round, int seat)
{
    return landed(std::snprintf(out, kLineSize, " %d %d", round, seat));
}

int format_round_seat_seconds(char *out, int round, int seat, int seconds)
{
    return landed(std::snprintf(out, kLineSize, " %d %d %d", round, seat, seconds));
}

int format_state_begins(char *out, int round, int count, int seat, int turn, int moves)
{
    return landed(std::snprintf(out, kLineSize, " %d %d %d %d %d", round, count, seat, turn, moves));
}

int format_state_seat(char *out, int round, int seat, SeatState state, int slot, const char *name)
{
    return landed(std::snprintf(out, kLineSize, " %d %d %s %d %s", round, seat,
                                seat_state_word(state), slot, name));
}

int format_state_move(char *out, int round, int seat, const char *text, int length)
{
    // Prints the numbers and the blank before the text; the loop below continues from that length.
    int used = landed(std::snprintf(out, kLineSize, " %d %d ", round, seat));
    // The text as it is, up to a NUL (a reply stops there like any text) or where the whole
    // line (code, text, newline) would pass kMaxLineBytes.
    const int room = kMaxLineBytes - 4 - 1;
    // room is 511 - 4 - 1 = 506, counted with the prefix: after " 7 2 " (5 characters) up to 501
    // characters of text fit. Stopping at a newline keeps the reply a single line, and the
    // terminator lands at index 506 at the latest, inside the buffer.
    for (int k = 0; k < length && used < room && text[k] != '\0' && text[k] != '\n'; ++k)
        out[used++] = text[k];
    out[used] = '\0';
    return used;
}

int format_refused(char *out, Code request, const char *reason)
{
    // The refused request is written as its four characters, so a full watch gives " 1130 full".
    return landed(std::snprintf(out, kLineSize, " %s %s", code_text(request), reason));
}

// ---- reading replies ---------------------------------------------------------------------

bool is_extension_reply(Code code)
{
    switch (code) {
    case kOptedIn: case kRoundListed: case kRoundsListed: case kSeatToken: case kSeatAway:
    case kSeatBack: case kTurnTimeWarning: case kTurnTimeOut: case kStateBegins:
    case kStateSeat: case kStateMove: case kWatchedTurn: case kWatchedFinish:
    case kWatchedLeave: case kWatchOver: case kStateEnd: case kMovesNotKept: case kRefused:
        return true;
    default:
        return false;
    }
}

bool parse_extension_reply(Code code, const std::string &text, ExtensionReply &out)
{
    // Clears what an earlier line left in a reused out. On a false return some fields may already
    // be set, so out counts only when the result is true.
    out = ExtensionReply();
    Fields f(text);
    int kept = 0;
    std::string word;
    switch (code) {
    case kOptedIn:
        return f.number(out.version, 3) && out.version >= 1 && f.number(out.grace) &&
               f.number(out.limit) && f.done();
    case kRoundListed:
        // kept is read as a number and limited to 0 or 1 before it becomes the flag.
        if (!(f.number(out.round, 2) && is_round(out.round) && f.number(out.count, 1) &&
              rules::valid_player_count(out.count) && f.number(out.turn, 1) &&
              is_seat_or_none(out.turn) && f.number(out.moves) && f.number(out.watchers, 2) &&
              out.watchers <= kMaxWatchers && f.number(kept, 1) && kept <= 1 && f.done()))
            return false;
        out.kept = kept == 1;
        return true;
    case kRoundsListed:
        return f.number(out.count, 2) && out.count <= kMaxRound && f.done();
    case kSeatToken:
        return round_seat(f, out) && f.word(out.token) && is_token(out.token) && f.done();
    case kSeatAway:
    case kTurnTimeWarning:
        return round_seat(f, out) && f.number(out.seconds) && f.done();
    case kSeatBack:
    case kTurnTimeOut:
    case kWatchedFinish:
    case kWatchedLeave:
        return round_seat(f, out) && f.done();
    case kWatchedTurn:
        // Unlike the other round and seat lines, this one allows seat 0, so round_seat() cannot be
        // used.
        return f.number(out.round, 2) && is_round(out.round) && f.number(out.seat, 1) &&
               is_seat_or_none(out.seat) && f.done();
    case kStateBegins:
        // The count must be read and checked before the seat, because seat_in_play() judges the
        // seat against it.
        return f.number(out.round, 2) && is_round(out.round) && f.number(out.count, 1) &&
               rules::valid_player_count(out.count) && f.number(out.seat, 1) &&
               (out.seat == 0 || rules::seat_in_play(out.count, out.seat)) &&
               f.number(out.turn, 1) && is_seat_or_none(out.turn) && f.number(out.moves) &&
               f.done();
    case kStateSeat:
        // The name is last and may hold blanks or be empty. rest() takes everything up to the end,
        // so no done() is needed.
        if (!round_seat(f, out) || !f.word(word) || !f.number(out.slot, 2) ||
            out.slot > kMaxSlot || !f.rest(out.name))
            return false;
        for (int s = 0; s < 4; ++s)
            if (word == kSeatStateWords[s]) {
                out.state = static_cast<SeatState>(s);
                // A slot goes with a playing seat and with no other: "playing 5" and "away 0"
                // pass, "playing 0" and "away 5" are refused.
                return (out.state == SeatState::kPlaying) == (out.slot != 0);
            }
        return false;
    case kStateMove:
        return round_seat(f, out) && f.rest(out.text);
    case kWatchOver:
    case kStateEnd:
    case kMovesNotKept:
        return f.number(out.round, 2) && is_round(out.round) && f.done();
    case kRefused: {
        int request = 0;
        if (!f.number(request, 4) || !f.word(out.reason) || !f.done())
            return false;
        // Only the extension's own requests can be refused. Another number, such as 1010, matches
        // nothing, leaves refused at kNoCode and fails the parse.
        for (const Code c : {kOptIn, kRejoin, kListRounds, kWatch, kStopWatching})
            if (request == c)
                out.refused = c;
        return out.refused != kNoCode;
    }
    default:
        return false;
    }
}

}  // namespace protocol
