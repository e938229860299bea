// What the room model's tests share: an Output read as text, and rooms brought into a state by
// the server lines of testkit/server_lines.h.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "room/room.h"
#include "rules/rules.h"
#include "testkit/server_lines.h"

namespace room_test {

// The request lines, each followed by "|".
inline std::string sends(const room::Output &out)
{
    std::string all;
    for (const std::string &line : out.sends)
        all += line + "|";
    return all;
}

inline std::vector<room::Kind> kinds(const room::Output &out)
{
    std::vector<room::Kind> all;
    for (const room::Notice &n : out.notices)
        all.push_back(n.kind);
    return all;
}

// A room logged in as slot 2, seated at `seat` of a round 1 of `count` players.
inline room::Room playing(int count, int seat, int turn)
{
    room::Room room("ann", "127.0.0.1");
    for (const std::string &line : testkit::seated_in_round(count, seat, turn))
        room.on_server_line(line);
    return room;
}

// The answer to who: these slots on line, all ready.
inline void list_users(room::Room &room, std::initializer_list<int> slots)
{
    for (const std::string &line : testkit::who_answer(slots))
        room.on_server_line(line);
}

// Seat 1 with nine pieces home in the bottom triangle and the tenth one step away.
inline void one_step_from_home(int board[rules::kCells])
{
    rules::initialize(board, 2);
    for (int i = 0; i < rules::kCells; ++i)
        if (board[i] > 0)
            board[i] = rules::kEmpty;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 13; y < rules::kRows; ++y)
            if (rules::is_hole(x, y) && !(x == 9 && y == 13))
                board[rules::cell_index(x, y)] = 1;
    board[rules::cell_index(10, 12)] = 1;
    board[rules::cell_index(12, 0)] = 4;
    board[rules::cell_index(12, 8)] = 4;
}

}  // namespace room_test
