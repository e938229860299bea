// The star board: which cells are holes, whose triangle a hole belongs to, starting layouts.
#include "rules/rules.h"

#include <cstdlib>

namespace rules {

// A hole in the top tip passes only the first triangle test, one in the bottom tip only the
// second, and a middle hole may pass both.
bool is_hole(int x, int y)
{
    if (!in_grid(x, y) || (x + y) % 2 != 0)
        return false;
    // Distance from the centre column sets a row's width. In row 3 it may be at most 3, and the
    // parity test leaves columns 9, 11, 13 and 15.
    const int d = std::abs(x - 12);
    const bool up = y <= 12 && d <= y;         // apex (12, 0)
    const bool down = y >= 4 && d <= 16 - y;   // apex (12, 16)
    return up || down;
}

int home_seat(int x, int y)
{
    if (!is_hole(x, y))
        return 0;
    // The row alone decides here and for seat 4, because is_hole has already ruled out everything
    // beside the tips.
    if (y <= 3)
        return 1;
    if (y >= 13)
        return 4;
    // The side triangles narrow towards row 8, which has none. In row 4 seat 2 holds columns 18 to
    // 24, four holes; in row 7 only column 21 is left.
    if (y <= 7) {
        if (x >= y + 14)
            return 2;
        if (x <= 10 - y)
            return 6;
    } else if (y >= 9) {
        if (x >= 30 - y)
            return 3;
        if (x <= y - 6)
            return 5;
    }
    return 0;
}

int partner_seat(int seat)
{
    if (seat < 1 || seat > kSeats)
        return 0;
    return seat <= 3 ? seat + 3 : seat - 3;
}

bool valid_player_count(int count)
{
    return count == 2 || count == 3 || count == 4 || count == 6;
}

int seats_in_play(int count, int seats[kSeats])
{
    static const int two[] = {1, 4};
    static const int three[] = {1, 3, 5};
    static const int four[] = {1, 2, 4, 5};
    static const int six[] = {1, 2, 3, 4, 5, 6};
    const int *list = nullptr;
    int n = 0;
    switch (count) {
    case 2: list = two; n = 2; break;
    case 3: list = three; n = 3; break;
    case 4: list = four; n = 4; break;
    case 6: list = six; n = 6; break;
    // Nothing is written to seats on this path, so callers must go by the returned count and not
    // read the array.
    default: return 0;
    }
    for (int i = 0; i < n; ++i)
        seats[i] = list[i];
    return n;
}

bool seat_in_play(int count, int seat)
{
    int seats[kSeats];
    const int n = seats_in_play(count, seats);
    for (int i = 0; i < n; ++i)
        if (seats[i] == seat)
            return true;
    return false;
}

void initialize(int board[kCells], int player_count)
{
    if (!valid_player_count(player_count))
        return;
    int seats[kSeats];
    const int n = seats_in_play(player_count, seats);
    bool plays[kSeats + 1] = {};
    for (int i = 0; i < n; ++i)
        plays[seats[i]] = true;
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            int code = kOffBoard;
            if (is_hole(x, y)) {
                const int home = home_seat(x, y);
                // A triangle whose seat sits out starts empty too: with two players, home 2 finds
                // plays[2] false.
                code = plays[home] ? home : kEmpty;  // plays[0] is false: the middle
            }
            board[cell_index(x, y)] = code;
        }
    }
}

}  // namespace rules
