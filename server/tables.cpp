// The server tables, their clearing, slot and round allocation and the round lookup.
#include "server/tables.h"

#include <cstring>

namespace starhopd {

int alive[kTableSize];
int newsockfd[kTableSize];
sockaddr_in cli_addr[kTableSize];
socklen_t clilen[kTableSize];
char username[kTableSize][kNameSize];
char host_addr[kTableSize][kHostSize];

int no_of_player_each_round[kTableSize];
int player_no_each_round[kTableSize][rules::kSeats + 1];
unsigned char status_accept[kTableSize][kTableSize];
int win[kTableSize][rules::kSeats + 1];
int next[kTableSize];
bool game_started[kTableSize];
bool departed[kTableSize][rules::kSeats + 1];

int sockfd = -1;
sockaddr_in serv_addr;
char local_hostname[kHostSize];
char local_ip_addr[kHostSize];
int no_of_user_login;

void init()
{
    for (int i = 0; i < kTableSize; ++i) {
        alive[i] = kFree;
        no_of_player_each_round[i] = 0;
        next[i] = 0;
        game_started[i] = false;
        for (int p = 1; p <= rules::kSeats; ++p) {
            set_seat(i, p, 0);
            status_accept[i][p] = 0;
            win[i][p] = 0;
        }
    }
}

int new_cli_no(const int states[kTableSize])
{
    for (int s = 1; s <= kMaxIndex; ++s)
        if (states[s] == kFree)
            return s;
    return 0;
}

int new_round_no(const int counts[kTableSize])
{
    for (int r = 1; r <= kMaxIndex; ++r)
        if (counts[r] == 0)
            return r;
    return 0;
}

int round_of_client(int s, int *seat)
{
    int round = 0;
    int at = 0;
    if (!slot_in_range(s))
        s = -1;  // slot 0 would match every empty seat; -1 matches nothing
    for (int r = 1; r <= kMaxIndex; ++r)
        for (int p = 1; p <= rules::kSeats; ++p)
            if (seat_holder(r, p) == s) {
                round = r;
                at = p;
            }
    if (seat != nullptr)
        *seat = at;
    return round;
}

int round_of_client_at_seat(int s, int p)
{
    if (!seat_in_range(p) || !slot_in_range(s))
        return 0;
    int round = 0;
    for (int r = 1; r <= kMaxIndex; ++r)
        if (seat_holder(r, p) == s)
            round = r;
    return round;
}

int count_users()
{
    int count = 0;
    for (int i = 0; i < kTableSize; ++i)
        if (alive[i] != kFree)
            ++count;
    return count;
}

}  // namespace starhopd
