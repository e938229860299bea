// libFuzzer target: the whole request path of starhopd in-process, from admitting a connection
// and its login line to every handler and departure, for six fake clients, with the tables'
// invariants checked after every record of the input. The server's own admit_client,
// connection buffers and serve_slot do the work; the connections live in memory (no sockets,
// no system calls), and the fuzzer's outlet drops the trace.
//
// The input is a list of records, each up to a newline. The first byte of a record says what
// happens; the rest is what a client sends:
//   '0'..'5'  client k sends the rest and a newline (a line)
//   'a'..'f'  client k sends the rest with no newline (half a line)
//   'A'..'F'  client k hangs up (its next record connects it again, into the slot the server picks)
//   'n'..'s'  client k stops reading (or starts again): its output piles up to the bound
//   'u'..'z'  client k rejoins: a fresh connection if it has none (with a login line), then
//             1100 and 1110 with the last token the server gave it (zeros if none)
//   'T'       the server's clock moves on 5 seconds, and 5 more per byte of the rest
//   other     client (byte % 6) sends the rest and a newline
// After each record the server runs passes (one line per client per pass, in slot order, as the
// main loop does) until no complete line is waiting, then the invariants are checked. Every
// byte the server sends is checked as it goes: a connection that has not logged in gets only
// its 0010, and a connection gets nothing but replies to its own lines unless a round seats
// it or it watches one. Which connection a seat was given to the fuzzer notes for itself, after every line
// served; so a departed member's seat, whose slot a newcomer may hold, seats nobody. Every start
// message (0040) carries its round's count and a seat of that count, and goes out only while
// every seat of the layout holds a logged-in member. For the extension (the server's grace and turn limit both on, its clock
// and its tokens the fuzzer's): a token goes to nobody but the client at its seat, a watcher
// is never told a turn (0050) of a round it only watches, and the tables of held seats,
// watchers and kept moves stay within their bounds and agree with each other.
#include "server/conn.h"
#include "server/extended.h"
#include "server/membership.h"
#include "server/outlet.h"
#include "server/server.h"
#include "server/tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace starhopd;

namespace {

constexpr int kClients = 6;

struct FakeClient {
    bool attached = false;     // has a connection (refused ones too, until it is seen closed)
    int slot = 0;              // the slot the server gave it, 0 when refused
    unsigned long serial = 0;  // its connection's, to tell it from a later one in the slot
    bool reading = true;
    char token[protocol::kTokenSize] = "";  // the last one the server gave it
};

FakeClient clients[kClients];
int admitted_top = 0;  // the highest slot admitted since the input began

// The fuzzer's own bookkeeping is no code under test: coverage is not counted in it, which
// would cost more than the server's whole request path.
#define NOT_FUZZED __attribute__((no_sanitize("coverage", "address", "undefined")))
// The harness that drives the server: no coverage (its branches say nothing the server's own
// do not), no comparison tracing, but still under the sanitizers.
#define HARNESS __attribute__((no_sanitize("coverage")))

// The tables' own tests, read here without a call into the server's instrumented code.
NOT_FUZZED inline bool taken(const Slot &slot) { return slot.presence != Presence::kFree; }
NOT_FUZZED inline bool taken(const Round &round) { return round.players != 0; }

[[noreturn]] void broken(const char *what, int a, int b)
{
    std::fprintf(stderr, "invariant broken: %s (%d, %d)\n", what, a, b);
    std::abort();
}

// The server's clock and tokens, the fuzzer's: an input replays alike.
long long fuzz_now = 0;
NOT_FUZZED long long fuzz_clock() { return fuzz_now; }
unsigned tokens_made = 0;
NOT_FUZZED bool fuzz_token(unsigned char bytes[16])
{
    ++tokens_made;
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>((tokens_made * 2654435761u) >> (i % 4 * 8)) ^
                   static_cast<unsigned char>(i * 37);
    return true;
}

// ---- who may be sent what ----------------------------------------------------------------

int serving = 0;  // the slot whose line the server is serving now, 0 between lines

// Per seat: the slot it was given to and that slot's connection then (0 for an empty seat).
struct SeatGiven {
    int slot = 0;
    unsigned long serial = 0;
    bool departed = false;  // as the seat was at the last note
};
SeatGiven seats_given[kTableSize][rules::kSeats + 1];
int noted_top = 0;  // rounds above it have no seat noted

// Takes note of the seats given since the last call, to the connection their slot has now:
// a seat is given by a 1030 line or handed back by a rejoin (a held seat, departed, names
// someone again), one line at a time, and no connection changes meanwhile.
// Round numbers are handed out lowest first and a free number seats nobody, so only the
// rounds up to the highest taken one (or the highest noted) need a look.
NOT_FUZZED void note_seats()
{
    int top = kMaxIndex;
    while (top > 0 && !taken(rounds[top]))
        --top;
    const int scan = std::max(top, noted_top);
    noted_top = 0;
    // The tables read directly: a call into the server's instrumented code from here costs.
    for (int r = 1; r <= scan; ++r)
        for (int p = 1; p <= rules::kSeats; ++p) {
            SeatGiven &given = seats_given[r][p];
            const Round &round = rounds[r];
            const Seat &seat = round.seats[round.index_of[p]];
            const int c = seat.slot;
            if (c == 0) {
                if (given.slot != 0)
                    given = SeatGiven();
            } else if (c != given.slot || (given.departed && !seat.departed))
                given = {c, slots[c].conn.serial, seat.departed};
            given.departed = seat.departed;
            if (c != 0)
                noted_top = r;
        }
}

// Some seat was given to slot s's present connection.
NOT_FUZZED bool seated_now(int s)
{
    for (int r = 1; r <= noted_top; ++r)
        for (int p = 1; p <= rules::kSeats; ++p)
            if (seats_given[r][p].slot == s && seats_given[r][p].serial == slots[s].conn.serial)
                return true;
    return false;
}

// A start message "0040RRRCS": its count is the round's, its seat one of that count's, and every
// seat of the layout holds a logged-in member still there: no game starts with a seat that
// nobody holds.
NOT_FUZZED void check_start(const char *bytes, int n)
{
    if (n != 10 || std::memcmp(bytes, "0040", 4) != 0)
        return;
    const int r = (bytes[4] == ' ' ? 0 : bytes[4] - '0') * 100 +
                  (bytes[5] == ' ' ? 0 : bytes[5] - '0') * 10 + (bytes[6] - '0');
    const int count = bytes[7] - '0';
    const int seat = bytes[8] - '0';
    if (r < 1 || r > kMaxIndex || count != rounds[r].players ||
        !rules::seat_in_play(count, seat))
        broken("a start message's count or seat is not the round's", r, count * 10 + seat);
    const Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k) {
        const int c = round.seats[k].departed ? 0 : round.seats[k].slot;
        if (c == 0 || !taken(slots[c]) || !slots[c].conn.open || !slots[c].conn.logged_in)
            broken("a game starts with a seat that no logged-in member holds", r, k);
    }
}

// Compared by hand: a memcmp here would report to libFuzzer like the server's own.
NOT_FUZZED bool starts_with(const char *bytes, int n, const char *code)
{
    return n >= 4 && bytes[0] == code[0] && bytes[1] == code[1] && bytes[2] == code[2] &&
           bytes[3] == code[3];
}

// The token (kTokenChars characters) stands somewhere in bytes.
NOT_FUZZED bool holds_token(const char *bytes, int n, const char *token)
{
    for (int at = 0; at + protocol::kTokenChars <= n; ++at) {
        int k = 0;
        while (k < protocol::kTokenChars && bytes[at + k] == token[k])
            ++k;
        if (k == protocol::kTokenChars)
            return true;
    }
    return false;
}

// A 0140 goes to the client at its seat, with that seat's token; no other line the server forms
// holds a live token. (Lines that pass a client's own text on are not looked into: a client may
// send anything, a token it guessed too.)
NOT_FUZZED void check_tokens(int s, const char *bytes, int n)
{
    if (starts_with(bytes, n, "0140")) {
        int r = 0;
        int p = 0;
        char token[protocol::kTokenSize] = "";
        if (std::sscanf(bytes, "0140 %d %d %32s", &r, &p, token) != 3 || r < 1 || r > kMaxIndex ||
            p < 1 || p > rules::kSeats)
            broken("a token line that says no seat", r, p);
        const Round &round = rounds[r];
        const Seat &seat = round.seats[round.index_of[p]];
        if (seat.departed || seat.slot != s || std::strcmp(seat.token, token) != 0)
            broken("a token goes to a client that does not hold its seat", s, r * 10 + p);
        return;
    }
    if (tokens_made == 0 || n < protocol::kTokenChars || starts_with(bytes, n, "0060") ||
        starts_with(bytes, n, "0162") || starts_with(bytes, n, "1500"))
        return;
    for (int r = 1; r <= kMaxIndex; ++r) {
        const Round &round = rounds[r];
        if (!taken(round))
            continue;
        for (int k = 0; k < round.seat_count; ++k)
            if (round.seats[k].token[0] != '\0' && holds_token(bytes, n, round.seats[k].token))
                broken("a token is sent in another line", s, r * 10 + round.seat_numbers[k]);
    }
}

// A turn notice "0050X" goes to a client that a round seats, and one whose next is X: never
// to a watcher for the round it watches.
NOT_FUZZED void check_turn(int s, const char *bytes, int n)
{
    if (n != 6 || !starts_with(bytes, n, "0050"))
        return;
    const int next = bytes[4] - '0';
    for (int r = 1; r <= kMaxIndex; ++r) {
        const Round &round = rounds[r];
        if (!taken(round) || round.next != next)
            continue;
        for (int k = 0; k < round.seat_count; ++k)
            if (round.seats[k].slot == s && !round.seats[k].departed)
                return;
    }
    broken("a turn notice goes to a client that plays no such turn", s, next);
}

NOT_FUZZED void check_delivery(int s, const char *bytes, int n)
{
    check_start(bytes, n);
    check_tokens(s, bytes, n);
    check_turn(s, bytes, n);
    if (s < 1 || s > kMaxIndex || !slots[s].conn.open)
        return;  // nothing goes out
    if (!slots[s].conn.logged_in) {
        if (s != serving || n < 4 || std::memcmp(bytes, "0010", 4) != 0)
            broken("a connection is sent something before its login", s,
                   static_cast<int>(slots[s].conn.serial));
    } else if (s != serving) {
        // Only a line to another client needs the seats: the one being served may have just
        // been given one (a 1030 seats, then invites).
        note_seats();
        if (!seated_now(s) && slots[s].watching == 0)
            broken("a connection no round seats is sent what is not its own reply", s,
                   static_cast<int>(slots[s].conn.serial));
    }
}

// The program's outlet without the trace, which is not even formatted (it is printed, as the
// program prints it, when asked for), and with every delivery checked.
class FuzzOutlet : public starhopd::Outlet {
public:
    explicit FuzzOutlet(bool print) : print_(print) {}
    HARNESS bool tracing() const override { return print_; }
    HARNESS bool send(int s, const char *bytes, int n) override
    {
        check_delivery(s, bytes, n);
        remember_token(s, bytes, n);
        return Outlet::send(s, bytes, n);
    }

private:
    // What a client would keep of a 0140: its token, for a rejoin record.
    NOT_FUZZED static void remember_token(int s, const char *bytes, int n)
    {
        if (n < 5 + protocol::kTokenChars || !starts_with(bytes, n, "0140"))
            return;
        for (FakeClient &fc : clients)
            if (fc.attached && fc.slot == s && fc.serial == slots[s].conn.serial) {
                std::memcpy(fc.token, bytes + n - 1 - protocol::kTokenChars, protocol::kTokenChars);
                fc.token[protocol::kTokenChars] = '\0';
            }
    }

public:

private:
    bool print_;
};

// Checks slots below slot_end and rounds below round_end (kTableSize: all of them).
NOT_FUZZED void check_tables(int slot_end, int round_end)
{
    if (taken(slots[0]) || slots[0].conn.open)
        broken("slot 0 is in use", taken(slots[0]), slots[0].conn.open);
    for (int s = 0; s < slot_end; ++s) {
        const Slot &slot = slots[s];
        const Conn &c = slot.conn;
        const bool playing = slot.presence == Presence::kPlaying;
        if (playing ? !round_in_range(slot.round) : slot.round != 0)
            broken("a slot's round is not one that seats it", s, slot.round);
        // Listed as playing only while its round still counts it as a player: a listing that
        // says playing for a round that is over strands those who read it.
        if (playing) {
            const Round &round = rounds[slot.round];
            bool plays = false;
            for (int k = 0; k < round.seat_count && !plays; ++k)
                plays = round.seats[k].slot == s && !round.seats[k].departed &&
                        round.seats[k].finish != 1;
            if (!plays)
                broken("a slot is listed playing in a round it no longer plays", s, slot.round);
        }
        // A taken slot has its connection; a freed one has closed it (or still awaits a login).
        if (taken(slot) && !(c.open && c.logged_in))
            broken("a taken slot has no logged-in connection", s, slot.round);
        if (c.open && c.logged_in && !taken(slot))
            broken("a free slot keeps its connection open", s, static_cast<int>(c.serial));
        if (c.doomed)
            broken("a doomed connection outlived the safe point", s, static_cast<int>(c.serial));
        if (slot.watching != 0 && !rounds[slot.watching].watchers.has(s))
            broken("a slot watches a round that does not list it", s, slot.watching);
        if (c.out.pending() > kMaxPendingOutput || c.out.capacity() > kMaxPendingOutput)
            broken("pending output holds more than its bound", s,
                   static_cast<int>(c.out.capacity()));
    }
    for (int r = 0; r < round_end; ++r) {
        const Round &round = rounds[r];
        const int count = round.players;
        if (count < 0 || count > 9)
            broken("player count out of range", r, count);
        if (round.next < 0 || round.next > rules::kSeats)
            broken("next out of range", r, round.next);
        int layout[rules::kSeats];
        if (round.seat_count != rules::seats_in_play(count, layout))
            broken("a round's seats are not its count's", r, round.seat_count);
        if (count == 0 && round.started)
            broken("a free round number has a game", r, round.next);
        if (round.watchers.size() > protocol::kMaxWatchers)
            broken("more watchers than a round may have", r, round.watchers.size());
        if (round.kept_bytes > protocol::kMaxKeptMoveBytes ||
            (round.kept && round.move_count > protocol::kMaxKeptMoves) ||
            (!round.kept && !round.moves.empty()))
            broken("a round keeps more moves than its bounds", r, round.move_count);
        for (int w = round.watchers.lowest_from(0); w >= 0; w = round.watchers.lowest_from(w + 1))
            if (slots[w].watching != r || !slots[w].extended || !slots[w].conn.open)
                broken("a watcher that does not watch the round", r, w);
        const Seat &none = round.seats[Round::kNoSeat];
        if (none.slot != 0 || none.departed || none.accepted || none.finish != 0)
            broken("the stand-in for seats not in play was written", r, none.slot);
        for (int k = 0; k < round.seat_count; ++k) {
            const Seat &seat = round.seats[k];
            const int p = round.seat_numbers[k];
            const int c = seat.slot;
            if (p != layout[k])
                broken("a seat's number is not its layout's", r * 10 + k, p);
            if (c < 0 || c > kMaxIndex)
                broken("seat entry is neither 0 nor a slot", r * 10 + p, c);
            if (seat.finish < 0 || seat.finish > 9)
                broken("finish flag out of range", r * 10 + p, seat.finish);
            if (seat.away && (!round.started || !round.kept || !seat.departed || seat.finish != 0 ||
                              seat.token[0] == '\0' || !timed_rounds.has(r)))
                broken("a seat held for nobody it can be given back to", r * 10 + p, c);
            if (c == 0)
                continue;
            if (r == 0)
                broken("round 0 seats a slot", p, c);
            if (seat.finish != 1 && !seat.away && !taken(slots[c]))
                broken("a round seats a free slot as playing", r * 10 + p, c);
            // Listed ready only while no round counts it as a player: a member of a round that
            // goes on, listed ready, is invited by those who read the listing and looks gone
            // from its round to a client that looks into a quiet one.
            if (!seat.departed && seat.finish != 1 && slots[c].presence == Presence::kReady)
                broken("a slot is listed ready while a round counts it as a player", r * 10 + p, c);
            if (!seat.departed && slots[c].conn.serial != seats_given[r][p].serial)
                broken("a seat names a slot whose client has left", r * 10 + p, c);
        }
    }
}

// The server's indexes say what its tables say: the taken slots are those whose state is not
// free, and a slot's rounds are those with a seat that names it. Once per input, as they are
// only a shortcut to what the tables hold (and a wrong one shows in what the server does).
NOT_FUZZED void check_indexes()
{
    // The tables read directly: a call into the server's instrumented code from here costs.
    int users = 0;
    for (int s = 0; s < kTableSize; ++s)
        users += taken(slots[s]);
    if (users != taken_slots.size())
        broken("the taken slots do not follow the states", users, taken_slots.size());
    for (int s = taken_slots.lowest_from(0); s >= 0; s = taken_slots.lowest_from(s + 1))
        if (!taken(slots[s]))
            broken("the taken slots list a free one", s, slots[s].round);
    int seated = 0;  // (slot, round) pairs with a seat
    for (int r = 1; r < kTableSize; ++r) {
        const Round &round = rounds[r];
        for (int k = 0; k < round.seat_count; ++k) {
            const int c = round.seats[k].departed ? 0 : round.seats[k].slot;
            bool first = c != 0;  // the first seat of the round that names c
            for (int q = 0; q < k && first; ++q)
                first = round.seats[q].departed || round.seats[q].slot != c;
            if (!first)
                continue;
            ++seated;
            if (!slots[c].rounds.has(r))
                broken("a seat is missing from its slot's rounds", r * 10 + k, c);
        }
    }
    int listed = 0;
    for (int s = 0; s < kTableSize; ++s)
        for (int r = slots[s].rounds.highest_below(kTableSize); r >= 0;
             r = slots[s].rounds.highest_below(r))
            ++listed;
    if (listed != seated)
        broken("the slots' rounds list more than their seats", listed, seated);
}

// True when the server has closed this client's connection (dropped, timed out, refused).
HARNESS bool dropped(const FakeClient &fc)
{
    return fc.attached &&
           (fc.slot == 0 || !slots[fc.slot].conn.open || slots[fc.slot].conn.serial != fc.serial);
}

// Connects: the server admits it into the slot it picks, or refuses it.
HARNESS void connect_client(FakeClient &fc)
{
    fc.attached = true;
    fc.reading = true;
    fc.slot = admit_client(kInMemory, sockaddr_storage{}, false);
    admitted_top = std::max(admitted_top, fc.slot);
    fc.serial = fc.slot != 0 ? slots[fc.slot].conn.serial : 0;
}

HARNESS void hang_up(FakeClient &fc)
{
    if (fc.attached && !dropped(fc))
        hang_up_conn(fc.slot);
    fc.attached = false;
}

HARNESS void drain(FakeClient &fc)
{
    if (fc.attached && fc.reading && !dropped(fc) && !slots[fc.slot].conn.out.empty())
        skip_output(fc.slot);
}

// One past the highest slot in use: the server hands out the lowest free slot, so with six
// clients the slots above a few are never open and need no visit. A slot is opened only by
// an admission, and is taken only as taken_slots says.
HARNESS int slots_in_use()
{
    return std::max(admitted_top, taken_slots.highest_below(kTableSize)) + 1;
}

// One past the highest round that is taken or has a seat noted: round numbers are handed out
// lowest first, so the rounds above hold nothing unless the server wrote where it must not,
// which the whole check at the end of the input finds.
NOT_FUZZED int rounds_in_use()
{
    int top = kMaxIndex;
    while (top > 0 && !taken(rounds[top]))
        --top;
    return std::max(top, noted_top) + 1;
}

HARNESS void run_passes()
{
    char line[kLineSize];
    for (int pass = 0; pass < 64; ++pass) {
        const int top = slots_in_use();
        // What poll() would report, as the main loop serves it: output that a client who has
        // hung up cannot take (the write fails), and input sent or its end.
        for (int s = 1; s < top; ++s) {
            const Conn &c = slots[s].conn;
            if (!c.open)
                continue;
            if (c.memory_hung_up && !c.out.empty())
                flush_conn(s);
            if (c.memory_hung_up || !c.memory_in.empty())
                fill_conn(s);
        }
        settle_doomed();
        run_timers(fuzz_now);
        settle_doomed();
        note_seats();
        bool go_on = true;
        for (int s = 1; s < top && go_on; ++s) {
            if (!slots[s].conn.open || !slots[s].conn.in.has_line())
                continue;  // nothing to serve: serve_slot would do nothing
            serving = s;
            go_on = serve_slot(s, line);
            serving = 0;
            note_seats();
        }
        for (FakeClient &fc : clients)
            drain(fc);
        bool waiting = false;
        for (int s = 1; s < top && !waiting; ++s)
            waiting = slots[s].conn.open && slots[s].conn.in.has_line();
        if (!waiting)
            break;
    }
    // After every record the slots and rounds in use; the whole tables once the input is done.
    check_tables(slots_in_use(), rounds_in_use());
}

HARNESS void start_over()
{
    for (int s = 1; s <= admitted_top; ++s)  // no other slot has been opened
        close_conn(s);
    for (FakeClient &fc : clients)
        fc = FakeClient();
    admitted_top = 0;
    init();
    fuzz_now = 1000000;
    tokens_made = 0;
    for (auto &round : seats_given)
        for (SeatGiven &given : round)
            given = SeatGiven();
    noted_top = 0;
}

// A rejoin as a client that lost its connection makes it: a new connection and login if it
// has none, then the opt-in and its token.
HARNESS void rejoin_record(FakeClient &fc)
{
    const bool fresh = !fc.attached || dropped(fc);
    if (dropped(fc))
        hang_up(fc);
    if (!fc.attached)
        connect_client(fc);
    if (fc.slot == 0)
        return;
    std::string lines = fresh ? "02rj02hh\n" : "";
    lines += "1100 1\n1110 ";
    lines += fc.token[0] != '\0' ? fc.token : "00000000000000000000000000000000";
    lines += "\n";
    feed_conn(fc.slot, lines.data(), lines.size());
}

HARNESS void send_record(FakeClient &fc, const uint8_t *text, size_t n, bool newline)
{
    if (dropped(fc))
        hang_up(fc);
    if (!fc.attached)
        connect_client(fc);
    if (fc.slot == 0)
        return;  // refused: the server has closed its end
    feed_conn(fc.slot, reinterpret_cast<const char *>(text), n);
    if (newline)
        feed_conn(fc.slot, "\n", 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The trace goes nowhere unless asked for (to replay a crash with STARHOP_FUZZ_TRACE=1).
    static FuzzOutlet fuzz_outlet(std::getenv("STARHOP_FUZZ_TRACE") != nullptr);
    set_outlet(&fuzz_outlet);
    set_clock(fuzz_clock);
    set_token_source(fuzz_token);
    extension_settings().grace_ms = 120 * 1000;
    extension_settings().turn_limit_ms = 60 * 1000;
    return 0;
}

extern "C" HARNESS int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start_over();
    size_t at = 0;
    while (at < size) {
        const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data + at, '\n', size - at));
        size_t stop = end ? static_cast<size_t>(end - data) : size;
        uint8_t ctl = data[at];
        const uint8_t *text = data + at + 1;
        size_t n = stop > at ? stop - at - 1 : 0;
        if (ctl >= '0' && ctl < '0' + kClients)
            send_record(clients[ctl - '0'], text, n, true);
        else if (ctl >= 'a' && ctl < 'a' + kClients)
            send_record(clients[ctl - 'a'], text, n, false);
        else if (ctl >= 'A' && ctl < 'A' + kClients)
            hang_up(clients[ctl - 'A']);
        else if (ctl >= 'n' && ctl < 'n' + kClients)
            clients[ctl - 'n'].reading = !clients[ctl - 'n'].reading;
        else if (ctl >= 'u' && ctl < 'u' + kClients)
            rejoin_record(clients[ctl - 'u']);
        else if (ctl == 'T')
            fuzz_now += 5000 * static_cast<long long>(1 + n);
        else
            send_record(clients[ctl % kClients], text, n, true);
        run_passes();
        at = stop + 1;
    }
    check_tables(kTableSize, kTableSize);
    check_indexes();
    // What the input made the server hold (kept moves, output rings) goes now: memory that
    // outlives an input makes libFuzzer look for a leak after it, which costs.
    start_over();
    std::fflush(stdout);  // libFuzzer leaves without flushing it
    return 0;
}
