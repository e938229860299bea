// Peers that reset their connection (SO_LINGER 0, then close) while the server is writing to
// them: relays, moves and operator lines. The server must treat each as that client's departure
// and nothing more: it stays up, frees the descriptors, and the others play on.
#include "bench/tests/abuse_setup.h"

#include <string>
#include <vector>

using bench::LineClient;

TEST(Reset, PeersResettingMidStreamDepartAndOthersPlayOn)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    int start_fds = server.open_fds();

    // A six-seat round whose seats 2 to 5 reset one by one while seat 1 floods them.
    std::vector<LineClient> six(6);
    std::vector<int> slots;
    ASSERT_TRUE(log_in_all(six, server.port(), "six", &slots));
    std::string why, got, line;
    std::vector<LineClient *> members;
    for (auto &c : six)
        members.push_back(&c);
    int round = bench::form_round(members, slots, 10000, &why);
    ASSERT_GT(round, 0) << why;

    // Idle clients that the operator's lines go to; they reset in the middle of them.
    std::vector<LineClient> idle(30);
    ASSERT_TRUE(log_in_all(idle, server.port(), "idle", nullptr));

    const std::string chat = "1500" + std::string(400, 'r') + "\n";
    const std::string typed = std::string(300, 'o') + "\n";
    for (int i = 0; i < 4000; ++i) {
        ASSERT_TRUE(six[0].send(i % 100 == 0 ? protocol::move_line(round, "x") + "\n" : chat, 20000))
            << "the server stopped reading after " << i << " lines";
        if (i % 20 == 0) {
            ASSERT_TRUE(server.type_line(typed)) << "the server stopped reading its input";
        }
        if (i % 800 == 400 && i < 3200)
            six[1 + i / 800].reset();  // seats 2, 3, 4, 5
        if (i % 100 == 50)
            idle[i / 100 % idle.size()].reset();
        // Everyone still connected reads, so that only the resets are at fault.
        six[0].fill();
        six[5].fill();
        if (i % 50 == 0)
            for (auto &c : idle)
                if (c.is_open())
                    c.fill();
        ASSERT_TRUE(server.running()) << server.error_output();
    }
    // The survivors drain what came and find the departures announced in seat order.
    for (LineClient *c : {&six[0], &six[5]}) {
        int departures = 0;
        while (c->read_line(line, 2000) == LineClient::Got::line)
            if (line.compare(0, 4, "0080") == 0)
                ++departures;
        EXPECT_EQ(departures, 4) << "0080 lines seen";
    }
    for (auto &c : idle)
        if (c.is_open())
            while (c.read_line(line, 0) == LineClient::Got::line) {
            }

    // Seat 1 and seat 6 are the round now: seat 1 moves, seat 6 gets it, the turn passes to 6.
    ASSERT_TRUE(bench::send_line(six[0], protocol::move_line(round, "after")));
    ASSERT_TRUE(bench::send_line(six[0], protocol::turn_result_line(round, 1, false)));
    EXPECT_TRUE(six[5].expect("0060after", 10000, &got)) << got;
    EXPECT_TRUE(six[5].expect("", 10000, &got)) << got;
    EXPECT_TRUE(six[0].expect("00506", 10000, &got)) << got;
    EXPECT_TRUE(six[5].expect("00506", 10000, &got)) << got;

    int live = 2;  // seats 1 and 6, and any idle client that never reset
    for (auto &c : idle)
        live += c.is_open();
    EXPECT_EQ(settle_fds(server, start_fds + live), start_fds + live);
    expect_clean_end(server);
}
