// The engine asked about the room's position (see computer_move.h).
#include "terminal/computer_move.h"

namespace terminal {

rules::Path computer_move(const room::Room &room, const ComputerSettings &settings,
                          int search_number)
{
    int win[rules::kSeats + 1] = {};
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        win[seat] = room.finished(seat) ? 1 : 0;
    engine::Config config = engine::level_config(settings.level, room.player_count());
    if (settings.nodes > 0) {
        config.limits.time_ms = 0;  // a node budget alone: the same move on every machine
        config.limits.nodes = settings.nodes;
    }
    // The searches so far stand for our moves in the round: the seats' moves are about as many.
    config.moves_played = search_number * room.player_count();
    return engine::choose_move(room.board(), room.player_count(), room.seat(), win, config,
                               settings.seed + static_cast<std::uint64_t>(search_number));
}

}  // namespace terminal
