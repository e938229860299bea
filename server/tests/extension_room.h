// In-memory clients (memory_room.h) that may opt in to the protocol's extension, on a clock and
// with tokens of the test's own: tokens 000...001, 000...002 and so on, in the order the server
// asks for them.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "server/extended.h"
#include "server/membership.h"
#include "server/server.h"
#include "server/tests/memory_room.h"

class ExtensionRoom : public MemoryRoom {
protected:
    void SetUp() override
    {
        MemoryRoom::SetUp();
        starhopd::set_clock(clock);
        starhopd::set_token_source(counted_token);
        tokens_made_ = 0;
        starhopd::extension_settings() = starhopd::ExtensionSettings();
    }
    void TearDown() override
    {
        starhopd::set_clock(nullptr);
        starhopd::set_token_source(nullptr);
        starhopd::extension_settings() = starhopd::ExtensionSettings();
        MemoryRoom::TearDown();
    }

    // The k-th token the server made.
    static std::string token(int k)
    {
        char text[protocol::kTokenSize];
        std::snprintf(text, sizeof text, "%030d%02x", 0, k);
        return text;
    }

    void log_in(int s)
    {
        const std::string line = connect_client(s);
        starhopd::login(s, line.c_str(), static_cast<int>(line.size()));
        starhopd::slots[s].conn.logged_in = true;
        received(s);
    }
    // Logged in and opted in; its 0100 is taken.
    void log_in_extended(int s)
    {
        log_in(s);
        request(s, "1100 1\n");
        const starhopd::ExtensionSettings &settings = starhopd::extension_settings();
        EXPECT_EQ(received(s), "0100 1 " + std::to_string(settings.grace_ms / 1000) + " " +
                                   std::to_string(settings.turn_limit_ms / 1000) + "\n");
    }
    void request(int s, const std::string &line)
    {
        starhopd::dispatch(s, line.c_str(), static_cast<int>(line.size()));
        starhopd::settle_doomed();
    }
    // Slot s's connection ends (its departure as the loop carries it out).
    void drop(int s)
    {
        hang_up(s);
        starhopd::depart(s);
        starhopd::close_conn(s);
        starhopd::settle_doomed();
    }
    void pass(long long ms)
    {
        now_ += ms;
        starhopd::run_timers(now_);
        starhopd::settle_doomed();
    }

    // Round 1 of slots 2, 5 and 6 at seats 1, 3 and 5 (2 and 5 opted in, 6 classic), started;
    // what everyone received up to the start is checked and taken.
    void three_player_game()
    {
        log_in_extended(2);
        log_in_extended(5);
        log_in(6);
        request(2, "10303  2  5  6\n");
        request(5, "1040  1   1\n");
        request(6, "1040  1   1\n");
        const std::string invitation = "0030  1(  2  )u2@h2,(  5  )u5@h5,(  6  )u6@h6,\n";
        EXPECT_EQ(received(2), "0040  131\n0140 1 1 " + token(1) + "\n00501\n");
        EXPECT_EQ(received(5), invitation + "0040  133\n0140 1 3 " + token(2) + "\n00501\n");
        EXPECT_EQ(received(6), invitation + "0040  135\n00501\n");  // classic: no token
    }
    // Seat `seat` of round 1 moves (its client at slot s) and reports.
    void move(int s, int seat, const std::string &text)
    {
        request(s, "1050  1" + text + "\n");
        request(s, "1055  1" + std::to_string(seat) + "0\n");
    }

private:
    static long long clock() { return now_; }
    static bool counted_token(unsigned char bytes[16])
    {
        std::memset(bytes, 0, 16);
        bytes[15] = static_cast<unsigned char>(++tokens_made_);
        return true;
    }
    static inline long long now_ = 1000000;
    static inline int tokens_made_ = 0;
};
