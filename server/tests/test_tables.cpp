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
    set_state(4, 3);
    no_of_player_each_round[3] = 2;
    set_seat(3, 4, 4);
    status_accept[3][1] = 1;
    win[3][4] = 1;
    next[3] = 4;
    init();
    EXPECT_EQ(alive[4], 0);
    EXPECT_EQ(count_users(), 0);
    EXPECT_EQ(round_of_client(4, nullptr), 0);
    EXPECT_EQ(no_of_player_each_round[3], 0);
    EXPECT_EQ(player_no_each_round[3][4], 0);
    EXPECT_EQ(status_accept[3][1], 0);
    EXPECT_EQ(win[3][4], 0);
    EXPECT_EQ(next[3], 0);
}

TEST_F(Tables, NewCliNoTakesTheLowestFreeSlotAndNeverSlotZero)
{
    const auto taken = [](int s) { return alive[s] != kFree; };
    set_state(1, kReady);
    set_state(2, kReady);
    set_state(4, 7);
    EXPECT_EQ(new_cli_no(taken), 3);
    for (int s = 1; s <= kMaxIndex; ++s)
        set_state(s, kReady);
    EXPECT_EQ(new_cli_no(taken), 0);
    set_state(99, kFree);
    EXPECT_EQ(new_cli_no(taken), 99);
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
    set_seat(3, 2, 8);
    set_seat(7, 5, 8);
    set_seat(7, 1, 8);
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
    set_seat(3, 2, 8);
    set_seat(5, 2, 8);
    set_seat(7, 5, 8);
    EXPECT_EQ(round_of_client_at_seat(8, 2), 5);
    EXPECT_EQ(round_of_client_at_seat(8, 5), 7);
    EXPECT_EQ(round_of_client_at_seat(8, 4), 0);
    EXPECT_EQ(round_of_client_at_seat(8, 0), 0);
    EXPECT_EQ(round_of_client_at_seat(8, 7), 0);
    EXPECT_EQ(round_of_client_at_seat(8, -100), 0);
    EXPECT_EQ(round_of_client_at_seat(0, 3), 0);
}

// The lookups follow every change of a seat: taken over by another slot, emptied, departed,
// and the round kept while another seat still names the slot.
TEST_F(Tables, RoundLookupFollowsSeatsTakenEmptiedAndDeparted)
{
    set_seat(4, 1, 8);
    set_seat(4, 3, 8);
    set_seat(9, 2, 8);
    set_seat(9, 2, 5);  // another slot takes the seat over
    int seat = -1;
    EXPECT_EQ(round_of_client(8, &seat), 4);
    EXPECT_EQ(seat, 3);
    EXPECT_EQ(round_of_client(5, &seat), 9);
    EXPECT_EQ(seat, 2);
    set_seat(4, 3, 0);  // slot 8 keeps seat 1 of round 4
    EXPECT_EQ(round_of_client(8, &seat), 4);
    EXPECT_EQ(seat, 1);
    EXPECT_EQ(round_of_client_at_seat(8, 3), 0);
    set_departed(4, 1);  // a departed seat names nobody, though it still holds the slot
    EXPECT_EQ(player_no_each_round[4][1], 8);
    EXPECT_EQ(round_of_client(8, &seat), 0);
    EXPECT_EQ(round_of_client_at_seat(8, 1), 0);
    set_seat(4, 1, 8);  // seated again
    EXPECT_EQ(round_of_client_at_seat(8, 1), 4);
    init();
    EXPECT_EQ(round_of_client(8, &seat), 0);
    EXPECT_EQ(round_of_client(5, &seat), 0);
}

TEST_F(Tables, IndexSetFindsTheHighestBelowAcrossBothWords)
{
    IndexSet set;
    EXPECT_EQ(set.highest_below(kTableSize), -1);
    for (int i : {0, 1, 63, 64, 99})
        set.add(i);
    EXPECT_EQ(set.highest_below(kTableSize), 99);
    EXPECT_EQ(set.highest_below(99), 64);
    EXPECT_EQ(set.highest_below(65), 64);
    EXPECT_EQ(set.highest_below(64), 63);
    EXPECT_EQ(set.highest_below(63), 1);
    EXPECT_EQ(set.highest_below(1), 0);
    EXPECT_EQ(set.highest_below(0), -1);
    set.remove(64);
    set.remove(0);
    EXPECT_FALSE(set.has(64));
    EXPECT_TRUE(set.has(63));
    EXPECT_EQ(set.highest_below(99), 63);
    EXPECT_EQ(set.highest_below(1), -1);
}

TEST_F(Tables, UserCountCountsEveryOccupiedSlot)
{
    set_state(0, kReady);  // counted like any other slot
    set_state(2, kReady);
    set_state(9, 4);
    set_state(64, kReady);
    set_state(99, 4);
    EXPECT_EQ(count_users(), 5);
    set_state(2, 7);  // from ready to playing: still one user
    set_state(64, kFree);
    EXPECT_EQ(count_users(), 4);
    EXPECT_EQ(taken_slots.lowest_from(0), 0);
    EXPECT_EQ(taken_slots.lowest_from(1), 2);
    EXPECT_EQ(taken_slots.lowest_from(10), 99);
    EXPECT_EQ(taken_slots.lowest_from(kTableSize), -1);
}
