// A round's state as the server sends it to a rejoiner or a watcher (0160, one 0161 per seat,
// one 0162 per move, 0169), checked line by line and replayed on a board of its own.
//
// Nothing of the state is taken on trust: the beginning must name the round and seat asked
// for and promise no more moves than a round keeps; the seats come once each, in seat order,
// exactly the seats of the count, before any move; every move is the turn order's (a seat
// skipped on the way must have finished on the board or be listed as left) and legal on the
// board for its seat by rules::check_path; a seat listed finished has finished on the board;
// the seat to move is the one the order gives after the last move (or that mover itself, its
// turn not yet reported). The first line that does not fit ends the replay with the reason,
// and the room then has nothing of it: what the room shows is only ever a board the rules
// reached. Start reading at begin().
#pragma once

#include <string>
#include <vector>

#include "protocol/extension.h"
#include "rules/path.h"
#include "rules/rules.h"

namespace room {

// One move of the state as it was replayed.
struct ReplayedMove {
    int seat = 0;
    rules::Path path;
};

struct SeatState {
    protocol::SeatState state = protocol::SeatState::kPlaying;
    int slot = 0;      // its slot now, 0 unless playing
    std::string name;  // "name@host" as when the game started
};

class StateReplay {
public:
    // 0160. want_seat: the seat of our token, 0 for watching.
    bool begin(const protocol::ExtensionReply &line, int want_round, int want_seat,
               std::string &error);
    bool seat(const protocol::ExtensionReply &line, std::string &error);  // 0161
    bool move(const protocol::ExtensionReply &line, std::string &error);  // 0162
    bool end(const protocol::ExtensionReply &line, std::string &error);   // 0169

    // Once end() has taken the state.
    int round() const { return round_; }
    int count() const { return count_; }
    int own_seat() const { return seat_; }
    int turn() const { return turn_; }
    // The seat to move has made its move, not yet its report (its turn still runs).
    bool turn_moved() const { return turn_moved_; }
    const int *board() const { return board_; }
    // Finish flags as the room keeps them: a seat that finished or left.
    const int *out() const { return out_; }
    const SeatState &seat_state(int seat) const { return seats_[seat]; }
    int moves() const { return moves_; }
    int last_mover() const { return last_mover_; }
    const rules::Path &last_path() const { return last_path_; }
    // Every move, in order (a front end tells the round's story from its start).
    const std::vector<ReplayedMove> &moves_made() const { return made_; }

private:
    // The seat the turn order gives after `after` (0: the start), passing seats that finished
    // and, marking them out, seats listed as left; -1 (with error) when it reaches another
    // seat that still plays before `mover`; 0 when nobody is left. mover 0: the next seat.
    int next_in_order(int after, int mover, std::string &error);

    int round_ = 0, count_ = 0, seat_ = 0, turn_ = 0;
    int promised_ = 0;  // moves the beginning said
    int seats_seen_ = 0;
    int moves_ = 0;
    int move_bytes_ = 0;
    bool turn_moved_ = false;
    int board_[rules::kCells] = {};
    int out_[rules::kSeats + 1] = {};
    SeatState seats_[rules::kSeats + 1];
    int last_mover_ = 0;
    rules::Path last_path_;
    std::vector<ReplayedMove> made_;
};

}  // namespace room
