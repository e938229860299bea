// The commands typed on standard input, parsed and checked before anything reaches the wire.
//
// parse_command turns one line into a Command whose arguments are all within their ranges,
// or into kind kBad with a message that says what is wrong. What depends on the state of the
// game (whose turn, which invitations are open) is checked later by the room model.
#pragma once

#include <string>
#include <vector>

#include "rules/path.h"

namespace terminal {

enum class CommandKind {
    kNone,  // an empty line
    kBad,   // error says why
    kHelp,
    kWho,
    kInvite,   // numbers: the other players' slots
    kAccept,   // numbers[0]: the round
    kDecline,  // numbers[0]: the round
    kMove,     // path
    kHint,
    kSay,      // text
    kLeave,
    kEnd,
    kRounds,
    kWatch,    // numbers[0]: the round
    kUnwatch,
    kQuit,
};

struct Command {
    CommandKind kind = CommandKind::kNone;
    std::vector<int> numbers;
    rules::Path path;
    std::string text;
    std::string error;
};

Command parse_command(const std::string &line);

// The help text: one line per command; those of the protocol's extension only for a server
// that offers it.
std::string command_help(bool extension);

// The command words, as help lists them.
std::vector<std::string> command_names();

}  // namespace terminal
