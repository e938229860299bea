// A plain greedy player for tests that play whole games. It tries every legal move and keeps
// the one that leaves its pieces nearest the tip of their target triangle; among equals, the
// one that leaves the pieces still outside the triangle nearest its empty holes, which carries
// the last pieces in. Deterministic, so a game it plays is the same on every run.
// choose_move() picks a move on a board; Player sits in a room::Room and makes its move
// through the room whenever the turn is its own.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "room/room.h"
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

class Chooser {
public:
    Chooser(const int board[rules::kCells], int seat) : board_(board), seat_(seat) {}

    bool choose(rules::Path &move)
    {
        static const int steps[6][2] = {{2, 0}, {-2, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (int x = 0; x < rules::kColumns; ++x) {
            for (int y = 0; y < rules::kRows; ++y) {
                if (board_[rules::cell_index(x, y)] != seat_)
                    continue;
                path_ = {rules::Cell{x, y}};
                for (const auto &d : steps)
                    try_leg(rules::Cell{x + d[0], y + d[1]}, false);
                jumps();
            }
        }
        move = best_;
        return !move.empty();
    }

private:
    // Adds to as the next cell if the path stays legal; recurses into further jumps.
    void try_leg(const rules::Cell &to, bool go_on)
    {
        if (!rules::in_grid(to.x, to.y))
            return;
        path_.push_back(to);
        std::string error;
        if (rules::check_path(board_, seat_, path_, error)) {
            consider();
            if (go_on)
                jumps();
        }
        path_.pop_back();
    }

    void jumps()
    {
        static const int lines[6][2] = {{2, 0}, {-2, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        if (path_.size() == static_cast<std::size_t>(rules::kMaxPathCells))
            return;
        const rules::Cell last = path_.back();
        for (const auto &d : lines)
            for (int k = 2; k <= 16; k += 2)
                try_leg(rules::Cell{last.x + d[0] * k, last.y + d[1] * k}, true);
    }

    void consider()
    {
        int after[rules::kCells];
        std::copy(board_, board_ + rules::kCells, after);
        rules::apply_path(after, seat_, path_);
        const std::pair<int, int> s = score(after, seat_);
        if (best_.empty() || s < best_score_) {
            best_score_ = s;
            best_ = path_;
        }
    }

    const int *board_;
    int seat_;
    rules::Path path_;
    rules::Path best_;
    std::pair<int, int> best_score_;
};

// The chosen move for seat on board; false when the seat has none.
inline bool choose_move(const int board[rules::kCells], int seat, rules::Path &move)
{
    return Chooser(board, seat).choose(move);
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
