// The extension's requests and the hooks the classic paths call: tokens, held seats, rejoins,
// kept moves and turn time limits (watching is watching.cpp's).
#include "server/extended.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "server/extension_parts.h"
#include "server/membership.h"
#include "server/outlet.h"

namespace starhopd {

namespace {

using namespace protocol;

ExtensionSettings settings;

// ---- tokens --------------------------------------------------------------------------------

bool system_token(unsigned char bytes[16])
{
    if (getrandom(bytes, 16, 0) == 16)
        return true;
    // A kernel without getrandom (or a seccomp filter that refuses it) still has the device.
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool got = read(fd, bytes, 16) == 16;
    close(fd);
    return got;
}

TokenSource token_source = system_token;

// A fresh token into out (kTokenSize bytes), or "" when no random bytes are to be had.
void make_token(char *out)
{
    unsigned char bytes[16];
    out[0] = '\0';
    if (!token_source(bytes))
        return;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    out[kTokenChars] = '\0';
}

// Compares in a time that does not tell how much of a guess was right.
bool same_token(const char *a, const char *b)
{
    unsigned char differ = 0;
    for (int i = 0; i < kTokenChars; ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

}  // namespace

// ---- who is told ---------------------------------------------------------------------------

bool opted_in(int c) { return c != 0 && slots[c].extended; }

void tell(int c, Code code, const char *text) { send_reply(c, code_text(code), text); }

void refuse(int s, Code request, const char *reason)
{
    char text[kLineSize];
    format_refused(text, request, reason);
    tell(s, kRefused, text);
}

namespace {

// Every member of round r still playing that opted in, but slot except.
void tell_members(int r, int except, Code code, const char *text)
{
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = seat_holder(r, p);
        if (still_playing(r, p) && c != except && opted_in(c))
            tell(c, code, text);
    }
}

// Both: every member that opted in (but except) and every watcher.
void tell_round(int r, int except, Code code, const char *text)
{
    tell_members(r, except, code, text);
    tell_watchers(r, code, text);
}

// ---- timers --------------------------------------------------------------------------------

void refresh_timed(int r)
{
    const Round &round = rounds[r];
    bool timed = round.turn_deadline_ms != 0;
    for (int k = 0; k < round.seat_count && !timed; ++k)
        timed = round.seats[k].away;
    if (timed)
        timed_rounds.add(r);
    else
        timed_rounds.remove(r);
}

// ---- held seats, kept moves ----------------------------------------------------------------

// Seat p of round r is held no longer: it leaves as when a connection ends.
void give_up_held(int r, int p)
{
    rounds[r].seat(p)->away = false;
    give_up_seat(r, p, 0);
    refresh_timed(r);
}

// Round r's moves can no longer be kept: nobody can rejoin or watch it from the start.
void stop_keeping(int r)
{
    Round &round = rounds[r];
    trace("round %d keeps its moves no longer\n", r);
    round.kept = false;
    std::string().swap(round.moves);
    char text[kLineSize];
    format_number(text, r);
    tell_round(r, 0, kMovesNotKept, text);
    for (int k = 0; k < round.seat_count; ++k)
        if (round.seats[k].away)
            give_up_held(r, round.seat_numbers[k]);
}

void keep_move(int r, int seat, const char *text, int length)
{
    Round &round = rounds[r];
    ++round.move_count;
    if (!round.kept)
        return;
    if (length > kMaxKeptMoveChars || round.move_count > kMaxKeptMoves ||
        round.kept_bytes + length > kMaxKeptMoveBytes) {
        stop_keeping(r);
        return;
    }
    round.kept_bytes += length;
    round.moves += static_cast<char>(seat);
    round.moves += static_cast<char>(length / 256);
    round.moves += static_cast<char>(length % 256);
    round.moves.append(text, static_cast<std::size_t>(length));
}

// ---- wrong tokens, by address --------------------------------------------------------------

// The peer's address alone (no port), as bytes.
int address_bytes(const sockaddr_storage &peer, unsigned char out[16])
{
    if (peer.ss_family == AF_INET) {
        std::memcpy(out, &reinterpret_cast<const sockaddr_in &>(peer).sin_addr, 4);
        return 4;
    }
    if (peer.ss_family == AF_INET6) {
        std::memcpy(out, &reinterpret_cast<const sockaddr_in6 &>(peer).sin6_addr, 16);
        return 16;
    }
    return 0;  // a connection in memory: all of them are one address
}

// The entry of slot s's address: its own, or the one whose pause is oldest, taken over.
TokenFailures &failures_of(int s)
{
    unsigned char address[16] = {};
    const int length = address_bytes(slots[s].peer, address);
    TokenFailures *oldest = &token_failures[0];
    for (TokenFailures &f : token_failures) {
        if (f.length == length && std::memcmp(f.address, address, 16) == 0)
            return f;
        if (f.until_ms < oldest->until_ms)
            oldest = &f;
    }
    *oldest = TokenFailures();
    std::memcpy(oldest->address, address, 16);
    oldest->length = length;
    return *oldest;
}

// The held or played seat whose token this is, in a round that keeps its moves.
bool find_seat(const char *token, int &r, int &p)
{
    for (int q = 1; q <= kMaxIndex; ++q) {
        const Round &round = rounds[q];
        if (!round.taken() || !round.started || !round.kept)
            continue;
        for (int k = 0; k < round.seat_count; ++k) {
            const Seat &seat = round.seats[k];
            if (seat.token[0] != '\0' && seat.finish == 0 && (seat.away || !seat.departed) &&
                seat.slot != 0 && same_token(seat.token, token)) {
                r = q;
                p = round.seat_numbers[k];
                return true;
            }
        }
    }
    return false;
}

// Gives the seat's token to its client, when it opted in; a seat without one is made one.
void give_token(int r, int p)
{
    Seat &seat = *rounds[r].seat(p);
    const int c = rounds[r].holder(p);
    if (!opted_in(c))
        return;
    if (seat.token[0] == '\0')
        make_token(seat.token);
    if (seat.token[0] == '\0') {
        trace("no random bytes for a token: seat %d of round %d cannot be held\n", p, r);
        return;
    }
    char text[kLineSize];
    format_seat_token(text, r, p, seat.token);
    tell(c, kSeatToken, text);
}

}  // namespace

ExtensionSettings &extension_settings() { return settings; }

void set_token_source(TokenSource source) { token_source = source ? source : system_token; }

// ---- requests ------------------------------------------------------------------------------

void opt_in(int s, const char *line, int n)
{
    if (!read_opt_in(line, n)) {
        trace("request 1100 ignored: not a version\n");
        return;
    }
    slots[s].extended = true;
    char text[kLineSize];
    format_opted_in(text, kExtensionVersion, settings.grace_ms / 1000,
                    settings.turn_limit_ms / 1000);
    tell(s, kOptedIn, text);
    // The seats it plays in games already running get their tokens now.
    const IndexSet &seated = slots[s].rounds;
    for (int r = seated.lowest_from(0); r >= 0; r = seated.lowest_from(r + 1))
        if (rounds[r].started)
            for (int p = 1; p <= rules::kSeats; ++p)
                if (seat_holder(r, p) == s && still_playing(r, p))
                    give_token(r, p);
}

void rejoin(int s, const char *line, int n)
{
    const long long now = now_ms();
    TokenFailures &failed = failures_of(s);
    if (now < failed.until_ms) {
        trace("rejoin of client %d refused unchecked: a wrong token came from its address\n", s);
        refuse(s, kRejoin, kRejoinRefused);
        return;
    }
    char token[kTokenSize];
    int r = 0;
    int p = 0;
    if (!read_rejoin(line, n, token) || !find_seat(token, r, p)) {
        ++failed.count;
        const int doublings = failed.count - 1 < 6 ? failed.count - 1 : 6;
        failed.until_ms = now + (1000LL << doublings);
        trace("rejoin of client %d refused: no seat is held for that token\n", s);
        refuse(s, kRejoin, kRejoinRefused);
        return;
    }
    failed.count = 0;
    failed.until_ms = 0;
    if (slots[s].watching == r)
        end_watch(s);
    Round &round = rounds[r];
    Seat &seat = *round.seat(p);
    const int before = round.holder(p);
    trace("client %d rejoins round %d at seat %d\n", s, r, p);
    if (before != s) {
        // A connection that still holds the seat has been left behind by its player.
        if (before != 0)
            doom_conn(before, "its seat was taken by a rejoin");
        seat.away = false;
        set_seat(r, p, s);
        refresh_timed(r);
    }
    relist(s, r);
    send_state(s, r, p);
    if (before != s) {
        char text[kLineSize];
        format_round_seat(text, r, p);
        tell_round(r, s, kSeatBack, text);
    }
}

// ---- hooks ---------------------------------------------------------------------------------

void after_round_start(int r, int p) { give_token(r, p); }

void game_begins(int r)
{
    Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k) {
        Seat &seat = round.seats[k];
        const Slot &player = slots[seat.slot];
        std::snprintf(seat.name, sizeof seat.name, "%s@%s", player.name, player.host);
    }
    lay_out(round.board, round.players);
    turn_passed(r);
}

void move_relayed(int r, int s, const char *text, int length)
{
    Round &round = rounds[r];
    // Only the first legal move of the seat to move in its turn is one the players carry out:
    // their clients refuse the others and take a later legal one.
    if (round.turn_moved || round.next == 0 || round.holder(round.next) != s)
        return;
    int kept = 0;
    while (kept < length && text[kept] != '\n' && text[kept] != '\0')
        ++kept;
    if (!take_move(round.board, round.next, text, kept))
        return;
    round.turn_moved = true;
    char line[kLineSize];
    format_state_move(line, r, round.next, text, kept);
    tell_watchers(r, kStateMove, line);
    keep_move(r, round.next, text, kept);
}

void seat_finished(int r, int p)
{
    rounds[r].seat(p)->token[0] = '\0';
    char text[kLineSize];
    format_round_seat(text, r, p);
    tell_watchers(r, kWatchedFinish, text);
}

void seat_left(int r, int p)
{
    Seat &seat = *rounds[r].seat(p);
    seat.token[0] = '\0';
    seat.away = false;
    char text[kLineSize];
    format_round_seat(text, r, p);
    tell_watchers(r, kWatchedLeave, text);
}

void turn_passed(int r)
{
    Round &round = rounds[r];
    round.turn_moved = false;
    round.turn_warned = false;
    round.turn_deadline_ms = 0;
    if (settings.turn_limit_ms > 0 && round.next != 0)
        round.turn_deadline_ms = now_ms() + settings.turn_limit_ms;
    refresh_timed(r);
    char text[kLineSize];
    format_round_seat(text, r, round.next);
    tell_watchers(r, kWatchedTurn, text);
}

void round_ends(int r, int s)
{
    char text[kLineSize];
    format_number(text, r);
    tell_members(r, s, kWatchOver, text);
    const IndexSet watchers = rounds[r].watchers;
    for (int w = watchers.lowest_from(0); w >= 0; w = watchers.lowest_from(w + 1))
        end_watch(w);
    timed_rounds.remove(r);
}

bool hold_seat(int s, int r, int p)
{
    Round &round = rounds[r];
    Seat &seat = *round.seat(p);
    if (settings.grace_ms <= 0 || !round.kept || !slots[s].extended || seat.token[0] == '\0' ||
        seat.finish != 0)
        return false;
    seat.away = true;
    seat.away_until_ms = now_ms() + settings.grace_ms;
    set_departed(r, p);
    refresh_timed(r);
    const int seconds = settings.grace_ms / 1000;
    trace("client %d is away from round %d: seat %d held for %d s\n", s, r, p, seconds);
    char text[kLineSize];
    format_round_seat_seconds(text, r, p, seconds);
    tell_round(r, s, kSeatAway, text);
    return true;
}

bool away(int r, int p)
{
    const Seat *seat = rounds[r].seat(p);
    return seat != nullptr && seat->away;
}

// ---- time ----------------------------------------------------------------------------------

namespace {

// When the warning of round r's turn is due.
long long warning_ms(const Round &round)
{
    const long long before_end = settings.turn_limit_ms >= 60 * 1000 ? 30 * 1000
                                                                     : settings.turn_limit_ms / 2;
    return round.turn_deadline_ms - before_end;
}

void run_out_of_time(int r)
{
    Round &round = rounds[r];
    const int p = round.next;
    const int c = round.holder(p);
    trace("round %d seat %d ran out of time\n", r, p);
    char text[kLineSize];
    format_round_seat(text, r, p);
    tell_members(r, 0, kTurnTimeOut, text);
    round.seat(p)->away = false;
    round.turn_deadline_ms = 0;
    give_up_seat(r, p, c);
    if (c != 0)
        relist(c);
    refresh_timed(r);
}

}  // namespace

long long next_timer_ms(long long now)
{
    long long soonest = -1;
    const auto consider = [&](long long at) {
        if (soonest < 0 || at < soonest)
            soonest = at;
    };
    for (int r = timed_rounds.lowest_from(0); r >= 0; r = timed_rounds.lowest_from(r + 1)) {
        const Round &round = rounds[r];
        for (int k = 0; k < round.seat_count; ++k)
            if (round.seats[k].away)
                consider(round.seats[k].away_until_ms);
        if (round.turn_deadline_ms != 0)
            consider(round.turn_warned ? round.turn_deadline_ms : warning_ms(round));
    }
    if (soonest < 0)
        return -1;
    return soonest <= now ? 0 : soonest - now;
}

void run_timers(long long now)
{
    const IndexSet due = timed_rounds;
    for (int r = due.lowest_from(0); r >= 0; r = due.lowest_from(r + 1)) {
        Round &round = rounds[r];
        for (int k = 0; k < round.seat_count; ++k)
            if (round.seats[k].away && now >= round.seats[k].away_until_ms) {
                trace("round %d seat %d: its player did not come back in time\n", r,
                      round.seat_numbers[k]);
                give_up_held(r, round.seat_numbers[k]);
            }
        if (round.turn_deadline_ms == 0)
            continue;
        // A clock that jumped past the end as well has nothing left to warn of.
        if (!round.turn_warned && now >= warning_ms(round)) {
            round.turn_warned = true;
            if (now >= round.turn_deadline_ms) {
                run_out_of_time(r);
                continue;
            }
            const int c = round.holder(round.next);
            if (opted_in(c)) {
                char text[kLineSize];
                const long long left = round.turn_deadline_ms - now;
                format_round_seat_seconds(text, r, round.next, static_cast<int>((left + 999) / 1000));
                tell(c, kTurnTimeWarning, text);
            }
        }
        if (round.turn_deadline_ms != 0 && now >= round.turn_deadline_ms)
            run_out_of_time(r);
    }
}

}  // namespace starhopd
