// Clients without a network: each slot's connection is an in-memory one whose client is the
// test, reading back exactly the bytes that client would see; the console trace is recorded by
// the room's outlet instead of being printed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "server/conn.h"
#include "server/outlet.h"
#include "server/tables.h"
#include "server/tests/trace_recorder.h"

class MemoryRoom : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Empty tables, no connections and no trace.
    void reset()
    {
        starhopd::init();
        for (int s = 0; s < starhopd::kTableSize; ++s)
            starhopd::close_conn(s);
        trace();
    }

    // Gives slot s a connection; returns the login line of user u<s> at host h<s>.
    std::string connect_client(int s)
    {
        starhopd::open_conn(s, starhopd::kInMemory);
        return "02u" + std::to_string(s % 10) + "02h" + std::to_string(s % 10) + "\n";
    }

    // Everything slot s has been sent since the last call.
    std::string received(int s) { return starhopd::take_output(s); }
    // Slot s's client goes away: writes to it fail from now on.
    void hang_up(int s) { starhopd::hang_up_conn(s); }
    // The trace since the last call.
    std::string trace() { return recorder_.take(); }
    // Slot s is listed as playing, seated last by round r.
    static bool playing_round(int s, int r)
    {
        return starhopd::slots[s].presence == starhopd::Presence::kPlaying &&
               starhopd::slots[s].round == r;
    }

    // "" when every logged-in slot is listed as the seats say, else the first slot that is not:
    // playing, for a round that counts it as a player, exactly while some round does (a seat
    // names it, not departed, and it has neither finished nor left there).
    static std::string listing_fault()
    {
        using namespace starhopd;
        for (int s = 1; s <= kMaxIndex; ++s) {
            if (!slots[s].taken())
                continue;
            int counted_by = 0;
            bool listed_round_counts = false;
            for (int r = 1; r <= kMaxIndex; ++r)
                for (int k = 0; k < rounds[r].seat_count; ++k) {
                    const Seat &seat = rounds[r].seats[k];
                    if (seat.slot == s && !seat.departed && seat.finish != 1) {
                        counted_by = r;
                        listed_round_counts = listed_round_counts || r == slots[s].round;
                    }
                }
            const bool playing = slots[s].presence == Presence::kPlaying;
            if (playing && !listed_round_counts)
                return "slot " + std::to_string(s) + " is listed playing round " +
                       std::to_string(slots[s].round) + ", which does not count it";
            if (!playing && counted_by != 0)
                return "slot " + std::to_string(s) + " is listed ready while round " +
                       std::to_string(counted_by) + " counts it";
        }
        return "";
    }

    TraceRecorder recorder_;
};
