// Watching: the rounds being played listed, a round's state sent (to a watcher, and to a
// rejoining player), its watchers and their end.
#include <cstddef>
#include <string>

#include "server/extended.h"
#include "server/extension_parts.h"
#include "server/membership.h"
#include "server/outlet.h"

namespace starhopd {

namespace {

using namespace protocol;

// The order of the tests decides: away wins over everything else. A slot still in its seat counts
// as playing unless it departed or its finish is 1, so slot 5 with finish 2 is still playing. An
// empty seat without a finish has been left.
SeatState state_of(const Seat &seat)
{
    if (seat.away)
        return SeatState::kAway;
    if (seat.slot == 0 && seat.finish != 0)
        return SeatState::kFinished;  // emptied by its result
    if (seat.slot != 0 && !seat.departed && seat.finish != 1)
        return SeatState::kPlaying;
    return SeatState::kLeft;
}

void send_seats(int s, int r)
{
    const Round &round = rounds[r];
    char text[kLineSize];
    for (int k = 0; k < round.seat_count; ++k) {
        const Seat &seat = round.seats[k];
        const SeatState state = state_of(seat);
        // The slot is sent for a playing seat alone; the other states send 0 even if the seat
        // still holds a slot number.
        format_state_seat(text, r, round.seat_numbers[k], state,
                          state == SeatState::kPlaying ? seat.slot : 0, seat.name);
        tell(s, kStateSeat, text);
    }
}

// The kept moves, each: its seat, its length in two bytes, its text.
void send_moves(int s, int r)
{
    const std::string &moves = rounds[r].moves;
    char text[kLineSize];
    for (std::size_t at = 0; at + 3 <= moves.size();) {
        const int seat = moves[at];
        // The high byte comes first. The casts are needed because char may be signed, and a byte
        // of 200 would otherwise count as -56. An entry with the bytes 1, 0, 5 is seat 1 with five
        // characters, and the next one starts 8 bytes on.
        const int length = static_cast<unsigned char>(moves[at + 1]) * 256 +
                           static_cast<unsigned char>(moves[at + 2]);
        format_state_move(text, r, seat, moves.data() + at + 3, length);
        tell(s, kStateMove, text);
        at += 3 + static_cast<std::size_t>(length);
    }
}

}  // namespace

void tell_watchers(int r, Code code, const char *text)
{
    const IndexSet &watchers = rounds[r].watchers;
    // Watchers are told in ascending slot order, and a negative result ends the walk.
    for (int w = watchers.lowest_from(0); w >= 0; w = watchers.lowest_from(w + 1))
        tell(w, code, text);
}

// The whole state of round r to slot s, whose seat it is (0 for a watcher).
void send_state(int s, int r, int seat)
{
    const Round &round = rounds[r];
    char text[kLineSize];
    format_state_begins(text, r, round.players, seat, round.next, round.move_count);
    tell(s, kStateBegins, text);
    send_seats(s, r);
    send_moves(s, r);
    format_number(text, r);
    tell(s, kStateEnd, text);
}

void end_watch(int s)
{
    const int r = slots[s].watching;
    // Round 0 means not watching, so the call is harmless for any slot and sends nothing then.
    if (r == 0)
        return;
    char text[kLineSize];
    format_number(text, r);
    tell(s, kWatchOver, text);  // while it still watches: the last line of its watch
    rounds[r].watchers.remove(s);
    slots[s].watching = 0;
}

void list_rounds(int s, const char *line, int n)
{
    if (!read_bare(line, n))
        return;
    char text[kLineSize];
    int listed = 0;
    for (int r = 1; r <= kMaxIndex; ++r) {
        const Round &round = rounds[r];
        if (!round.taken() || !round.started)
            continue;
        format_round_listed(text, r, round.players, round.next, round.move_count,
                            round.watchers.size(), round.kept);
        tell(s, kRoundListed, text);
        send_seats(s, r);
        ++listed;
    }
    // The total is sent even when it is 0, so the client can tell an empty list from one still
    // coming.
    format_number(text, listed);
    tell(s, kRoundsListed, text);
}

void watch(int s, const char *line, int n)
{
    int r = 0;
    // The order matters: rounds[r] is looked at only after the line has been read successfully.
    if (!read_watch(line, n, r) || !rounds[r].taken() || !rounds[r].started) {
        refuse(s, kWatch, kNoSuchRound);
        return;
    }
    Round &round = rounds[r];
    if (playing_in(r, s)) {
        refuse(s, kWatch, kWatcherSeated);
        return;
    }
    // A slot already watching this round is in the count, so it may ask again when the round is
    // full and gets the state anew.
    if (slots[s].watching != r && round.watchers.size() >= kMaxWatchers) {
        refuse(s, kWatch, kWatchersFull);
        return;
    }
    if (!round.kept) {
        refuse(s, kWatch, kMovesNotKeptWord);
        return;
    }
    // The old watch ends only after every refusal has been passed, so a refused request leaves it
    // running.
    if (slots[s].watching != r)
        end_watch(s);
    // The slot's field and the round's set must change together, since end_watch finds the set
    // through the field.
    slots[s].watching = r;
    round.watchers.add(s);
    send_state(s, r, 0);
}

void stop_watching(int s, const char *line, int n)
{
    if (read_bare(line, n))
        end_watch(s);
}

// Unlike end_watch, this sends the slot nothing.
void forget_watcher(int s)
{
    const int r = slots[s].watching;
    if (r != 0)
        rounds[r].watchers.remove(s);
    slots[s].watching = 0;
}

}  // namespace starhopd
