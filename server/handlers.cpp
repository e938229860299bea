// The request handlers: one per code, found through one table (code, minimum length, handler).
//
// Every handler gets the sender's slot, its line (terminated) and the length as read. Values
// from the line are checked before they index a table, and requests from a client that has no
// business with the round they name do nothing; both leave a trace line saying why.
#include <cstdio>
#include <cstring>

#include "protocol/replies.h"
#include "protocol/requests.h"
#include "server/extended.h"
#include "server/lineio.h"
#include "server/membership.h"
#include "server/outlet.h"

namespace starhopd {

namespace {

using namespace protocol;

// A line passed on ends in its newline whatever came: one cut at the line limit, one its
// sender's hang-up ended, or a move text stopped at a NUL would otherwise run the next line the
// receiver gets into it (a chat line swallowed the 0060 or the 0080 after it).
void end_the_line(int c, const char *text, int n)
{
    if (n == 0 || text[n - 1] != '\n')
        outlet().send(c, "\n", 1);
}

void ignored(int code, const char *why, int value)
{
    trace("request %d ignored: %s (%d)\n", code, why, value);
}

// The dumps are many lines of trace per request: not even read when the trace goes nowhere.
void dump_seats(int r, const char *format)
{
    if (!outlet().tracing())
        return;
    for (int p = 1; p <= rules::kSeats; ++p)
        trace(format, r, p, rounds[r].slot_at(p));
}

void dump_acceptances(int r)
{
    if (!outlet().tracing())
        return;
    for (int p = 1; p <= rules::kSeats; ++p)
        trace("status_accept[%d][%d]= %d\n", r, p, rounds[r].read(p).accepted ? 1 : 0);
}

// ---- 1010, 1020: who is on line --------------------------------------------------------

void user_count(int s, const char *, int)
{
    char text[kLineSize];
    format_0010(text, count_users(), s);
    trace("temp1 :%s\n", text);
    send_reply(s, code_text(kUserCount), text);
}

void user_list(int s, const char *, int)
{
    char text[kLineSize];
    for (int q = taken_slots.lowest_from(0); q >= 0; q = taken_slots.lowest_from(q + 1)) {
        const Slot &user = slots[q];
        format_0020(text, q, user.presence == Presence::kPlaying, user.name, user.host);
        send_reply(s, code_text(kUserEntry), text);
    }
}

// ---- 1030: create a round --------------------------------------------------------------

// Seats the listed slots of a 1030 line in round r (every one of them logged in).
void ass_player_no(int r, const char *line, int n)
{
    const Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k) {
        const int c = request_listed_slot(line, n, k);
        set_seat(r, round.seat_numbers[k], c);
        relist(c, r);
        if (round.players == 2)
            trace("player : %d\n", c);
    }
}

void create_round(int s, const char *line, int n)
{
    trace("buff : %s", line);
    const int r = new_round_no();
    if (r == 0) {
        ignored(kCreateRound, "no round number is free", 0);
        return;
    }
    const int count = request_player_count(line, n);
    int seats[rules::kSeats];
    const int listed = rules::seats_in_play(count, seats);
    for (int k = 0; k < listed; ++k) {
        const int c = request_listed_slot(line, n, k);
        if (!slot_in_range(c)) {
            ignored(kCreateRound, "client slot out of range", c);
            return;
        }
        // A connection that has not sent its login line yet is nobody to invite: its seat
        // would stay empty while the seat layout was the invited game's.
        if (!slots[c].taken()) {
            ignored(kCreateRound, "client slot not logged in", c);
            return;
        }
    }
    trace("no of player : %d\n", count);
    take_round(r, count);
    trace("no_of_player_each_round: %d\n", rounds[r].players);
    ass_player_no(r, line, n);
    dump_seats(r, "player_no_each_round[%d][%d]: %d\n");
    dump_seats(r, "player_no_each_round[%d][%d] : %d\n");

    char list[kLineSize] = "";
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = rounds[r].slot_at(p);
        if (c == 0)
            continue;
        trace("host_addr: %s\n", slots[c].host);
        append_0030_entry(list, c, slots[c].name, slots[c].host);
        trace("temp4 = %s\n", list);  // the list so far
    }
    char text[kLineSize];
    format_0030(text, r, list);
    trace("users'data: %s\n", text);
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = rounds[r].slot_at(p);
        if (c == s)
            rounds[r].seat(p)->accepted = true;  // the requester has accepted its own seat
        else if (c != 0)
            send_reply(c, code_text(kInvitation), text);
        dump_acceptances(r);  // after every seat, occupied or not
    }
}

// ---- 1040: accept or decline -----------------------------------------------------------

// Records c's acceptance in round r: 1 when every occupied seat has accepted.
int check_game_start(int r, int c)
{
    Round &round = rounds[r];
    trace("no_of_player_each_round[%d]: %d\n", r, round.players);
    trace("the user number pass in function : %d\n", c);
    trace("\n");
    int all = 1;
    for (int k = 0; k < round.seat_count; ++k) {
        Seat &seat = round.seats[k];
        if (seat.slot == c && !seat.departed)
            seat.accepted = true;
        if (seat.slot != 0 && !seat.accepted)
            all = 0;
    }
    dump_acceptances(r);
    return all;
}

void start_game(int r)
{
    // Every seat of the layout holds a logged-in member that has accepted (a member that goes
    // before the start calls the round off), so the count is the layout's.
    Round &round = rounds[r];
    const int players = round.players;
    char base[kLineSize];
    std::snprintf(base, sizeof base, "%3d%d", r, players);
    trace("local_temp = %s\n", base);
    dump_seats(r, "player_no_each_round[%d][%d] = %d\n");
    char text[kLineSize];
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = seat_holder(r, p);
        if (c == 0)
            continue;
        format_0040(text, r, players, p);
        trace("local_temp1 = %s\n", text);
        send_reply(c, code_text(kRoundStart), text);
        after_round_start(r, p);
    }
    round.next = 1;
    round.started = true;
    format_0050(text, round.next);
    for (int p = 1; p <= rules::kSeats; ++p)
        if (seat_holder(r, p) != 0)
            send_reply(seat_holder(r, p), code_text(kTurn), text);
    game_begins(r);
}

// The answer itself; a request that may not act does nothing but say why.
void carry_out_answer(int s, int r, const char *line, int n)
{
    if (!round_in_range(r)) {
        ignored(kAnswer, "round out of range", r);
        return;
    }
    if (!seated_in(r, s)) {
        ignored(kAnswer, "sender not seated in round", r);
        return;
    }
    // An answer to a round whose game runs would start it again or, declining, empty the
    // seats under its players: a member leaves a game with 1080.
    if (rounds[r].started) {
        ignored(kAnswer, "round already started", r);
        return;
    }
    if (request_accepts(line, n)) {
        const int start = check_game_start(r, s);
        trace("start = %d\n", start);
        if (start)
            start_game(r);
    } else {
        call_off(r, s);
    }
}

void answer(int s, const char *line, int n)
{
    const int r = request_round(line, n);
    const char said[2] = {line[10], '\0'};
    trace("signal read : %s\n", said);
    trace("temp_session_of_game : %d\n", r);
    trace("user_no get is %d\n", s);
    carry_out_answer(s, r, line, n);
    // Whatever the answer did, the operator sees rounds 1 and 2 after it.
    dump_seats(1, "player_no_each_round[%d][%d] = %d\n");
    dump_seats(2, "player_no_each_round[%d][%d] = %d\n");
}

// ---- 1050, 1055: moves and turns -------------------------------------------------------

void move(int s, const char *line, int n)
{
    const int r = request_round(line, n);
    if (!round_in_range(r)) {
        ignored(kMove, "round out of range", r);
        return;
    }
    if (!playing_in(r, s)) {
        ignored(kMove, "sender not playing in round", r);
        return;
    }
    if (!rounds[r].started) {
        ignored(kMove, "round not started", r);
        return;
    }
    const char *moved = nullptr;
    const int length = request_move_text(line, n, &moved);
    for (int i = 0; i < length; ++i)
        trace("the output message %d :-%c-\n", i, moved[i]);
    char text[kLineSize];
    const int relayed = format_0060(text, moved, length);
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = rounds[r].slot_at(p);
        trace("1050 player_no_each_round[%d][%d] = %d\n", r, p, c);
        // The empty line after every move, also after a text that brought no newline.
        if (still_playing(r, p) && c != s && send_reply(c, code_text(kMoveRelayed), text))
            end_the_line(c, text, relayed);
    }
    move_relayed(r, s, moved, length);
}

void turn_result(int s, const char *line, int n)
{
    const int r = request_round(line, n);
    const int p = request_seat(line, n);
    const int w = request_result(line, n);
    trace("buff: %s\n", line);
    trace("session_game : %d\n", r);
    trace("player_no is : %d\n", p);
    trace("win status of player %d, : %d\n", p, w);
    if (!round_in_range(r)) {
        ignored(kTurnResult, "round out of range", r);
        return;
    }
    if (!seat_in_range(p)) {
        ignored(kTurnResult, "seat out of range", p);
        return;
    }
    Round &round = rounds[r];
    if (round.holder(p) != s || round.read(p).finish == 1) {
        ignored(kTurnResult, "sender does not play that seat", p);
        return;
    }
    // Before the start a result would empty a seat of the layout the members were invited to.
    if (!round.started) {
        ignored(kTurnResult, "round not started", r);
        return;
    }
    // Only the seat to move ends a turn: a report out of turn (a hostile member, or one that
    // comes after its turn limit passed the turn on) would skip the seats in between.
    if (round.next != p) {
        ignored(kTurnResult, "not that seat's turn", p);
        return;
    }
    round.seat(p)->finish = w;
    if (w != 0) {
        set_seat(r, p, 0);
        relist(s);
        seat_finished(r, p);
    }
    round.next = traced_next_player_no(round, p);
    trace("next player move :-%d-\n", round.next);
    char text[kLineSize];
    format_0050(text, round.next);
    for (int q = 1; q <= rules::kSeats; ++q) {
        const int c = round.slot_at(q);
        trace("1055 player_no_each_round[%d][%d] = %d\n", r, q, c);
        // A member that cannot be told is doomed and departs at the next safe point, so the
        // others hear of it and the turn does not wait for a client that is gone. Only a
        // seat that names no connection at all is freed here and now.
        if (still_playing(r, q) && !send_reply(c, code_text(kTurn), text) &&
            !outlet().connected(c))
            set_presence(c, Presence::kFree);
    }
    turn_passed(r);
}

// ---- 1060, 1080: ending and leaving ----------------------------------------------------

void end_round(int s, const char *line, int n)
{
    const int r = request_round(line, n);
    if (!round_in_range(r)) {
        ignored(kEndRound, "round out of range", r);
        return;
    }
    // A member ends its round; a round in which nobody plays any more (finished, dissolved, or
    // left by all who did not finish) can be ended by anyone, so its number is never lost.
    if (!seated_in(r, s) && members_playing(r) != 0) {
        ignored(kEndRound, "sender not seated in round", r);
        return;
    }
    char text[kLineSize];
    format_0070(text);
    send_reply(s, code_text(kRoundEnded), text);
    round_ends(r, s);
    release_round(r);
    for (int q = 1; q <= 10; ++q)
        trace("no_of_player_each_round[%d]=%d\n", q, rounds[q].players);
}

void leave(int s, const char *line, int n)
{
    const int p = request_leave_seat(line, n);
    trace("player_no : %d\n", p);
    if (!seat_in_range(p)) {
        ignored(kLeave, "seat out of range", p);
        return;
    }
    const int r = round_of_client_at_seat(s, p);
    trace("session_game: %d\n", r);
    if (r == 0)
        return;
    Round &round = rounds[r];
    if (!round.started) {
        call_off_before_start(r, s);
        return;
    }
    give_up_seat(r, p, s);
    relist(s);
}

// ---- 1500: pass a line on --------------------------------------------------------------

void pass_on(int s, const char *line, int n)
{
    const int r = round_of_client(s, nullptr);
    if (r == 0)
        return;
    if (!playing_in(r, s)) {
        ignored(kPassOn, "sender not playing in round", r);
        return;
    }
    for (int p = 1; p <= rules::kSeats; ++p) {
        const int c = rounds[r].slot_at(p);
        // A client that cannot take it departs, nobody else.
        if (still_playing(r, p) && c != s && outlet().send(c, line, n))
            end_the_line(c, line, n);
    }
}

struct Handler {
    int code;
    int min_length;  // characters a line needs for its fields to be there at all
    void (*run)(int s, const char *line, int n);
    bool extension = false;  // taken only from a client that has opted in
};

constexpr Handler kHandlers[] = {
    {kAskUserCount, 4, user_count}, {kAskUserList, 4, user_list}, {kCreateRound, 5, create_round},
    {kAnswer, 11, answer},          {kMove, 7, move},             {kTurnResult, 9, turn_result},
    {kEndRound, 5, end_round},      {kLeave, 5, leave},           {kPassOn, 4, pass_on},
    // The extension's: from any other client they are lines of an unknown code.
    {kOptIn, 4, opt_in},            {kRejoin, 4, rejoin, true},   {kListRounds, 4, list_rounds, true},
    {kWatch, 4, watch, true},       {kStopWatching, 4, stop_watching, true},
};

}  // namespace

void dispatch(int s, const char *line, int n)
{
    const int code = signal_code(line);
    for (const Handler &h : kHandlers) {
        if (h.code != code || (h.extension && !slots[s].extended))
            continue;
        if (n < h.min_length) {
            ignored(code, "line too short", n);
            return;
        }
        h.run(s, line, n);
        return;
    }
}

}  // namespace starhopd
