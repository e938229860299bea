// Finish test and turn order.
#include "rules/rules.h"

namespace rules {

int check_win(const int board[kCells], int seat)
{
    const int target = partner_seat(seat);
    if (target == 0)
        return 0;
    int count = 0;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (home_seat(x, y) == target && board[cell_index(x, y)] == seat)
                ++count;
    return count == 10 ? 1 : 0;
}

namespace {

// The next candidate after seat s for a player count, always a value 0 to 5 or 1 to 6.
int successor(int player_count, int s)
{
    switch (player_count) {
    case 2: return (s + 3) % 6;
    case 3: return (s + 2) % 6;
    case 4:
        if (s == 1)
            return 2;
        if (s == 4)
            return 5;
        return (s + 2) % 6;
    default: return s > 5 ? 1 : s + 1;  // 6 players
    }
}

}  // namespace

int next_player_no(int player_count, int current_seat, const int win[kSeats + 1])
{
    if (!valid_player_count(player_count))
        return 0;
    // A seat outside 0 to 6 is nobody's turn: asking would index flags that do not exist.
    if (current_seat < 0 || current_seat > kSeats)
        return 0;
    int s = current_seat;
    for (int i = 0; i < player_count; ++i) {
        s = successor(player_count, s);
        // successor() of 0..6 stays in 0..6 (a negative remainder cannot occur).
        if (win[s] == 0)
            return s;
    }
    return 0;
}

}  // namespace rules
