// Clearing, slot and round allocation and the round lookup.
#include <gtest/gtest.h>

#include "server/tables.h"

using namespace starhopd;

namespace {

class Tables : public testing::Test {
protected:
    // Every round here that seats anybody seats six, so any seat number is in play.
    void SetUp() override
    {
        init();
        for (int r = 1; r <= kMaxIndex; ++r)
            take_round(r, 6);
    }
    void TearDown() override { init(); }
};

}  // namespace

TEST_F(Tables, InitClearsSlotsRoundsAndSeats)
{
    set_presence(4, Presence::kPlaying, 3);
    take_round(3, 2);
    set_seat(3, 4, 4);
    rounds[3].seat(1)->accepted = true;
    rounds[3].seat(4)->finish = 1;
    rounds[3].next = 4;
    rounds[3].started = true;
    init();
    EXPECT_EQ(slots[4].presence, Presence::kFree);
    EXPECT_EQ(slots[4].round, 0);
    EXPECT_EQ(count_users(), 0);
    EXPECT_EQ(round_of_client(4, nullptr), 0);
    EXPECT_FALSE(rounds[3].taken());
    EXPECT_FALSE(rounds[3].started);
    EXPECT_EQ(rounds[3].next, 0);
    EXPECT_EQ(rounds[3].seat(1), nullptr);  // a free number has no seats
    EXPECT_EQ(rounds[3].slot_at(4), 0);
}

// A round's seats are those in play for its count, found by their numbers; the others read as
// empty and take nothing.
TEST_F(Tables, RoundSeatsAreTheLayoutsOfItsCount)
{
    const struct {
        int players;
        int seats[rules::kSeats + 1];  // 1 where seat p is in play
    } rows[] = {
        {2, {0, 1, 0, 0, 1, 0, 0}}, {3, {0, 1, 0, 1, 0, 1, 0}}, {4, {0, 1, 1, 0, 1, 1, 0}},
        {6, {0, 1, 1, 1, 1, 1, 1}}, {5, {0, 0, 0, 0, 0, 0, 0}}, {1, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &row : rows) {
        take_round(7, row.players);
        for (int p = 0; p <= rules::kSeats + 1; ++p) {
            const bool in_play = p >= 1 && p <= rules::kSeats && row.seats[p] == 1;
            EXPECT_EQ(rounds[7].seat(p) != nullptr, in_play) << row.players << " seat " << p;
            set_seat(7, p, 9);
            EXPECT_EQ(rounds[7].slot_at(p), in_play ? 9 : 0) << row.players << " seat " << p;
            EXPECT_EQ(round_of_client_at_seat(9, p), in_play ? 7 : 0) << row.players << " seat " << p;
        }
        int flags[rules::kSeats + 1];
        for (int p = 1; p <= rules::kSeats; ++p)
            if (rounds[7].seat(p) != nullptr)
                rounds[7].seat(p)->finish = p;
        rounds[7].finish_flags(flags);
        for (int p = 0; p <= rules::kSeats; ++p)
            EXPECT_EQ(flags[p], p >= 1 && row.seats[p] == 1 ? p : 0) << row.players << " seat " << p;
        free_round(7);
        EXPECT_EQ(round_of_client(9, nullptr), 0) << row.players;
    }
}

TEST_F(Tables, NewCliNoTakesTheLowestFreeSlotAndNeverSlotZero)
{
    const auto taken = [](int s) { return slots[s].taken(); };
    set_presence(1, Presence::kReady);
    set_presence(2, Presence::kReady);
    set_presence(4, Presence::kPlaying, 7);
    EXPECT_EQ(new_cli_no(taken), 3);
    for (int s = 1; s <= kMaxIndex; ++s)
        set_presence(s, Presence::kReady);
    EXPECT_EQ(new_cli_no(taken), 0);
    set_presence(99, Presence::kFree);
    EXPECT_EQ(new_cli_no(taken), 99);
}

TEST_F(Tables, NewRoundNoTakesTheLowestFreeNumber)
{
    EXPECT_EQ(new_round_no(), 0);  // the fixture took every number
    for (int r = 1; r <= kMaxIndex; ++r)
        free_round(r);
    EXPECT_EQ(new_round_no(), 1);
    for (int r = 1; r <= kMaxIndex; ++r)
        take_round(r, 2);
    EXPECT_EQ(new_round_no(), 0);
    free_round(42);
    EXPECT_EQ(new_round_no(), 42);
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
    EXPECT_EQ(rounds[4].slot_at(1), 8);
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
    set_presence(0, Presence::kReady);  // counted like any other slot
    set_presence(2, Presence::kReady);
    set_presence(9, Presence::kPlaying, 4);
    set_presence(64, Presence::kReady);
    set_presence(99, Presence::kPlaying, 4);
    EXPECT_EQ(count_users(), 5);
    set_presence(2, Presence::kPlaying, 7);  // from ready to playing: still one user
    set_presence(64, Presence::kFree);
    EXPECT_EQ(count_users(), 4);
    EXPECT_EQ(taken_slots.lowest_from(0), 0);
    EXPECT_EQ(taken_slots.lowest_from(1), 2);
    EXPECT_EQ(taken_slots.lowest_from(10), 99);
    EXPECT_EQ(taken_slots.lowest_from(kTableSize), -1);
}
