// A full house: 200 connections at once. 99 are served, the others are refused cleanly (closed
// without a 0010), and the 99 go on playing; a slot that frees up is taken again.
#include "bench/tests/abuse_setup.h"

#include <algorithm>
#include <poll.h>
#include <set>
#include <string>
#include <vector>

using bench::LineClient;

namespace {

enum class Fate { pending, served, refused };

// Waits until every connection is either served (its 0010 came) or refused (it was closed).
void settle(std::vector<LineClient> &clients, std::vector<Fate> &fate, std::vector<int> &slot,
            std::vector<bool> &sent, int timeout_ms)
{
    double end = testkit::now_ms() + timeout_ms;
    std::string line;
    while (testkit::now_ms() < end &&
           std::count(fate.begin(), fate.end(), Fate::pending) > 0) {
        std::vector<pollfd> wait;
        for (size_t i = 0; i < clients.size(); ++i) {
            if (fate[i] != Fate::pending)
                continue;
            if (!sent[i]) {
                int up = clients[i].connected();
                if (up == 1) {
                    sent[i] = bench::send_line(
                        clients[i], protocol::login_line("fh" + std::to_string(i), "10.0.0.1"));
                    if (!sent[i])
                        fate[i] = Fate::refused;
                } else if (up < 0) {
                    fate[i] = Fate::refused;
                }
                continue;
            }
            long got = clients[i].fill();
            if (clients[i].take_line(line)) {
                fate[i] = Fate::served;
                const protocol::Reply reply = protocol::read_reply(line);
                slot[i] = reply.code == protocol::kUserCount && reply.readable ? reply.slot : -1;
            } else if (got == 0 || got == -2) {
                fate[i] = Fate::refused;
            }
            wait.push_back(pollfd{clients[i].fd(), POLLIN, 0});
        }
        poll(wait.data(), wait.size(), 20);
    }
}

}  // namespace

TEST(FullHouse, NinetyNineServedTheRestRefusedAndPlayOn)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    int start_fds = server.open_fds();

    constexpr size_t kConnections = 200;
    std::vector<LineClient> clients(kConnections);
    for (auto &c : clients)
        ASSERT_TRUE(c.connect_start(server.port()));
    std::vector<Fate> fate(kConnections, Fate::pending);
    std::vector<int> slot(kConnections, 0);
    std::vector<bool> sent(kConnections, false);
    settle(clients, fate, slot, sent, 60000);

    std::vector<size_t> served;
    for (size_t i = 0; i < kConnections; ++i)
        if (fate[i] == Fate::served)
            served.push_back(i);
    ASSERT_EQ(std::count(fate.begin(), fate.end(), Fate::pending), 0)
        << "connections neither served nor refused within 60 s";
    ASSERT_EQ(served.size(), 99u);
    std::set<int> slots;
    for (size_t i : served)
        slots.insert(slot[i]);
    EXPECT_EQ(slots.size(), 99u) << "two connections share a slot, or a 0010 was malformed";
    EXPECT_EQ(*slots.begin(), 1);
    EXPECT_EQ(*slots.rbegin(), 99);
    EXPECT_EQ(settle_fds(server, start_fds + 99), start_fds + 99)
        << "refused connections keep descriptors";

    // The 99 play on: two six-seat rounds and a pair, a few moves each.
    auto members = [&](size_t from, size_t count, std::vector<int> *their_slots) {
        std::vector<LineClient *> m;
        for (size_t k = from; k < from + count; ++k) {
            m.push_back(&clients[served[k]]);
            their_slots->push_back(slot[served[k]]);
        }
        return m;
    };
    struct Game { size_t from, count; };
    for (Game g : {Game{0, 6}, Game{6, 6}, Game{90, 2}}) {
        std::vector<int> round_slots;
        std::vector<LineClient *> m = members(g.from, g.count, &round_slots);
        std::string why;
        int round = bench::form_round(m, round_slots, 10000, &why);
        ASSERT_GT(round, 0) << why;
        size_t mover = 0;
        ASSERT_TRUE(bench::play_moves(m, round, 8, 10000, &mover, &why)) << why;
    }

    // One leaves; the next connection is seated in its slot.
    int freed = slot[served[50]];
    clients[served[50]].close_now();
    ASSERT_EQ(settle_fds(server, start_fds + 98), start_fds + 98);
    LineClient late;
    ASSERT_TRUE(late.connect_to(server.port()));
    EXPECT_EQ(bench::login(late, "late", "10.0.0.2"), freed);
    expect_clean_end(server);
}

// Descriptors above FD_SETSIZE (1024) must work like any other: a select() on them would write
// outside its set. The server is given 1,100 open descriptors, so all of its own come above.
TEST(FullHouse, DescriptorsAboveFdSetSizeAreServed)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    ASSERT_FALSE(starhopd_binary().empty());
    ASSERT_TRUE(server.start(starhopd_binary(), scratch.file("trace"), 1100))
        << server.error_output();
    std::vector<LineClient> six(6);
    std::vector<int> slots;
    ASSERT_TRUE(log_in_all(six, server.port(), "high", &slots));
    EXPECT_GT(server.highest_fd(), 1100);
    std::vector<LineClient *> members;
    for (auto &c : six)
        members.push_back(&c);
    std::string why, got;
    int round = bench::form_round(members, slots, 10000, &why);
    ASSERT_GT(round, 0) << why;
    size_t mover = 0;
    ASSERT_TRUE(bench::play_moves(members, round, 12, 10000, &mover, &why)) << why;
    ASSERT_TRUE(server.type_line("to all\n"));
    for (auto &c : six)
        EXPECT_TRUE(c.expect("to all", 10000, &got)) << got;
    six[2].close_now();  // a departure: 0080 and seat 3 to the five others
    for (size_t i : {0, 1, 3, 4, 5})
        EXPECT_TRUE(six[i].expect("00803", 10000, &got)) << got;
    expect_clean_end(server);
}
