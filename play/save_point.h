// Whether the game on the board would be lost: the moves it has now against those it had when
// it was last saved or opened. No X: the view asks before New Game, Open or Exit throw a game
// away.
#pragma once

#include <vector>

#include "play/history.h"

namespace play {

class SavePoint {
public:
    // The game as it is now is in a file: saved, or just opened.
    void mark(const History &history);
    // A game in progress (not over, a move made) whose moves are not those of the last mark:
    // leaving it loses something a person played.
    bool unsaved(const History &history) const;

private:
    bool marked_ = false;
    Game start_;
    std::vector<Move> moves_;
};

}  // namespace play
