// Server lines, made by protocol/'s reply formatters, that bring a client into a state: shared
// fixtures of the room model's, the terminal client's and the GUI room screen's tests. Lines
// come without their newlines, as those clients' on_server_line() takes them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace testkit {

// The answer to who: 0010 with the count and own_slot, then a 0020 line for each slot, ready,
// named u<slot>@h.
std::vector<std::string> who_answer(std::initializer_list<int> slots, int own_slot = 1);

// Logged in as slot 2 of 2 users, then round 1 started with `count` players at `seat`, and
// 0050 naming `turn` to move.
std::vector<std::string> seated_in_round(int count, int seat, int turn);

// ---- the protocol's extension ------------------------------------------------------------

// 0100: opted in, with the grace and the turn limit in seconds.
std::string opted_in(int grace_seconds = 120, int limit_seconds = 0);
// 0140: a seat's token.
std::string seat_token(int round, int seat, const std::string &token);

// A round's state as a rejoiner (own_seat) or a watcher (0) receives it: 0160, a 0161 per
// seat (state word, slot, name), a 0162 per move (seat, text), 0169.
struct StateSeat {
    int seat;
    const char *state;  // "playing", "away", "finished", "left"
    int slot;
    std::string name;
};
struct StateMove {
    int seat;
    std::string text;
};
std::vector<std::string> round_state(int round, int count, int own_seat, int turn,
                                     const std::vector<StateSeat> &seats,
                                     const std::vector<StateMove> &moves);

}  // namespace testkit
