// A round's story as the status line tells it, with no X: its start, its moves and who sits
// where, kept while the round plays and afterwards while its board is still the game on the
// board. The round's own turn is the room's (the board's waits for the server's notice). The
// seats that leave it are kept too: the finishing order names them after the finishers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "play/status_text.h"

namespace play {

class RoundStory {
public:
    // The round starts on start; names[seat] is the member at each seat ("" for none), our
    // seat is ours.
    void begin(const Game &start, int our_seat,
               const std::array<std::string, rules::kSeats + 1> &names);
    // A move of the round, ours or another seat's, as it was made on the board.
    void moved(int seat, const Path &path);
    // Another seat left the round (or was put out of it) before it finished.
    void left(int seat);
    // The story is told no more (another game on the board).
    void forget() { kept_ = false; }

    // The round is on the board; turn is the seat the room says moves (0 for none yet, or
    // when it is over).
    struct Now {
        bool on_board = false;
        int turn = 0;
        const Game *board = nullptr;  // the board as it is now
        bool moves_since = false;     // moves made at this screen since the round ended
        // Off the board: every seat is done with the round (its finishing order is told);
        // otherwise only we are (we finished first, left, stopped watching).
        bool done = true;
    };
    // The line for now; false when the story does not tell the board any more (nothing kept,
    // or the game on the board went on at this screen). over: every seat is done; summary:
    // the finishing order once it is.
    bool status(const Now &now, std::string &line, bool &over, std::string &summary) const;

private:
    bool kept_ = false;
    bool watched_ = false;  // a round we watched, with no seat of ours
    Game start_;
    std::vector<Move> moves_;
    std::vector<int> left_;  // in the order they went
    Sitters sitters_;
};

}  // namespace play
