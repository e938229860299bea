// Who plays each seat at this screen: a person, or the computer at one of its levels.
//
// Pure and without X, so that the option text, the resources, the Players dialog and a saved
// game all read and write the same choice. The choice is kept by seat number (1 to 6), not by
// the position in the turn order: it carries over from one New Game to the next whatever the
// number of players, and a seat that is not in play is simply never asked. The text form is a
// list of seats, each with its own level or none: "2,3,5,6" or "2:hard,4".
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/level_names.h"
#include "rules/rules.h"

namespace play {

using engine::Level;

struct SeatPlayers {
    bool computer[rules::kSeats + 1] = {};  // element 0 unused
    Level level[rules::kSeats + 1] = {Level::medium, Level::medium, Level::medium,
                                      Level::medium, Level::medium, Level::medium,
                                      Level::medium};
};

using engine::level_name;
using engine::parse_level;

// The list of computer seats: seats 1 to 6 separated by commas, each optionally followed by
// ":" and its level; seats without one get default_level. Blanks around the items are
// allowed; an empty text means people at every seat. On an error, out is left alone and
// error says what is wrong.
bool parse_computer_seats(const std::string &text, Level default_level, SeatPlayers &out,
                          std::string &error);

// The same list written out, every seat with its level ("2:hard,4:medium"; "" for none).
std::string computer_seats_text(const SeatPlayers &players);

}  // namespace play
