// Clearing, slot and round allocation and the round lookup.
#include <gtest/gtest.h>

#include "server/tables.h"

using namespace starhopd;

namespace {

class Tables : public testing::Test {
protected:
    void SetUp() override { init(); }
};

}  // namespace

TEST_F(Tables, InitClearsSlotsRoundsAndSeats)
{
    alive[4] = 3;
    no_of_player_each_round[3] = 2;
    player_no_each_round[3][4] = 4;
    status_accept[3][1] = 1;
    win[3][4] = 1;
    next[3] = 4;
    init();
    EXPECT_EQ(alive[4], 0);
    EXPECT_EQ(no_of_player_each_round[3], 0);
    EXPECT_EQ(player_no_each_round[3][4], 0);
    EXPECT_EQ(status_accept[3][1], 0);
    EXPECT_EQ(win[3][4], 0);
    EXPECT_EQ(next[3], 0);
}

TEST_F(Tables, NewCliNoTakesTheLowestFreeSlotAndNeverSlotZero)
{
    alive[1] = alive[2] = kReady;
    alive[4] = 7;
    EXPECT_EQ(new_cli_no(alive), 3);
    for (int s = 1; s <= kMaxIndex; ++s)
        alive[s] = kReady;
    alive[0] = kFree;
    EXPECT_EQ(new_cli_no(alive), 0);
    alive[99] = kFree;
    EXPECT_EQ(new_cli_no(alive), 99);
}

TEST_F(Tables, NewRoundNoTakesTheLowestFreeNumber)
{
    EXPECT_EQ(new_round_no(no_of_player_each_round), 1);
    for (int r = 1; r <= kMaxIndex; ++r)
        no_of_player_each_round[r] = 2;
    EXPECT_EQ(new_round_no(no_of_player_each_round), 0);
    no_of_player_each_round[42] = 0;
    EXPECT_EQ(new_round_no(no_of_player_each_round), 42);
}

TEST_F(Tables, RoundLookupTakesTheLastMatch)
{
    player_no_each_round[3][2] = 8;
    player_no_each_round[7][5] = 8;
    player_no_each_round[7][1] = 8;
    int seat = -1;
    EXPECT_EQ(round_of_client(8, &seat), 7);
    EXPECT_EQ(seat, 5);
    EXPECT_EQ(round_of_client(9, &seat), 0);
    EXPECT_EQ(seat, 0);
    // Slot 0 stands in every empty seat; it must not be found there.
    EXPECT_EQ(round_of_client(0, &seat), 0);
}

TEST_F(Tables, OneSeatLookupVisitsOnlyThatSeat)
{
    player_no_each_round[3][2] = 8;
    player_no_each_round[5][2] = 8;
    player_no_each_round[7][5] = 8;
    EXPECT_EQ(round_of_client_at_seat(8, 2), 5);
    EXPECT_EQ(round_of_client_at_seat(8, 5), 7);
    EXPECT_EQ(round_of_client_at_seat(8, 4), 0);
    EXPECT_EQ(round_of_client_at_seat(8, 0), 0);
    EXPECT_EQ(round_of_client_at_seat(8, 7), 0);
    EXPECT_EQ(round_of_client_at_seat(8, -100), 0);
    EXPECT_EQ(round_of_client_at_seat(0, 3), 0);
}

TEST_F(Tables, UserCountCountsEveryOccupiedSlot)
{
    alive[0] = kReady;  // counted like any other slot
    alive[2] = kReady;
    alive[9] = 4;
    EXPECT_EQ(count_users(), 3);
}
