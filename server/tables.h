// The server's whole state: fixed tables indexed by client slot and by round number.
//
// Slots and rounds 1 to kMaxIndex are handed out; entry 0 belongs to nothing. Every per-round
// seat table is indexed by the seat itself (1 to kSeats). Values that come from a request must
// pass slot_in_range / round_in_range / seat_in_range before they index anything here.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "protocol/codes.h"
#include "rules/rules.h"

namespace starhopd {

constexpr int kTableSize = protocol::kMaxSlot + 1;
constexpr int kMaxIndex = kTableSize - 1;  // highest client slot and round number
using protocol::kNameSize;                 // user name and terminator
using protocol::kHostSize;                 // host address text and terminator

// Slot states besides a round number 1 to 99.
constexpr int kFree = 0;
constexpr int kReady = -1;

// ---- per client slot -------------------------------------------------------------------
// A slot's state: kFree, kReady or the round it plays in. Written by set_state() only.
extern int alive[kTableSize];
extern int newsockfd[kTableSize];
extern sockaddr_in cli_addr[kTableSize];
extern socklen_t clilen[kTableSize];
extern char username[kTableSize][kNameSize];
extern char host_addr[kTableSize][kHostSize];

// ---- per round -------------------------------------------------------------------------
extern int no_of_player_each_round[kTableSize];
extern int player_no_each_round[kTableSize][rules::kSeats + 1];
extern unsigned char status_accept[kTableSize][kTableSize];
extern int win[kTableSize][rules::kSeats + 1];
extern int next[kTableSize];
// Set when a round's game starts, cleared when its number is taken or freed: an acceptance
// after the start must not start the game again.
extern bool game_started[kTableSize];
// The seat's client has departed. The seat still counts as taken (the round's size and seat
// numbers stay as its members were told) but names nobody: the slot it names may already
// hold a newcomer, which must get nothing of this round and cannot act for the seat.
// Meaningful only while the seat names a slot.
extern bool departed[kTableSize][rules::kSeats + 1];

// A set of numbers 0 to kMaxIndex (slots or rounds), one bit each: what a lookup visits
// instead of every slot or round.
class IndexSet {
public:
    void add(int i) { words_[i / 64] |= bit(i); }
    void remove(int i) { words_[i / 64] &= ~bit(i); }
    bool has(int i) const { return (words_[i / 64] & bit(i)) != 0; }
    void clear() { words_[0] = words_[1] = 0; }
    // The highest number in the set below `below` (0 to kTableSize), -1 when there is none.
    int highest_below(int below) const;
    // The lowest number in the set from `from` on (0 to kTableSize), -1 when there is none.
    int lowest_from(int from) const;
    int size() const { return __builtin_popcountll(words_[0]) + __builtin_popcountll(words_[1]); }

private:
    static std::uint64_t bit(int i) { return std::uint64_t{1} << (i % 64); }
    std::uint64_t words_[2] = {};
};

// Per slot, the rounds in which a seat names it (departed seats left out), kept by set_seat()
// and set_departed(): the round lookups below visit only these.
extern IndexSet rounds_seating[kTableSize];
// The slots whose state is not kFree, kept by set_state(): what counting and listing the
// users visit.
extern IndexSet taken_slots;

// ---- single values ---------------------------------------------------------------------
extern int sockfd;
extern sockaddr_in serv_addr;
extern char local_hostname[kHostSize];
extern char local_ip_addr[kHostSize];
extern int no_of_user_login;

inline bool slot_in_range(int s) { return s >= 1 && s <= kMaxIndex; }
inline bool round_in_range(int r) { return r >= 1 && r <= kMaxIndex; }
inline bool seat_in_range(int p) { return p >= 1 && p <= rules::kSeats; }

// The slot whose client sits at seat p of round r, 0 for an empty seat or a departed one.
inline int seat_holder(int r, int p) { return departed[r][p] ? 0 : player_no_each_round[r][p]; }
// Sets slot s's state (kFree, kReady or a round).
void set_state(int s, int state);

// Seats slot c at p of round r, or empties the seat (c = 0). Every seat is written here or by
// set_departed(), never directly: both keep rounds_seating.
void set_seat(int r, int p, int c);
// The client at seat p of round r has departed: the seat names nobody from now on.
void set_departed(int r, int p);

// Clears every slot state and every round's count, next, seats, acceptances and flags.
void init();

// Round r's number is free again: count, seats, acceptances and finish flags cleared.
void free_round(int r);

// Lowest slot 1..99 that taken() says is not taken, else 0.
int new_cli_no(bool (*taken)(int s));

// Lowest round 1..99 whose count is 0, else 0.
int new_round_no(const int counts[kTableSize]);

// The round that lists slot s (last match over rounds 1..99 and seats 1..6, departed seats
// left out); its seat into *seat when seat is given. 0 when no round lists s.
int round_of_client(int s, int *seat);

// The highest round whose seat p holds s (not departed), or 0 (also for a seat outside 1..6).
int round_of_client_at_seat(int s, int p);

// Slots 0..99 whose state is not 0.
inline int count_users() { return taken_slots.size(); }

}  // namespace starhopd
