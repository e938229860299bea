// The history of a local game: every position from its start, the moves between them, and
// which seats people play, for undo, redo and saving.
//
// Positions are whole Game values (without a path being entered), so going back is
// exact: board, finish flags and turn. Undo goes back to the latest earlier position where a
// person is to move, skipping the computer seats' moves since; redo goes forward the same way,
// or to the last position recorded. A move recorded after an undo drops whatever could have
// been redone. Every seat counts as a person's until set_human() says otherwise (computer
// seats). Start reading at record().
#pragma once

#include <cstddef>
#include <vector>

#include "play/move_entry.h"

namespace play {

struct Move {
    int seat = 0;
    rules::Path path;
};

class History {
public:
    // No game: nothing to undo, redo or save.
    void clear();
    // A game begins at position (New Game; an opened game's start).
    void start(const Game &position);
    // The move just made: before is the game as it was just before it, after as it is now.
    void record(const Game &before, const Move &move, const Game &after);

    bool has_game() const { return !positions_.empty(); }

    void set_human(int seat, bool human);
    bool human(int seat) const;

    bool can_undo() const;
    bool can_redo() const;
    // Go to the position undo or redo reaches (only when can_undo() or can_redo()) and return
    // it, for the view to show with play::set_position and turn_picture().
    const Game &undo();
    const Game &redo();

    // Only while has_game():
    const Game &current() const { return positions_[at_]; }
    const Game &start_position() const { return positions_.front(); }
    // The seat whose turn picture the current position shows: the seat to move or, once
    // every seat has finished, the seat that moved last (0 when there is none).
    int turn_picture() const;

    // The moves up to the current position, in order.
    std::vector<Move> moves_made() const;

private:
    bool person_to_move(size_t index) const;
    size_t undo_target() const;  // at_ when there is none
    size_t redo_target() const;

    std::vector<Game> positions_;
    std::vector<Move> moves_;  // moves_[i] leads from positions_[i] to positions_[i + 1]
    size_t at_ = 0;
    bool human_[rules::kSeats + 1] = {false, true, true, true, true, true, true};
};

}  // namespace play
