// The slot and round records, their writers, clearing, allocation and the round lookup.
#include "server/tables.h"

namespace starhopd {

Slot slots[kTableSize];
Round rounds[kTableSize];
IndexSet taken_slots;
int listening_fd = -1;
IndexSet used_rounds;
IndexSet timed_rounds;
TokenFailures token_failures[kTokenFailureEntries];

int IndexSet::highest_below(int below) const
{
    if (below <= 0)
        return -1;
    const int last = below - 1;
    // The bits of the last word from `last` down; every bit of the words below it.
    std::uint64_t word = words_[last / 64] & (~std::uint64_t{0} >> (63 - last % 64));
    for (int w = last / 64;;) {
        if (word != 0)
            return w * 64 + 63 - __builtin_clzll(word);
        if (--w < 0)
            return -1;
        word = words_[w];
    }
}

int IndexSet::lowest_from(int from) const
{
    if (from >= kTableSize)
        return -1;
    // The bits of the first word from `from` up; every bit of the words above it.
    std::uint64_t word = words_[from / 64] & (~std::uint64_t{0} << (from % 64));
    for (int w = from / 64;;) {
        if (word != 0)
            return w * 64 + __builtin_ctzll(word);
        if (++w > kMaxIndex / 64)
            return -1;
        word = words_[w];
    }
}

// ---- rounds --------------------------------------------------------------------------------

void Round::finish_flags(int flags[rules::kSeats + 1]) const
{
    for (int p = 0; p <= rules::kSeats; ++p)
        flags[p] = 0;
    for (int k = 0; k < seat_count; ++k)
        flags[seat_numbers[k]] = seats[k].finish;
}

// ---- writers -------------------------------------------------------------------------------

void set_presence(int s, Presence presence, int round)
{
    slots[s].presence = presence;
    slots[s].round = presence == Presence::kPlaying ? round : 0;
    if (presence == Presence::kFree)
        taken_slots.remove(s);
    else
        taken_slots.add(s);
}

namespace {

// Puts round r into or out of slot s's rounds, as its seats there now say.
void refresh_rounds_of(int s, int r)
{
    if (!slot_in_range(s))
        return;
    const Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k)
        if (round.seats[k].slot == s && !round.seats[k].departed) {
            slots[s].rounds.add(r);
            return;
        }
    slots[s].rounds.remove(r);
}

}  // namespace

void take_round(int r, int players)
{
    Round &round = rounds[r];
    round = Round();
    used_rounds.add(r);
    round.players = players;
    round.seat_count = rules::seats_in_play(players, round.seat_numbers);
    for (int k = 0; k < round.seat_count; ++k)
        round.index_of[round.seat_numbers[k]] = static_cast<signed char>(k);
}

void free_round(int r)
{
    Round &round = rounds[r];
    for (int k = 0; k < round.seat_count; ++k)
        set_seat(r, round.seat_numbers[k], 0);
    const int next = round.next;  // kept until the number seats a game again
    round = Round();
    round.next = next;
}

void set_seat(int r, int p, int c)
{
    Seat *seat = rounds[r].seat(p);
    if (seat == nullptr)
        return;
    const int before = seat->departed ? 0 : seat->slot;
    seat->slot = c;
    seat->departed = false;
    refresh_rounds_of(before, r);
    refresh_rounds_of(c, r);
}

void set_departed(int r, int p)
{
    Seat *seat = rounds[r].seat(p);
    if (seat == nullptr)
        return;
    const int before = seat->departed ? 0 : seat->slot;
    seat->departed = true;
    refresh_rounds_of(before, r);
}

void init()
{
    for (Slot &slot : slots) {
        slot.presence = Presence::kFree;
        slot.round = 0;
        slot.rounds.clear();
        slot.extended = false;
        slot.watching = 0;
    }
    // A fuzzer starts over at every input, with a round or two used.
    for (int r = used_rounds.lowest_from(0); r >= 0; r = used_rounds.lowest_from(r + 1))
        rounds[r] = Round();
    used_rounds.clear();
    taken_slots.clear();
    timed_rounds.clear();
    for (TokenFailures &failures : token_failures)
        failures = TokenFailures();
}

int new_cli_no(bool (*taken)(int s))
{
    for (int s = 1; s <= kMaxIndex; ++s)
        if (!taken(s))
            return s;
    return 0;
}

int new_round_no()
{
    for (int r = 1; r <= kMaxIndex; ++r)
        if (!rounds[r].taken())
            return r;
    return 0;
}

int round_of_client(int s, int *seat)
{
    // Slot 0 would match every empty seat: it is in no round.
    const int found = slot_in_range(s) ? slots[s].rounds.highest_below(kTableSize) : -1;
    int at = 0;
    if (found > 0) {
        const Round &round = rounds[found];
        for (int k = 0; k < round.seat_count; ++k)
            if (round.seats[k].slot == s && !round.seats[k].departed)
                at = round.seat_numbers[k];
    }
    if (seat != nullptr)
        *seat = at;
    return found > 0 ? found : 0;
}

int round_of_client_at_seat(int s, int p)
{
    if (!seat_in_range(p) || !slot_in_range(s))
        return 0;
    const IndexSet &seated = slots[s].rounds;
    for (int r = seated.highest_below(kTableSize); r > 0; r = seated.highest_below(r))
        if (seat_holder(r, p) == s)
            return r;
    return 0;
}

}  // namespace starhopd
