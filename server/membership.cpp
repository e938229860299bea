// Log-in, departure, the traced turn order and the round membership helpers.
#include "server/membership.h"

#include <cstdio>
#include <cstring>

#include "protocol/replies.h"
#include "protocol/requests.h"
#include "server/extended.h"
#include "server/lineio.h"
#include "server/outlet.h"

namespace starhopd {

// ---- membership ------------------------------------------------------------------------

bool still_playing(int r, int p)
{
    const Seat &seat = rounds[r].read(p);
    return seat.slot != 0 && !seat.departed && seat.finish != 1;
}

bool seated_in(int r, int s)
{
    const Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k)
        if (round.seats[k].slot == s && !round.seats[k].departed && s != 0)
            return true;
    return false;
}

bool playing_in(int r, int s)
{
    const Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k)
        if (round.seats[k].slot == s && !round.seats[k].departed && s != 0 &&
            round.seats[k].finish != 1)
            return true;
    return false;
}

int members_playing(int r)
{
    int count = 0;
    for (int p = 1; p <= rules::kSeats; ++p)
        if (still_playing(r, p) || away(r, p))
            ++count;
    return count;
}

void reply_to_members(int r, int except, const char *code, const char *text)
{
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = seat_holder(r, p);
        if (still_playing(r, p) && c != except)
            send_reply(c, code, text);
    }
}

void call_off(int r, int s)
{
    char text[kLineSize];
    protocol::format_0035(text, slots[s].name, slots[s].host);
    int members[rules::kSeats];
    int count = 0;
    for (int p = 1; p <= rules::kSeats; ++p) {
        if (rounds[r].slot_at(p) != 0) {
            trace("temp_session_of_game = %d\n", r);
            // A departed member's slot may hold a newcomer, which hears nothing of this round.
            const int c = seat_holder(r, p);
            if (c != 0)
                members[count++] = c;
            if (c != 0 && c != s)
                send_reply(c, protocol::code_text(protocol::kDeclined), text);
            set_seat(r, p, 0);
        }
        trace("send to all players that one player doesn't want to play\n");  // every seat
    }
    // Ready again, unless another round still counts them (a member of a game invited to this
    // round as well plays on there).
    for (int k = 0; k < count; ++k)
        relist(members[k]);
}

void call_off_before_start(int r, int s)
{
    trace("client %d left round %d before its start: the round is off\n", s, r);
    call_off(r, s);
    // Nobody else would end it: the one who goes is the one who would have.
    free_round(r);
}

namespace {

// The round in which s still plays (highest first), 0 for none.
int round_still_played_by(int s)
{
    const IndexSet &seated = slots[s].rounds;
    for (int r = seated.highest_below(kTableSize); r > 0; r = seated.highest_below(r))
        if (playing_in(r, s))
            return r;
    return 0;
}

}  // namespace

void relist(int s, int latest)
{
    if (!slots[s].taken())
        return;
    int r = 0;
    if (playing_in(latest, s))
        r = latest;
    else if (slots[s].presence == Presence::kPlaying && playing_in(slots[s].round, s))
        r = slots[s].round;
    else
        r = round_still_played_by(s);
    set_presence(s, r != 0 ? Presence::kPlaying : Presence::kReady, r);
}

void release_round(int r)
{
    int members[rules::kSeats];
    int count = 0;
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = seat_holder(r, p);
        if (c != 0)
            members[count++] = c;
    }
    free_round(r);
    // Left listed as playing, they would look busy to inviters, and to their own clients as
    // still in a round that nobody will ever move in again.
    for (int k = 0; k < count; ++k)
        relist(members[k]);
}

int traced_next_player_no(const Round &round, int current_seat)
{
    int flags[rules::kSeats + 1];
    round.finish_flags(flags);
    trace("total_no_of_player = %d, current_player_no = %d\n", round.players, current_seat);
    for (int p = 1; p <= rules::kSeats; ++p)
        trace("win[%d] = %d\n", p, flags[p]);
    return rules::next_player_no(round.players, current_seat, flags);
}

// ---- log-in ----------------------------------------------------------------------------

namespace {

void get_user_data(int s, const char *line, int n)
{
    protocol::LoginLine parsed;
    protocol::parse_login(line, n, &parsed);
    trace("login line : %s", line);
    if (n > 0 && line[n - 1] != '\n')
        trace("\n");
    trace("length of user name : %s = %d\n", parsed.name_length_text, parsed.name_length);
    std::memcpy(slots[s].name, parsed.name, kNameSize);
    trace("user name : %s\n", slots[s].name);
    std::memcpy(slots[s].host, parsed.host, kHostSize);
    trace("host address : %s\n", slots[s].host);
}

}  // namespace

void login(int s, const char *line, int n)
{
    trace("newsockfd = %d, nread =%d\n", slots[s].conn.fd, n);
    if (n <= 0) {
        set_presence(s, Presence::kFree);
    } else {
        // A slot counts as logged in (and can be listed or seated) only from here on.
        set_presence(s, Presence::kReady);
        slots[s].extended = false;
        slots[s].watching = 0;
        get_user_data(s, line, n);
    }
    char text[kLineSize];
    protocol::format_0010(text, count_users(), s);
    trace("temp1 :%s\n", text);
    send_reply(s, protocol::code_text(protocol::kUserCount), text);
}

// ---- departure -------------------------------------------------------------------------

void give_up_seat(int r, int p, int except)
{
    Round &round = rounds[r];
    round.seat(p)->finish = 1;
    trace("quit : win status : %d\n", round.read(p).finish);
    char text[kLineSize];
    protocol::format_0080(text, p);
    reply_to_members(r, except, protocol::code_text(protocol::kMemberLeft), text);
    seat_left(r, p);
    if (round.next == p) {
        round.next = traced_next_player_no(round, p);
        trace("next player move :-%d-\n", round.next);
        protocol::format_0050(text, round.next);
        reply_to_members(r, 0, protocol::code_text(protocol::kTurn), text);
        turn_passed(r);
    }
}

namespace {

// Slot s's connection has ended while it plays seat p of round r.
void leave_for_good(int s, int r, int p)
{
    if (!rounds[r].started)
        call_off_before_start(r, s);
    else if (!hold_seat(s, r, p))
        give_up_seat(r, p, s);
}

// Every seat that names s names nobody from now on: the slot is free for a newcomer.
void forget_seats_of(int s)
{
    const IndexSet seated = slots[s].rounds;
    for (int r = seated.highest_below(kTableSize); r > 0; r = seated.highest_below(r))
        for (int p = 1; p <= rules::kSeats; ++p)
            if (seat_holder(r, p) == s)
                set_departed(r, p);
}

}  // namespace

void depart(int s)
{
    forget_watcher(s);
    set_presence(s, Presence::kFree);
    int p = 0;
    const int r = round_of_client(s, &p);
    trace("session_game: %d\n", r);
    if (r == 0)
        return;
    leave_for_good(s, r, p);
    // A slot seated more than once (listed by several 1030s) leaves every seat it still plays:
    // none may keep the turn order waiting for a client that is gone.
    const IndexSet seated = slots[s].rounds;  // a copy: calling a round off empties its seats
    for (int other = seated.highest_below(kTableSize); other > 0;
         other = seated.highest_below(other))
        for (int q = rules::kSeats; q >= 1; --q)
            if (seat_holder(other, q) == s && rounds[other].read(q).finish != 1) {
                trace("session_game: %d\n", other);
                leave_for_good(s, other, q);
            }
    forget_seats_of(s);
}

}  // namespace starhopd
