// The client side of starhopd's wire protocol, as the load generator and the abuse tests speak it:
// request lines built in one place, and the seat lists and turn order a conforming client expects.
#pragma once

#include <string>
#include <vector>

namespace bench {

constexpr int kMaxClients = 99;  // client slots 1 to 99

// "LLnameLLhost\n": the first line of every connection.
std::string login_line(const std::string &name, const std::string &host);

// 1030 with N and the slots in seat order (the requester first), each as three characters.
std::string create_round_line(int players, const std::vector<int> &slots);

// 1040 for a round, accepting or declining.
std::string answer_line(int round, bool accept);

// 1050 with the move text (no newline of its own; the line gets one).
std::string move_line(int round, const std::string &text);

// 1055 with the seat and its result digit.
std::string turn_end_line(int round, int seat, int result);

// 1060 for a round.
std::string end_round_line(int round);

// The seats a round of N players occupies, in the order the slots are listed (empty for other N).
std::vector<int> seat_list(int players);

// The seat after seat in a round where nobody has finished.
int next_seat(const std::vector<int> &seats, int seat);

// Reads the three-character number field at pos the way the server does (blanks, digits).
int field(const std::string &line, size_t pos, size_t width);

}  // namespace bench
