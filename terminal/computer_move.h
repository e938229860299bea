// The engine's move for the room's own seat, from the room model's board: what the bot plays
// and what the hint command suggests.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "room/room.h"
#include "rules/path.h"

namespace terminal {

struct ComputerSettings {
    engine::Level level = engine::Level::medium;
    std::int64_t nodes = 0;  // a node budget per move in place of the level's time; 0: the level's
    std::uint64_t seed = 1;  // each search gets this plus the number of the search
};

// The move for room.seat() on room.board(), or an empty path when it has none.
rules::Path computer_move(const room::Room &room, const ComputerSettings &settings,
                          int search_number);

}  // namespace terminal
