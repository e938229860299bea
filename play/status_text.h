// The words of the status line: whose turn it is, the last move, the finishes as they happen
// and, at the end, the finishing order with each seat's moves, all from the game's moves so
// far. Pure and without X: the view shows the line and the summary, tests read them. A round's
// seats that left it (round_story.h) are named after the finishers.
//
// A game's story is its moves since its start (history.h): report_moves() replays them and
// counts each seat's moves, notes the order the seats finished in and keeps the last move,
// which the board marks. Undo and redo need nothing of their own: the moves up to the
// position shown tell the story of that position. Start reading at status_line().
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "play/history.h"
#include "play/move_entry.h"

namespace play {

// Who sits at a seat, as the words name it.
struct Sitter {
    enum Kind {
        kPerson,    // at this screen: named by the seat's colour
        kComputer,  // the computer at this screen, at its level
        kUser,      // a member of a round, by user name
        kYou,       // the member of a round at this screen
    };
    Kind kind = kPerson;
    engine::Level level = engine::Level::medium;  // kComputer
    std::string name;                             // kUser and kYou: the user name
};
using Sitters = std::array<Sitter, rules::kSeats + 1>;  // element 0 unused

// The colour of a seat's pieces as people name them, "red" to "cyan"; "" for no seat.
const char *seat_colour(int seat);
// The seat as the words name it: "Red", "Blue (computer, hard)", "ann", "You".
std::string seat_name(int seat, const Sitter &sitter);

// What the moves of a game tell.
struct Report {
    int moves[rules::kSeats + 1] = {};  // each seat's moves
    // The seats in the order they finished; seats finished at the start come first.
    std::vector<int> finished;
    Move last;                   // seat 0 before the first move
    bool last_finished = false;  // the last move finished its seat
    // The seats that left a round (or were put out of it) without finishing, in the order
    // they went: a round's story fills it, a local game has none.
    std::vector<int> left;
};
// Replays moves from start, the moves a History holds; a move that does not fit the board is
// taken as it comes (moves are checked before they are recorded).
Report report_moves(const Game &start, const std::vector<Move> &moves);

// "Red to move", "Blue (computer, hard) is thinking", "ann to move", "Your move (red)".
std::string turn_text(int seat, const Sitter &sitter, bool thinking);
// "Green: 4,12 to 6,10 over 2 jumps", "Red: 11,3 to 10,4, a step".
std::string move_text(const Move &move, const Sitter &sitter);
// "first" to "sixth" for places 1 to 6.
const char *place_word(int place);
// "Red finishes first in 41 moves", "You finish second in 1 move".
std::string finish_text(int seat, const Sitter &sitter, int place, int moves);
// "Red first in 41 moves, Green second in 48 moves, Blue left": every seat finished so far,
// then those that left.
std::string order_text(const Report &report, const Sitters &sitters);

// What else is under way besides the game.
enum class Activity {
    kNone,
    kThinking,  // the computer thinks for the seat to move
    kHint,      // the computer looks for a hint for the person to move
};

// The whole line for the game as it is now: before any game a word on how to start one; in a
// game the last move, a finish it made and whose turn it is; at the end the finishing order.
std::string status_line(const Game &game, const Report &report, const Sitters &sitters,
                        Activity activity);

// The summary shown when the last seat has finished: a heading and one line per seat in
// finishing order, "1. Red: 41 moves", then one per seat that left, "Blue: left".
std::string summary_text(const Report &report, const Sitters &sitters);

}  // namespace play
