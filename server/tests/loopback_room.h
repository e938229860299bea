// The real starhopd over loopback TCP with logged-in clients of the test's: rounds formed, bytes
// compared exactly, and nothing more on its way to a client.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "server/tests/real_starhopd.h"
#include "testkit/clock.h"

// A running server with logged-in clients; clients[i] has slot i + 1.
class LoopbackRoom : public testing::Test {
protected:
    using Client = harness::Client;

    void SetUp() override
    {
        ASSERT_FALSE(harness::binary().empty()) << "STARHOPD_BINARY is not set";
        clients.push_back(std::make_unique<Client>());
        ASSERT_TRUE(server.start(*clients[0]));
        ASSERT_EQ(harness::log_in(*clients[0], "u1"), "0010001  1\n");
    }

    // Logs in more clients until there are n; each must get its own slot.
    void fill_to(size_t n)
    {
        while (clients.size() < n) {
            auto c = std::make_unique<Client>();
            ASSERT_TRUE(c->connect_to(server.port));
            const int slot = static_cast<int>(clients.size()) + 1;
            char expected[32];
            std::snprintf(expected, sizeof expected, "0010%03d%3d\n", slot, slot);
            ASSERT_EQ(harness::log_in(*c, "u" + std::to_string(slot)), expected);
            clients.push_back(std::move(c));
        }
    }

    Client &at(int slot) { return *clients[static_cast<size_t>(slot - 1)]; }

    // Forms round 1 from the given slots in seat order (the first is the requester) and has
    // everybody accept; checks the invitations and start messages on the way.
    void start_round(const std::vector<int> &slots, const std::vector<int> &seats)
    {
        std::string create = "1030" + std::to_string(slots.size());
        std::string members;
        for (const int s : slots) {
            char field[8];
            std::snprintf(field, sizeof field, "%3d", s);
            create += field;
            char entry[64];
            std::snprintf(entry, sizeof entry, "(%3d  )u%d@127.0.0.1,", s, s);
            members += entry;
        }
        at(slots[0]).send(create + "\n");
        for (size_t i = 1; i < slots.size(); ++i)
            ASSERT_EQ(at(slots[i]).next_line(), "0030  1" + members + "\n") << "slot " << slots[i];
        for (size_t i = 1; i < slots.size(); ++i)
            at(slots[i]).send("1040  1   1\n");
        for (size_t i = 0; i < slots.size(); ++i) {
            const std::string start =
                "0040  1" + std::to_string(slots.size()) + std::to_string(seats[i]) + "\n";
            ASSERT_EQ(at(slots[i]).next_line(), start) << "slot " << slots[i];
            ASSERT_EQ(at(slots[i]).next_line(), "00501\n") << "slot " << slots[i];
        }
    }

    // Exactly these bytes arrive, and nothing after them.
    void expect_bytes(int slot, const std::string &expected)
    {
        EXPECT_EQ(at(slot).read_bytes(expected.size()), expected) << "slot " << slot;
        expect_nothing_more(slot);
    }

    // The reply to a 1010 from slot s while count clients are logged in.
    static std::string count_reply(int count, int s)
    {
        char line[32];
        std::snprintf(line, sizeof line, "0010%03d%3d\n", count, s);
        return line;
    }

    // Nothing is on its way to slot s but what the test has read: its next line is the reply to
    // a 1010 it sends now, as a client's replies go out in the order of its requests. Called
    // once the effects of the request in question have been seen (or for its sender itself).
    void expect_nothing_more(int s)
    {
        at(s).send("1010\n");
        const std::string reply = at(s).next_line();
        EXPECT_TRUE(reply.size() == 11 && reply.compare(0, 4, "0010") == 0 &&
                    reply.compare(7, 4, count_reply(0, s).substr(7)) == 0)
            << "slot " << s << " got '" << reply << "' before the reply to its 1010";
    }

    // Asks from slot s with 1010 until count clients are logged in (a departure has been seen);
    // nothing but the replies may come meanwhile.
    void wait_for_count(int s, int count)
    {
        std::string reply;
        const testkit::Deadline deadline(15000);
        while (!deadline.passed()) {
            at(s).send("1010\n");
            reply = at(s).next_line();
            if (reply == count_reply(count, s))
                return;
            ASSERT_EQ(reply.substr(0, 4), "0010") << "slot " << s << " got '" << reply << "'";
        }
        FAIL() << "the count never came to " << count << "; last: " << reply;
    }

    harness::Server server;
    std::vector<std::unique_ptr<Client>> clients;
};
