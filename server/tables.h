// The server's whole state: a record per client slot (its user, its connection, its presence)
// and a record per round number (its count, its seats, whose turn), in two fixed tables.
//
// Slots and rounds 1 to kMaxIndex are handed out; entry 0 belongs to nothing. A round's seats
// are those in play for its player count, found by their seat numbers (1 to kSeats). Values
// that come from a request must pass slot_in_range / round_in_range / seat_in_range before
// they index anything here.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "protocol/codes.h"
#include "protocol/extension.h"
#include "rules/rules.h"
#include "server/conn.h"
#include "server/kept_board.h"

namespace starhopd {

constexpr int kTableSize = protocol::kMaxSlot + 1;
constexpr int kMaxIndex = kTableSize - 1;  // highest client slot and round number
using protocol::kNameSize;                 // user name and terminator
using protocol::kHostSize;                 // host address text and terminator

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

// Who is in a slot.
enum class Presence : signed char {
    kFree,     // nobody: no connection, or one whose login line has not come yet
    // The two below as relist() (server/membership.h) says, from the seats:
    kReady,    // a logged-in client that no round counts as a player
    kPlaying,  // a logged-in client that a round counts as a player (Slot::round, among others)
};

struct Slot {
    Presence presence = Presence::kFree;
    int round = 0;  // while playing: the round it is listed for
    char name[kNameSize] = "";  // the user name of its login line
    char host[kHostSize] = "";  // the host address its login line reported (not its peer's)
    sockaddr_storage peer{};    // its connection's peer address (none for one in memory)
    Conn conn;                  // its connection, open or not
    // The rounds in which a seat names it (departed seats left out), kept by set_seat() and
    // set_departed(): the round lookups below visit only these.
    IndexSet rounds;
    bool extended = false;  // its client has opted in to the extension (since its login)
    int watching = 0;       // the round it watches, 0 for none

    bool taken() const { return presence != Presence::kFree; }
};

struct Seat {
    int slot = 0;           // the slot given the seat; 0: empty
    // Its client has departed. The seat still counts as taken (the round's size and seat
    // numbers stay as its members were told) but names nobody: the slot it names may already
    // hold a newcomer, which must get nothing of this round and cannot act for the seat.
    bool departed = false;
    bool accepted = false;  // its client has accepted the invitation (or sent it)
    int finish = 0;         // 0 still playing; the result it reported, or 1 once it has gone
    // Held for its player, whose connection ended, until away_until_ms (the seat is departed
    // meanwhile: it names nobody, and its finish flag stays 0).
    bool away = false;
    long long away_until_ms = 0;
    char token[protocol::kTokenSize] = "";  // the seat's resume token; "" for none
    char name[kNameSize + kHostSize] = "";  // "name@host" of its player when the game started
};

struct Round {
    int players = 0;       // the count its 1030 named, 1 to 9; 0: the number is free
    int next = 0;          // the seat to move, 0 when nobody is left
    // Its game has started: an acceptance must not start it again.
    bool started = false;
    int seat_count = 0;    // the seats in play for the count: 2, 3, 4, 6, or 0 for another count
    int seat_numbers[rules::kSeats] = {};  // theirs, ascending
    // The first seat_count, in seat order; seats[kNoSeat] stands for every seat not in play and
    // stays empty, so reading a seat by its number needs no test.
    Seat seats[rules::kSeats + 1];
    static constexpr int kNoSeat = rules::kSeats;
    // By seat number 0 to kSeats: where in seats that seat is, kNoSeat when it is not in play
    // (and for 7, so that a seat number masked with 7 always finds an entry).
    signed char index_of[8] = {kNoSeat, kNoSeat, kNoSeat, kNoSeat,
                               kNoSeat, kNoSeat, kNoSeat, kNoSeat};

    // Its moves as the players carried them out (the first 1050 of the seat to move in each
    // turn that is legal on board), for rejoins and watchers, while kept: per move its seat,
    // its length in two bytes and its text. Kept no longer once a bound of
    // protocol/extension.h is passed.
    std::string moves;
    KeptBoard board;     // once started: the board those moves made
    int move_count = 0;  // every such move, kept or not
    int kept_bytes = 0;  // their texts in moves
    bool kept = true;
    bool turn_moved = false;  // the seat to move has made its move of this turn
    long long turn_deadline_ms = 0;  // the turn time limit's end, 0 for none
    bool turn_warned = false;
    IndexSet watchers;  // the slots that watch it

    bool taken() const { return players != 0; }
    // The seat numbered p, nullptr when p is not in play.
    Seat *seat(int p)
    {
        if (static_cast<unsigned>(p) > static_cast<unsigned>(rules::kSeats) ||
            index_of[p] == kNoSeat)
            return nullptr;
        return &seats[index_of[p]];
    }
    const Seat *seat(int p) const { return const_cast<Round *>(this)->seat(p); }
    // Seat p (0 to kSeats) as read: the empty stand-in when p is not in play. Reading takes no
    // test (a loop over every seat does it for each): a number outside 0 to kSeats still reads
    // inside the table, but some seat, so a value from a request is checked first.
    const Seat &read(int p) const { return seats[index_of[p & 7]]; }
    // The slot seat p names (departed or not), 0 for an empty seat or one not in play.
    int slot_at(int p) const { return read(p).slot; }
    // The slot whose client sits at seat p, 0 for an empty seat, a departed one or one not in play.
    int holder(int p) const
    {
        const Seat &at = read(p);
        return at.departed ? 0 : at.slot;
    }
    // The finish flags by seat number 0 to kSeats (0 for seat 0 and seats not in play), as
    // next_player_no takes them.
    void finish_flags(int flags[rules::kSeats + 1]) const;
};

extern Slot slots[kTableSize];
extern Round rounds[kTableSize];
// The slots whose presence is not kFree, kept by set_presence(): what counting and listing the
// users visit.
extern IndexSet taken_slots;
// The listening socket.
extern int listening_fd;
// The rounds taken since the last init(): all that init() has to clear (the others are as new).
extern IndexSet used_rounds;
// The rounds with a held seat or a timed turn: what the timers visit.
extern IndexSet timed_rounds;

// Wrong tokens by peer address: until when no rejoin from there is checked.
struct TokenFailures {
    unsigned char address[16] = {};
    int length = -1;  // of the address; -1 for an unused entry
    int count = 0;    // wrong tokens in a row
    long long until_ms = 0;
};
constexpr int kTokenFailureEntries = 64;
extern TokenFailures token_failures[kTokenFailureEntries];

inline bool slot_in_range(int s) { return s >= 1 && s <= kMaxIndex; }
inline bool round_in_range(int r) { return r >= 1 && r <= kMaxIndex; }
inline bool seat_in_range(int p) { return p >= 1 && p <= rules::kSeats; }

// The slot whose client sits at seat p of round r, 0 for an empty seat or a departed one.
inline int seat_holder(int r, int p) { return rounds[r].holder(p); }

// Sets slot s's presence; round is the round it is listed for (kPlaying only). Playing or ready
// is relist()'s to say (server/membership.h): the other writers log in and free a slot.
void set_presence(int s, Presence presence, int round = 0);

// Round r's number is taken for a round of that many players (1 to 9), with no seat given.
void take_round(int r, int players);
// Round r's number is free again: count, seats, acceptances and finish flags cleared.
void free_round(int r);

// Seats slot c at p of round r, or empties the seat (c = 0); a seat not in play is left
// alone. Every seat is written here or by set_departed(), never directly: both keep the
// slots' rounds.
void set_seat(int r, int p, int c);
// The client at seat p of round r has departed: the seat names nobody from now on.
void set_departed(int r, int p);

// Clears every slot's presence and rounds, and every round (connections are left alone).
void init();

// Lowest slot 1..99 that taken() says is not taken, else 0.
int new_cli_no(bool (*taken)(int s));

// Lowest round 1..99 whose number is free, else 0.
int new_round_no();

// The round that lists slot s (last match over rounds 1..99 and seats 1..6, departed seats
// left out); its seat into *seat when seat is given. 0 when no round lists s.
int round_of_client(int s, int *seat);

// The highest round whose seat p holds s (not departed), or 0 (also for a seat outside 1..6).
int round_of_client_at_seat(int s, int p);

// Slots 0..99 whose presence is not kFree.
inline int count_users() { return taken_slots.size(); }

}  // namespace starhopd
