// A plain greedy player for tests that play whole games. It tries every legal move (as
// rules/legal_moves.h lists them) and keeps the one that leaves its pieces nearest the tip of
// their target triangle; among equals, the one that leaves the pieces still outside the
// triangle nearest its empty holes, which carries the last pieces in. Deterministic, so a game
// it plays is the same on every run. choose_move() picks a move on a board; Player sits in a
// room::Room and makes its move through the room whenever the turn is its own.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "room/room.h"
#include "rules/legal_moves.h"
#include "rules/path.h"

namespace bot {

// Steps between two holes of the star.
inline int distance(int x1, int y1, int x2, int y2)
{
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    return dy + (dx > dy ? (dx - dy) / 2 : 0);
}

inline rules::Cell tip_of_target(int seat)
{
    static const rules::Cell tips[rules::kSeats + 1] = {{12, 8}, {12, 0}, {24, 4}, {24, 12},
                                          {12, 16}, {0, 12}, {0, 4}};
    return tips[rules::partner_seat(seat)];
}

// Smaller is better: (sum of distances to the tip, sum of distances of outsiders to the
// nearest empty target hole).
inline std::pair<int, int> score(const int board[rules::kCells], int seat)
{
    const rules::Cell tip = tip_of_target(seat);
    const int target = rules::partner_seat(seat);
    std::vector<rules::Cell> empty_target;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::home_seat(x, y) == target && board[rules::cell_index(x, y)] != seat)
                empty_target.push_back(rules::Cell{x, y});
    int to_tip = 0;
    int to_holes = 0;
    for (int x = 0; x < rules::kColumns; ++x) {
        for (int y = 0; y < rules::kRows; ++y) {
            if (board[rules::cell_index(x, y)] != seat)
                continue;
            to_tip += distance(x, y, tip.x, tip.y);
            if (rules::home_seat(x, y) == target)
                continue;
            int nearest = 100;
            for (const rules::Cell &hole : empty_target)
                nearest = std::min(nearest, distance(x, y, hole.x, hole.y));
            to_holes += nearest;
        }
    }
    return {to_tip, to_holes};
}

// The chosen move for seat on board; false when the seat has none. The first best move of
// rules::legal_moves_of_seat's order wins.
inline bool choose_move(const int board[rules::kCells], int seat, rules::Path &move)
{
    rules::Path best;
    std::pair<int, int> best_score;
    for (const rules::Path &candidate : rules::legal_moves_of_seat(board, seat)) {
        int after[rules::kCells];
        std::copy(board, board + rules::kCells, after);
        rules::apply_path(after, seat, candidate);
        const std::pair<int, int> s = score(after, seat);
        if (best.empty() || s < best_score) {
            best_score = s;
            best = candidate;
        }
    }
    move = best;
    return !move.empty();
}

// A computer player in a room: it hands the server's lines to its room and, when a turn
// notice names its own seat, adds its move to what the room says to send.
class Player {
public:
    Player(const std::string &name, const std::string &host) : room_(name, host) {}

    room::Output on_server_line(const std::string &line)
    {
        room::Output out = room_.on_server_line(line);
        if (!room_.my_turn())
            return out;
        rules::Path path;
        if (!choose_move(room_.board(), room_.seat(), path))
            return out;
        const room::Output moved = room_.move(path);
        out.sends.insert(out.sends.end(), moved.sends.begin(), moved.sends.end());
        out.notices.insert(out.notices.end(), moved.notices.begin(), moved.notices.end());
        return out;
    }

    const room::Room &room() const { return room_; }

private:
    room::Room room_;
};

}  // namespace bot
