// The server tables, their clearing, slot and round allocation and the round lookup.
#include "server/tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace starhopd {

int alive[kTableSize];
int newsockfd[kTableSize];
sockaddr_in cli_addr[kTableSize];
socklen_t clilen[kTableSize];
char username[kTableSize][kNameSize];
char host_addr[kTableSize][kHostSize];

int no_of_player_each_round[kTableSize];
int player_no_each_round[kTableSize][rules::kSeats + 1];
unsigned char status_accept[kTableSize][kTableSize];
int win[kTableSize][rules::kSeats + 1];
int next[kTableSize];
bool game_started[kTableSize];
bool departed[kTableSize][rules::kSeats + 1];
IndexSet rounds_seating[kTableSize];
IndexSet taken_slots;

int sockfd = -1;
sockaddr_in serv_addr;
char local_hostname[kHostSize];
char local_ip_addr[kHostSize];
int no_of_user_login;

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

void set_state(int s, int state)
{
    alive[s] = state;
    if (state == kFree)
        taken_slots.remove(s);
    else
        taken_slots.add(s);
}

namespace {

// Puts round r into or out of slot s's rounds, as its seats there now say.
void refresh_rounds_seating(int s, int r)
{
    if (!slot_in_range(s))
        return;
    for (int p = 1; p <= rules::kSeats; ++p)
        if (seat_holder(r, p) == s) {
            rounds_seating[s].add(r);
            return;
        }
    rounds_seating[s].remove(r);
}

}  // namespace

void set_seat(int r, int p, int c)
{
    const int before = seat_holder(r, p);
    player_no_each_round[r][p] = c;
    departed[r][p] = false;
    refresh_rounds_seating(before, r);
    refresh_rounds_seating(c, r);
}

void set_departed(int r, int p)
{
    const int before = seat_holder(r, p);
    departed[r][p] = true;
    refresh_rounds_seating(before, r);
}

void init()
{
    // Whole tables at once (seat 0 too, which nothing writes): a fuzzer starts over often.
    std::fill(std::begin(alive), std::end(alive), kFree);
    std::memset(no_of_player_each_round, 0, sizeof no_of_player_each_round);
    std::memset(next, 0, sizeof next);
    std::memset(game_started, 0, sizeof game_started);
    std::memset(player_no_each_round, 0, sizeof player_no_each_round);
    std::memset(departed, 0, sizeof departed);
    std::memset(status_accept, 0, sizeof status_accept);
    std::memset(win, 0, sizeof win);
    for (IndexSet &rounds : rounds_seating)
        rounds.clear();
    taken_slots.clear();
}

void free_round(int r)
{
    no_of_player_each_round[r] = 0;
    game_started[r] = false;
    for (int p = 1; p <= rules::kSeats; ++p) {
        set_seat(r, p, 0);
        win[r][p] = 0;
        status_accept[r][p] = 0;
    }
}

int new_cli_no(bool (*taken)(int s))
{
    for (int s = 1; s <= kMaxIndex; ++s)
        if (!taken(s))
            return s;
    return 0;
}

int new_round_no(const int counts[kTableSize])
{
    for (int r = 1; r <= kMaxIndex; ++r)
        if (counts[r] == 0)
            return r;
    return 0;
}

int round_of_client(int s, int *seat)
{
    // Slot 0 would match every empty seat: it is in no round.
    const int round = slot_in_range(s) ? rounds_seating[s].highest_below(kTableSize) : -1;
    int at = 0;
    if (round > 0)
        for (int p = 1; p <= rules::kSeats; ++p)
            if (seat_holder(round, p) == s)
                at = p;
    if (seat != nullptr)
        *seat = at;
    return round > 0 ? round : 0;
}

int round_of_client_at_seat(int s, int p)
{
    if (!seat_in_range(p) || !slot_in_range(s))
        return 0;
    for (int r = rounds_seating[s].highest_below(kTableSize); r > 0;
         r = rounds_seating[s].highest_below(r))
        if (seat_holder(r, p) == s)
            return r;
    return 0;
}
}  // namespace starhopd
