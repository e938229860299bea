// Log-in, departure, the traced turn order and the round membership helpers.
#include "server/membership.h"

#include <cstdio>
#include <cstring>

#include "protocol/replies.h"
#include "protocol/requests.h"
#include "server/lineio.h"
#include "server/outlet.h"

namespace starhopd {

// ---- membership ------------------------------------------------------------------------

bool still_playing(int r, int p) { return seat_holder(r, p) != 0 && win[r][p] != 1; }

bool seated_in(int r, int s)
{
    for (int p = 1; p <= rules::kSeats; ++p)
        if (seat_holder(r, p) == s)
            return true;
    return false;
}

bool playing_in(int r, int s)
{
    for (int p = 1; p <= rules::kSeats; ++p)
        if (seat_holder(r, p) == s && win[r][p] != 1)
            return true;
    return false;
}

int members_playing(int r)
{
    int count = 0;
    for (int p = 1; p <= rules::kSeats; ++p)
        if (still_playing(r, p))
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
    protocol::format_0035(text, username[s], host_addr[s]);
    for (int p = 1; p <= rules::kSeats; ++p) {
        if (player_no_each_round[r][p] != 0) {
            trace("temp_session_of_game = %d\n", r);
            // Only a client still in this round goes back to ready: a freed slot stays free
            // and a client that has moved on to another round stays there. A departed
            // member's slot may hold a newcomer, which hears nothing of this round.
            const int c = seat_holder(r, p);
            if (c != 0 && alive[c] == r)
                set_state(c, kReady);
            if (c != 0 && c != s)
                send_reply(c, protocol::code_text(protocol::kDeclined), text);
            set_seat(r, p, 0);
        }
        trace("send to all players that one player doesn't want to play\n");  // every seat
    }
}

void call_off_before_start(int r, int s)
{
    trace("client %d left round %d before its start: the round is off\n", s, r);
    call_off(r, s);
    // Nobody else would end it: the one who goes is the one who would have.
    free_round(r);
}

int traced_next_player_no(int player_count, int current_seat, const int flags[rules::kSeats + 1])
{
    trace("total_no_of_player = %d, current_player_no = %d\n", player_count, current_seat);
    for (int p = 1; p <= rules::kSeats; ++p)
        trace("win[%d] = %d\n", p, flags[p]);
    return rules::next_player_no(player_count, current_seat, flags);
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
    std::memcpy(username[s], parsed.name, kNameSize);
    trace("user name : %s\n", username[s]);
    std::memcpy(host_addr[s], parsed.host, kHostSize);
    trace("host address : %s\n", host_addr[s]);
}

}  // namespace

void login(int s, const char *line, int n)
{
    trace("newsockfd = %d, nread =%d\n", newsockfd[s], n);
    if (n <= 0) {
        set_state(s, kFree);
    } else {
        // A slot counts as logged in (and can be listed or seated) only from here on.
        set_state(s, kReady);
        get_user_data(s, line, n);
    }
    no_of_user_login = count_users();
    char text[kLineSize];
    protocol::format_0010(text, no_of_user_login, s);
    trace("temp1 :%s\n", text);
    send_reply(s, protocol::code_text(protocol::kUserCount), text);
}

// ---- departure -------------------------------------------------------------------------

namespace {

// The departure steps for one round r where s sat at seat p.
void leave_round_for_good(int s, int r, int p)
{
    win[r][p] = 1;
    trace("quit : win status : %d\n", win[r][p]);
    char text[kLineSize];
    protocol::format_0080(text, p);
    reply_to_members(r, s, protocol::code_text(protocol::kMemberLeft), text);
    if (next[r] == p) {
        next[r] = traced_next_player_no(no_of_player_each_round[r], p, win[r]);
        trace("next player move :-%d-\n", next[r]);
        protocol::format_0050(text, next[r]);
        reply_to_members(r, 0, protocol::code_text(protocol::kTurn), text);
    }
}

// Every seat that names s names nobody from now on: the slot is free for a newcomer.
void forget_seats_of(int s)
{
    const IndexSet rounds = rounds_seating[s];
    for (int r = rounds.highest_below(kTableSize); r > 0; r = rounds.highest_below(r))
        for (int p = 1; p <= rules::kSeats; ++p)
            if (seat_holder(r, p) == s)
                set_departed(r, p);
}

}  // namespace

void depart(int s)
{
    set_state(s, kFree);
    int p = 0;
    const int r = round_of_client(s, &p);
    trace("session_game: %d\n", r);
    if (r == 0)
        return;
    if (game_started[r])
        leave_round_for_good(s, r, p);
    else
        call_off_before_start(r, s);
    // A slot seated more than once (listed by several 1030s) leaves every seat it still plays:
    // none may keep the turn order waiting for a client that is gone.
    const IndexSet rounds = rounds_seating[s];  // the seats do not change meanwhile
    for (int other = rounds.highest_below(kTableSize); other > 0;
         other = rounds.highest_below(other))
        for (int q = rules::kSeats; q >= 1; --q)
            if (seat_holder(other, q) == s && win[other][q] != 1) {
                trace("session_game: %d\n", other);
                if (game_started[other])
                    leave_round_for_good(s, other, q);
                else
                    call_off_before_start(other, s);
            }
    forget_seats_of(s);
}

}  // namespace starhopd
