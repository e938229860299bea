// A round's state replayed line by line (see state_replay.h).
#include "room/state_replay.h"

#include "protocol/move_text.h"

namespace room {

namespace {

// Rebuilds a round's board by playing the server's listed moves from the starting position,
// refusing a line that does not fit what came before. begin() fixes the round, the player count
// and the promised number of moves; seat() then fills the seat list, which move() needs complete
// because the turn order depends on who has left. end() compares the totals and the seat to move
// with what the replay reached. A refusal returns false with the reason in error and rolls nothing
// back, so reading can only start over at begin().
std::string number(int value) { return std::to_string(value); }

}  // namespace

// The object is reset before the first check, so even a refused beginning wipes an earlier replay.
// The line's values are stored only once every check has passed.
bool StateReplay::begin(const protocol::ExtensionReply &line, int want_round, int want_seat,
                        std::string &error)
{
    *this = StateReplay();
    if (line.round != want_round) {
        error = "it is the state of round " + number(line.round) + ", not of round " +
                number(want_round);
        return false;
    }
    if (line.seat != want_seat) {
        error = want_seat == 0 ? "it gives a watcher seat " + number(line.seat)
                               : "it gives seat " + number(line.seat) + ", not seat " +
                                     number(want_seat);
        return false;
    }
    // This also bounds made_, since move() accepts no more than the promised number.
    if (line.moves > protocol::kMaxKeptMoves) {
        error = "it announces " + number(line.moves) + " moves, more than a round keeps";
        return false;
    }
    // Turn 0 is allowed and means that nobody is to move.
    if (line.turn != 0 && !rules::seat_in_play(line.count, line.turn)) {
        error = "seat " + number(line.turn) + " is to move, but " + number(line.count) +
                " players have no such seat";
        return false;
    }
    round_ = line.round;
    count_ = line.count;
    seat_ = line.seat;
    turn_ = line.turn;
    promised_ = line.moves;
    rules::initialize(board_, count_);
    return true;
}

bool StateReplay::seat(const protocol::ExtensionReply &line, std::string &error)
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    if (line.round != round_) {
        error = "a seat of round " + number(line.round) + " within the state of round " +
                number(round_);
        return false;
    }
    // seats_seen_ is both the count so far and the index of the seat due next. With two players
    // the seats are 1 and 4: a first line for 4 or a second one for 1 is refused, and so is any
    // third line. The count is tested first so that seats[] is not read past its n entries.
    if (seats_seen_ >= n || line.seat != seats[seats_seen_]) {
        error = seats_seen_ >= n ? "more seats than " + number(n) + " players have"
                                 : "seat " + number(line.seat) + " where seat " +
                                       number(seats[seats_seen_]) + " was due";
        return false;
    }
    // A watcher has seat_ 0, which matches no listed seat, so this concerns players only.
    if (line.seat == seat_ && line.state != protocol::SeatState::kPlaying) {
        error = "our own seat is listed " + std::string(protocol::seat_state_word(line.state));
        return false;
    }
    SeatState &seat = seats_[line.seat];
    seat.state = line.state;
    seat.slot = line.slot;
    seat.name = line.name;
    ++seats_seen_;
    return true;
}

int StateReplay::next_in_order(int after, int mover, std::string &error)
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    // An `after` of 0 matches no seat, so the search starts at the first one.
    int start = 0;
    for (int k = 0; k < n; ++k)
        if (seats[k] == after)
            start = k + 1;
    // One full circle, ending with `after` itself, so a lone remaining player can follow itself.
    // With seats 1 and 4 and after = 4, start is 2 and 2 % 2 gives index 0, seat 1.
    for (int i = 0; i < n; ++i) {
        const int s = seats[(start + i) % n];
        if (s == mover)
            return s;
        if (out_[s] != 0)
            continue;
        // A seat the order passed without a move: it was gone by then.
        if (seats_[s].state == protocol::SeatState::kLeft) {
            out_[s] = 1;
            continue;
        }
        if (mover == 0)
            return s;
        error = "seat " + number(mover) + " moved where seat " + number(s) + " was to move";
        return -1;
    }
    if (mover != 0)
        error = "seat " + number(mover) + " moved after it was out of the game";
    return mover != 0 ? -1 : 0;
}

bool StateReplay::move(const protocol::ExtensionReply &line, std::string &error)
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    // moves_ grows only when a move is accepted, so the move being read is number moves_ + 1.
    const std::string which = "move " + number(moves_ + 1);
    if (line.round != round_) {
        error = "a move of round " + number(line.round) + " within the state of round " +
                number(round_);
        return false;
    }
    if (seats_seen_ != n) {
        error = which + " came before all seats";
        return false;
    }
    if (moves_ >= promised_) {
        error = "more moves than the " + number(promised_) + " announced";
        return false;
    }
    // Must precede the uses of line.seat as an index into out_ below.
    if (!rules::seat_in_play(count_, line.seat)) {
        error = which + " is of seat " + number(line.seat) + ", which " + number(count_) +
                " players have not";
        return false;
    }
    move_bytes_ += static_cast<int>(line.text.size());
    // Two limits: one on this move's text, one on the sum over the round, which already includes
    // this line.
    if (line.text.size() > static_cast<std::size_t>(protocol::kMaxKeptMoveChars) ||
        move_bytes_ > protocol::kMaxKeptMoveBytes) {
        error = which + " passes what a round keeps of its moves";
        return false;
    }
    // If seat 1 moved last and moves again while seat 4 still plays, the search meets 4 first and
    // returns -1 with the reason. If 4 is listed as left, it is marked out and seat 1 may move.
    if (next_in_order(last_mover_, line.seat, error) != line.seat) {
        error = which + ": " + error;
        return false;
    }
    rules::Path path;
    std::string why;
    // The path is checked against the board as the earlier moves left it, and only if its text
    // could be read.
    if (!protocol::parse_move(line.text, path, why) ||
        !rules::check_path(board_, line.seat, path, why)) {
        error = which + " (seat " + number(line.seat) + ") does not replay: " + why;
        return false;
    }
    rules::apply_path(board_, line.seat, path);
    // Asked after the move is on the board. The flag lets later searches for another seat pass
    // this one.
    if (rules::check_win(board_, line.seat))
        out_[line.seat] = 1;
    last_mover_ = line.seat;
    last_path_ = path;
    made_.push_back(ReplayedMove{line.seat, path});
    ++moves_;
    return true;
}

bool StateReplay::end(const protocol::ExtensionReply &line, std::string &error)
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    if (line.round != round_ || seats_seen_ != n || moves_ != promised_) {
        error = line.round != round_ ? "the state of round " + number(round_) +
                                           " ends as round " + number(line.round)
                : seats_seen_ != n   ? "the state ends with " + number(seats_seen_) + " of " +
                                         number(n) + " seats"
                                     : "the state ends after " + number(moves_) + " of the " +
                                         number(promised_) + " moves announced";
        return false;
    }
    // Checked one way only: a seat that has finished on the board may still be listed in another
    // state.
    for (int k = 0; k < n; ++k) {
        const int s = seats[k];
        if (seats_[s].state == protocol::SeatState::kFinished && !rules::check_win(board_, s)) {
            error = "seat " + number(s) + " is listed finished but has not finished on the board";
            return false;
        }
    }
    // The seat to move: the order's next after the last move, or the last mover itself while
    // its report has not come (its move made, its turn not passed).
    std::string why;
    // Mover 0 asks for the next seat still playing, or 0 if there is none; why stays empty in this
    // use.
    const int next = next_in_order(last_mover_, 0, why);
    // The search stops at the first seat still playing, so seats listed as left beyond it are not
    // marked yet.
    for (int k = 0; k < n; ++k)
        if (seats_[seats[k]].state == protocol::SeatState::kLeft)
            out_[seats[k]] = 1;
    turn_moved_ = false;
    // With seats 1 and 4 playing and the last move by 1, turn 4 is the plain case, while turn 1
    // means that seat 1 has moved but its turn still runs. This holds even if that move finished
    // seat 1. When the order gives the last mover again, it counts as a new turn and turn_moved_
    // stays false.
    if (turn_ == last_mover_ && last_mover_ != 0 && turn_ != next &&
        seats_[turn_].state != protocol::SeatState::kLeft) {
        turn_moved_ = true;
    } else if (turn_ != next || (turn_ != 0 && out_[turn_] != 0)) {
        error = turn_ == 0 ? "nobody is to move, but seat " + number(next) + " still plays"
                : next == 0 ? "seat " + number(turn_) + " is to move, but nobody is left"
                            : "seat " + number(turn_) + " is to move, but the order gives seat " +
                                  number(next);
        return false;
    }
    return true;
}

}  // namespace room
