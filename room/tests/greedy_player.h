// A plain greedy player for tests that play whole games. It tries every legal move (as
// rules/legal_moves.h lists them) and keeps the one that leaves its pieces nearest the tip of
// their target triangle; among equals, the one that leaves the pieces still outside the
// triangle nearest its empty holes, which carries the last pieces in. Before both, it leaves
// as few other seats' pieces boxed in inside its target as it can: a piece there with no move
// at all, walled in by ours, keeps its seat from finishing and us from the hole it stands on,
// and neither side would ever move it (a game against the bot that never ended); a wall built
// is opened again. Deterministic, so a game it plays is the same on every run. choose_move()
// picks a move on a board; Player sits in a room::Room and makes its move through the room
// whenever the turn is its own.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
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

// A piece on (x, y) that can neither step nor jump: every neighbour taken or off the star, and
// every hole beyond one taken or off it too (with every neighbour taken no longer jump exists).
inline bool boxed_in(const int board[rules::kCells], int x, int y)
{
    static const int kDirections[6][2] = {{2, 0}, {-2, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const auto open = [&](int tx, int ty, int leg) {
        return rules::in_grid(tx, ty) && board[rules::cell_index(tx, ty)] == rules::kEmpty &&
               rules::check_move(board, x, y, tx, ty) == leg;
    };
    for (const auto &d : kDirections)
        if (open(x + d[0], y + d[1], rules::kStep) || open(x + 2 * d[0], y + 2 * d[1], rules::kJump))
            return false;
    return true;
}

// Other seats' pieces in seat's target that have no move.
inline int walled_in(const int board[rules::kCells], int seat)
{
    const int target = rules::partner_seat(seat);
    int count = 0;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            const int code = board[rules::cell_index(x, y)];
            if (code >= 1 && code <= rules::kSeats && code != seat &&
                rules::home_seat(x, y) == target && boxed_in(board, x, y))
                ++count;
        }
    return count;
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
    std::tuple<int, int, int> best_score;
    for (const rules::Path &candidate : rules::legal_moves_of_seat(board, seat)) {
        int after[rules::kCells];
        std::copy(board, board + rules::kCells, after);
        rules::apply_path(after, seat, candidate);
        const std::pair<int, int> distances = score(after, seat);
        const std::tuple<int, int, int> s{walled_in(after, seat), distances.first, distances.second};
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
