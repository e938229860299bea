// Whether the game on the board would be lost (see save_point.h).
#include "play/save_point.h"

#include <algorithm>

namespace play {

namespace {

bool same_moves(const std::vector<Move> &a, const std::vector<Move> &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Move &x, const Move &y) {
               return x.seat == y.seat && x.path == y.path;
           });
}

bool same_board(const Game &a, const Game &b)
{
    return a.total_no_of_player == b.total_no_of_player &&
           std::equal(a.board, a.board + rules::kCells, b.board);
}

}  // namespace

void SavePoint::mark(const History &history)
{
    marked_ = history.has_game();
    if (!marked_)
        return;
    start_ = history.start_position();
    moves_ = history.moves_made();
}

bool SavePoint::unsaved(const History &history) const
{
    if (!history.has_game() || history.current().current_player_no <= 0)
        return false;  /* no game, or one that is over */
    const std::vector<Move> moves = history.moves_made();
    if (moves.empty())
        return false;  /* nothing played yet */
    return !marked_ || !same_board(start_, history.start_position()) || !same_moves(moves_, moves);
}

}  // namespace play
