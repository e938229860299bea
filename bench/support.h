// The game side of the load generator and the abuse tests: logging a line client in, forming a
// round and playing moves in it, every reply checked. Lines are built and replies read by
// protocol/; processes, ports and the line clients themselves are testkit/'s.
#pragma once

#include <string>
#include <vector>

#include "testkit/line_client.h"

namespace bench {

using testkit::LineClient;

// A line as protocol/'s builders make it, sent with its newline.
bool send_line(LineClient &client, const std::string &line, int timeout_ms = 5000);

// Sends the login line and reads the 0010 reply; returns the slot, or -1.
int login(LineClient &client, const std::string &name, const std::string &host,
          int timeout_ms = 5000);

// Forms a round: members[0] asks with 1030 for the given slots (members in seat order), the
// others accept on their 0030, each with its own slot. Reads every member's 0040 and 0050 (and
// the 0140 between them of a member that opted in to the extension). Returns the round, or 0
// with *why saying what went wrong.
int form_round(const std::vector<LineClient *> &members, const std::vector<int> &slots,
               int timeout_ms, std::string *why);

// Plays moves in a started round: members in seat order, *mover the index of the member to
// move (advanced here). Each move is 1050 and 1055 with result 0; the others must get exactly
// the 0060 line and the empty line after it, and everybody the 0050 naming the next seat. The
// move texts are every_text, or made up of the move's number and seat when it is empty.
bool play_moves(const std::vector<LineClient *> &members, int round, int moves, int timeout_ms,
                size_t *mover, std::string *why, const std::string &every_text = "");

}  // namespace bench
