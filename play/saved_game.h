// Saved games: a small text format that holds a local game with its history (see
// docs/saved-games.md, the format's description for people).
//
//   starhop saved game 1        the format and its version
//   players 2                   2, 3, 4 or 6
//   computer 4 hard             one line per computer seat: seat and level (none: all people)
//   turn 4                      the seat to move; 0 once every seat has finished
//   finished                    the seats that have finished, separated by blanks
//   board                       then the board as 17 rows of rules/board_text.h
//   moves 1                     how many moves follow, one a line: seat, then the move text
//   move 1 9,3 8,4              of docs/protocol.md (protocol/move_text.h)
//   end
//
// The moves lead from the starting layout of the player count, in turn; reading plays them
// again with the rules, so undo goes back through them, and the board, turn and finish flags
// they lead to must be those the file states. A file of no moves may state any position
// that could stand in a game. Reading refuses, with a message for a person, anything else: a
// foreign file, a newer format, an unknown computer level, a damaged or truncated file.
// Whatever the file holds, reading touches no cell outside the board. Start reading at
// read_saved_game().
#pragma once

#include <string>
#include <vector>

#include "play/history.h"

namespace play {

constexpr int kSavedGameFormat = 1;
constexpr size_t kMaxSavedGameBytes = 1 << 20;  // far above any real game
constexpr size_t kMaxSavedMoves = 10000;

struct ComputerSeat {
    int seat = 0;
    std::string level;  // a level's name as engine/level_names.h writes it
};

struct SavedGame {
    History history;  // from the game's start to the saved position; computer seats not human
    std::vector<ComputerSeat> computers;
};

// The text of the game that history holds up to its current position (it must have a game).
// A history that did not begin at the starting layout is written as its current position
// alone, with no moves. Computer seats that do not play in the game are left out.
std::string saved_game_text(const History &history, const std::vector<ComputerSeat> &computers);

// false, with error for a person ("the file is damaged: line 7: ..."), unless text is a saved
// game this version reads; saved is then left as it was.
bool read_saved_game(const std::string &text, SavedGame &saved, std::string &error);

}  // namespace play
