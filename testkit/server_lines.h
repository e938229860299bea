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

}  // namespace testkit
