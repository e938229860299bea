// The history of a local game (see history.h).
#include "play/history.h"

namespace play {

namespace {

// A stored position holds nothing of the screen: no path being entered, no marks.
Game position_of(const Game &game)
{
    Game position = game;
    position.path.clear();
    position.destinations.clear();
    return position;
}

bool is_seat(int value) { return value >= 1 && value <= rules::kSeats; }

}  // namespace

// human_ is left alone, so the choice of seats carries over into the next game.
void History::clear()
{
    positions_.clear();
    moves_.clear();
    at_ = 0;
}

void History::start(const Game &position)
{
    clear();
    positions_.push_back(position_of(position));
}

void History::record(const Game &before, const Move &move, const Game &after)
{
    if (positions_.empty())
        positions_.push_back(position_of(before));
    // Keeps positions up to at_ and the moves between them, so positions_ stays one longer than
    // moves_. With four positions and at_ at 1, two positions and one move remain before the new
    // ones are added.
    positions_.resize(at_ + 1);
    moves_.resize(at_);
    positions_[at_] = position_of(before);  // a position prepared by hand counts as it was
    positions_.push_back(position_of(after));
    moves_.push_back(move);
    at_ = positions_.size() - 1;
}

void History::set_human(int seat, bool human)
{
    if (is_seat(seat))
        human_[seat] = human;
}

bool History::human(int seat) const { return is_seat(seat) && human_[seat]; }

// A position with no seat to move is nobody's, since human() is false outside the seats.
bool History::person_to_move(size_t index) const
{
    return human(positions_[index].current_player_no);
}

size_t History::undo_target() const
{
    // The test comes before the decrement: the walk starts at at_ - 1, includes 0 and never wraps
    // below it.
    for (size_t k = at_; k-- > 0;)
        if (person_to_move(k))
            return k;
    return at_;
}

size_t History::redo_target() const
{
    // The last position counts even when no person is to move there, so a finished game can be
    // reached again.
    for (size_t k = at_ + 1; k < positions_.size(); ++k)
        if (person_to_move(k) || k + 1 == positions_.size())
            return k;
    return at_;
}

bool History::can_undo() const { return has_game() && undo_target() != at_; }
bool History::can_redo() const { return has_game() && redo_target() != at_; }

// The reference points into positions_ and holds only until record(), start() or clear() changes
// it.
const Game &History::undo()
{
    at_ = undo_target();
    return positions_[at_];
}

const Game &History::redo()
{
    at_ = redo_target();
    return positions_[at_];
}

int History::turn_picture() const
{
    const int seat = positions_[at_].current_player_no;
    if (is_seat(seat))
        return seat;
    return at_ > 0 ? moves_[at_ - 1].seat : 0;
}

std::vector<Move> History::moves_made() const
{
    // After an undo moves_ still holds the moves redo would need; those from at_ on are left out.
    return std::vector<Move>(moves_.begin(), moves_.begin() + static_cast<long>(at_));
}

}  // namespace play
