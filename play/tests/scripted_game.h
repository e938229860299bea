// A scripted game for the history and saved-game tests: legal moves chosen by a fixed seed,
// played through the rules and recorded, with every position kept for comparison.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "play/history.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "play/move_entry.h"

namespace play {

// What a position is, as a person would compare it: the board, the turn and the finish flags.
inline std::string position_text(const Game &game)
{
    std::string out = "turn " + std::to_string(game.current_player_no) + ", finished";
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (game.win[seat])
            out += " " + std::to_string(seat);
    return out + "\n" + rules::board_text(game.board);
}

struct ScriptedGame {
    History history;
    Game game;
    std::vector<std::string> positions;  // position_text after 0, 1, 2 ... moves
};

// moves random legal moves (fewer if the game ends), seeded.
inline ScriptedGame scripted_game(int players, int moves, unsigned seed)
{
    ScriptedGame s;
    play::new_game(s.game, players);
    s.history.start(s.game);
    s.positions.push_back(position_text(s.game));
    std::mt19937 rng(seed);
    for (int i = 0; i < moves && s.game.current_player_no > 0; ++i) {
        const int seat = s.game.current_player_no;
        const std::vector<rules::Path> legal = rules::legal_moves_of_seat(s.game.board, seat);
        if (legal.empty())
            break;
        const rules::Path &path = legal[rng() % legal.size()];
        const Game before = s.game;
        play::make_move(s.game, path);
        s.history.record(before, Move{seat, path}, s.game);
        s.positions.push_back(position_text(s.game));
    }
    return s;
}

}  // namespace play
