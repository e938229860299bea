// The table's part of the protocol's extension (see table.h): a lost connection and the seat
// got back, the board drawn again from the round's state, a round watched on the board, and
// for the status line the seats that are away and the time left for our move. The room
// (room/room.h) checks every line and decides what goes on the wire; this is what its notices
// do to the board. Start reading at connection_lost().
#include <algorithm>
#include <array>
#include <string>

#include "play/table.h"

namespace play {

namespace {

using room::Kind;

std::string seconds_words(int seconds)
{
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

// ---- the connection ----

Effects Table::connection_lost(const std::string &why, long long now_ms)
{
    if (!room_)
        return disconnected(why, Ending::kLost);
    const bool again = room_->rejoining();  // lost on the way back: the next try
    const room::Output lost = room_->connection_lost(now_ms);
    if (!again && !room_->rejoining())
        return disconnected(why, Ending::kLost);  // nothing to get back: as ever
    return handle(lost);
}

Effects Table::reconnected() { return room_ ? handle(room_->reconnected()) : Effects(); }

Effects Table::connect_failed(long long now_ms)
{
    return room_ ? handle(room_->connect_failed(now_ms)) : Effects();
}

// Only the lines: the board stays the round's until disconnected() says how it ended.
Effects Table::closing()
{
    Effects out;
    if (room_)
        out.sends = room_->closing().sends;
    return out;
}

Effects Table::list_rounds() { return room_ ? handle(room_->list_rounds()) : Effects(); }
Effects Table::watch(int round) { return room_ ? handle(room_->watch(round)) : Effects(); }
Effects Table::stop_watching() { return room_ ? handle(room_->stop_watching()) : Effects(); }

// ---- the room's notices ----

void Table::act_on_extension(const room::Notice &n, Effects &out)
{
    switch (n.kind) {
    case Kind::kOptedIn: out.add(list_rounds()); break;
    case Kind::kConnectionLost:
        retry_ms_ = 0;
        lost_connection(out);
        break;
    case Kind::kReconnectWait: retry_ms_ = n.limit; break;
    case Kind::kLoggedInAgain:
        if (n.slot == 0)
            out.close = true;  // a full server gives no slot
        break;
    case Kind::kRejoined:
        rebuild_board(n.seat == 0, out);
        back_in_ = n.round;
        break;
    case Kind::kWatching: {
        rebuild_board(true, out);
        Shown raise;
        raise.kind = Shown::kRaise;
        out.shown.push_back(std::move(raise));
        break;
    }
    case Kind::kRejoinFailed:
        if (!room_->connected()) {
            out.given_up = true;  // the view ends the session: the game goes on here then
        } else if (owner_ == Owner::kRound) {
            if (watching_)
                round_over(out);
            else
                play_on_here(out);
        }
        break;
    case Kind::kSeatAway: countdowns_.away(n.seat, n.seconds); break;
    case Kind::kSeatBack:
    case Kind::kSeatFinished:
    case Kind::kMemberLeft: countdowns_.back(n.seat); break;
    case Kind::kTurnTimeWarning: countdowns_.hurry(n.seconds); break;
    case Kind::kTurnTimeOut:
        countdowns_.back(n.seat);
        if (room_->phase() != room::Phase::kPlaying)
            countdowns_.calm();
        break;
    case Kind::kTurn:
        if (n.seat != room_->seat())
            countdowns_.calm();
        break;
    default: return;
    }
    out.status = true;
}

// The connection went and the room wants the seat back: whatever was being entered goes,
// and nobody moves here until the round's state has come.
void Table::lost_connection(Effects &out)
{
    if (owner_ != Owner::kRound)
        return;
    drop_path(out);
    game_.current_player_no = 0;
    countdowns_.calm();
    hand_on(out);  // a hint searched for our turn is dropped
}

// The round's state has come (back after a lost connection, or a round we watch from now):
// the board becomes the round's as the room replayed it, only the holes that differ drawn
// again, with the last move marked; nobody moves until the turn notice that follows. The
// story starts again from the round's beginning with every move of the state.
void Table::rebuild_board(bool watching, Effects &out)
{
    drop_path(out);
    Game position = game_;
    position.total_no_of_player = room_->player_count();
    std::copy(room_->board(), room_->board() + rules::kCells, position.board);
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        position.win[seat] = room_->finished(seat) ? 1 : 0;
    position.current_player_no = 0;
    position.local_player_no = room_->seat();
    Ops ops = set_position(game_, position, 0).ops;
    ops.push_back(last_move_op(room_->last_path()));
    out.draw(std::move(ops));
    owner_ = Owner::kRound;
    watching_ = watching;
    round_done_ = false;
    back_in_ = 0;
    last_mover_ = room_->last_mover();

    Game start;
    start.total_no_of_player = room_->player_count();
    rules::initialize(start.board, start.total_no_of_player);
    start.current_player_no = 0;
    start.local_player_no = room_->seat();
    std::array<std::string, rules::kSeats + 1> names;
    for (int s = 1; s <= rules::kSeats; ++s)
        names[s] = room_->member(s);
    story_.begin(start, room_->seat(), names);
    for (const room::ReplayedMove &move : room_->replayed_moves())
        story_.moved(move.seat, move.path);
    // A seat the state lists as done that has not finished on the board has left.
    for (int s = 1; s <= rules::kSeats; ++s)
        if (s != room_->seat() && rules::seat_in_play(start.total_no_of_player, s) &&
            room_->finished(s) && !rules::check_win(room_->board(), s))
            story_.left(s);
    countdowns_.clear();
    hand_on(out);  // a search of the game here ends: the board is the round's
}

// ---- the status line ----

// The status line while the connection is being got back.
std::string Table::rejoin_status() const
{
    std::string line = "Connection lost; reconnecting...";
    if (retry_ms_ > 0)
        line += " (no connection yet; the next try in " +
                seconds_words((retry_ms_ + 999) / 1000) + ")";
    return line;
}

// The round's story on the status line, with what the extension adds: the round we watch, or
// that we are back in, the time left for our move, the seats away and how long the server
// keeps them.
void Table::add_extension_status(std::string &line) const
{
    if (!room_ || owner_ != Owner::kRound)
        return;
    if (watching_)
        line = "Watching round " + std::to_string(room_->round()) + ": " + line;
    else if (back_in_ != 0)
        line = "Back in round " + std::to_string(back_in_) + ". " + line;
    if (room_->my_turn() && countdowns_.hurry_left() >= 0)
        line += " Hurry: " + seconds_words(countdowns_.hurry_left()) + " left.";
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        if (!room_->away(seat))
            continue;
        const std::string &member = room_->member(seat);
        line += " " + (member.empty() ? "Seat " + std::to_string(seat) : member) + " is away";
        const int left = countdowns_.away_left(seat);
        line += left >= 0 ? ": the server keeps the seat " + seconds_words(left) + " more."
                          : ".";
    }
}

}  // namespace play
