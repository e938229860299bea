// Hostile input: many clients at once send random bytes, NULs, lone CRs, CRLF lines, lines of
// 1 to 5,000 bytes and every request code with malformed fields. The server must stay up, the
// sanitizers must stay silent, and afterwards a well-behaved pair completes a round. Strangers
// must not be able to touch a round they do not sit in.
#include "bench/tests/abuse_setup.h"

#include <random>
#include <string>
#include <vector>

using bench::LineClient;

namespace {

// Field values that read as some number or none: letters, signs, out of range, too short.
const std::vector<std::string> kBadFields = {
    "", "x", "abc", "-1", "-99", "+5", " -3", "999", "100", "0", "000", " 1x", "1e3", "\t7",
    "9999999999999", std::string("1\0" "2", 3), "\r", " ", "99999999999999999999",
};

// Every request code with every field malformed. 1030 lines take round numbers; they are sent
// once, by one client, so that numbers stay free for the pair that plays afterwards.
std::vector<std::string> malformed_requests(bool with_rounds)
{
    std::vector<std::string> lines;
    for (const std::string &f : kBadFields) {
        // No 1010: its fields are not read, and its 0010 is the marker of the end (below).
        for (const char *code : {"1020", "1050", "1060", "1080", "1500"})
            lines.push_back(code + f + "\n");
        lines.push_back("1040" + f + "   1\n");
        lines.push_back("1040" + f + f + f + "\n");
        lines.push_back("1055" + f + "11\n");
        lines.push_back("1055  1" + f + "\n");
        lines.push_back("1080" + f + f + "\n");
        if (with_rounds) {
            lines.push_back("1030" + f + "\n");
            lines.push_back("10302" + f + f + "\n");
            lines.push_back("10306" + f + "  1  2" + f + f + f + "\n");
        }
    }
    for (const char *code : {"1", "10", "103", "1055", "1040", "1030", "105", "0010", "0060"})
        lines.push_back(std::string(code) + "\n");
    return lines;
}

// One garbage client's stream: a doubtful login line, then a random mix.
std::string garbage_stream(std::mt19937 &rng, bool with_rounds)
{
    static const std::vector<std::string> logins = {
        "\n", "99" + std::string(300, 'n') + "\n", "-5ab-3xy\n", "05ab\n", "0", "xx\n",
        "19" + std::string(19, 'u') + "29" + std::string(29, 'h') + "\n",
        "40" + std::string(40, 'u') + "40" + std::string(40, 'h') + "\n",
        std::string("03\0\0\0" "03\0\0\0\n", 11), "03abc\r\n", "00" "00\n",
    };
    std::string out = logins[rng() % logins.size()];
    std::vector<std::string> requests = malformed_requests(with_rounds);
    for (int piece = 0; piece < 150; ++piece) {
        switch (rng() % 6) {
        case 0: {  // random bytes
            size_t n = 1 + rng() % 700;
            for (size_t i = 0; i < n; ++i)
                out += static_cast<char>(rng() & 0xff);
            break;
        }
        case 1: out += std::string(1 + rng() % 600, '\0'); break;
        case 2: out += std::string(1 + rng() % 40, '\r') + "1020\r"; break;
        case 3: out += "1020\r\n1080\r\n"; break;
        case 4: {  // a long line of printable bytes
            size_t n = 1 + rng() % 5000;
            std::string line(n, 'a');
            for (char &c : line)
                c = static_cast<char>(' ' + rng() % 95);
            out += line + "\n";
            break;
        }
        default: out += requests[rng() % requests.size()]; break;
        }
    }
    if (with_rounds)
        for (const std::string &line : requests)
            out += line;
    return out;
}

}  // namespace

TEST(Garbage, ServerSurvivesAndAPairStillCompletesARound)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    int start_fds = server.open_fds();

    constexpr size_t kClients = 24;
    std::vector<LineClient> clients(kClients);
    std::vector<std::string> streams(kClients);
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (size_t i = 0; i < kClients; ++i) {
        ASSERT_TRUE(clients[i].connect_to(server.port()));
        streams[i] = garbage_stream(rng, i == 0);
    }
    // Interleave the streams in small pieces so the server sees them all at once, and drain
    // what comes back so that nobody becomes a never-reader.
    std::vector<size_t> sent(kClients, 0);
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < kClients; ++i) {
            if (sent[i] >= streams[i].size())
                continue;
            size_t n = std::min<size_t>(1 + rng() % 1500, streams[i].size() - sent[i]);
            if (!clients[i].send(streams[i].substr(sent[i], n), 20000))
                sent[i] = streams[i].size();  // the server may drop a client: that is allowed
            else
                sent[i] += n;
            more = more || sent[i] < streams[i].size();
            clients[i].fill();
        }
        ASSERT_TRUE(server.running()) << server.error_output();
    }
    // A last 1010 from each: its 0010 (the second, after the login's) proves that the server
    // has cut and served every line before it, so closing now loses nothing.
    std::string line;
    std::vector<int> replies(kClients, 0);
    for (auto &c : clients)
        ASSERT_TRUE(c.send("\n1010\n", 20000));
    double end = testkit::now_ms() + 60000;
    size_t done = 0;
    while (done < kClients && testkit::now_ms() < end) {
        done = 0;
        for (size_t i = 0; i < kClients; ++i) {
            if (replies[i] < 2) {
                clients[i].fill();
                while (replies[i] < 2 && clients[i].take_line(line))
                    replies[i] += line.compare(0, 4, "0010") == 0;
            }
            done += replies[i] >= 2;
        }
        testkit::sleep_ms(2);
    }
    for (size_t i = 0; i < kClients; ++i)
        EXPECT_EQ(replies[i], 2) << "garbage client " << i << " got no answer to its last 1010";
    ASSERT_TRUE(server.running()) << server.error_output();
    for (auto &c : clients)
        c.close_now();
    EXPECT_EQ(settle_fds(server, start_fds), start_fds);

    // A well-behaved pair: login, round, moves, both finish, the round ends.
    std::vector<LineClient> pair(2);
    std::vector<int> slots;
    ASSERT_TRUE(log_in_all(pair, server.port(), "good", &slots));
    std::string why, got;
    int round = bench::form_round({&pair[0], &pair[1]}, slots, 10000, &why);
    ASSERT_GT(round, 0) << why;
    size_t mover = 0;
    ASSERT_TRUE(bench::play_moves({&pair[0], &pair[1]}, round, 6, 10000, &mover, &why)) << why;
    ASSERT_TRUE(bench::send_line(pair[0], protocol::move_line(round, "last1")));
    ASSERT_TRUE(bench::send_line(pair[0], protocol::turn_result_line(round, 1, true)));
    EXPECT_TRUE(pair[1].expect("0060last1", 10000, &got)) << got;
    EXPECT_TRUE(pair[1].expect("", 10000, &got)) << got;
    EXPECT_TRUE(pair[1].expect("00504", 10000, &got)) << got;
    ASSERT_TRUE(bench::send_line(pair[1], protocol::turn_result_line(round, 4, true)));
    ASSERT_TRUE(bench::send_line(pair[1], protocol::end_round_line(round)));
    EXPECT_TRUE(pair[1].expect("0070", 10000, &got)) << got;
    EXPECT_TRUE(nothing_more(pair[0]));
    expect_clean_end(server);
}

TEST(Garbage, StrangersCannotTouchAPlayingRound)
{
    testkit::ScratchDir scratch;
    testkit::ServerProcess server;
    START_STARHOPD(server, scratch);
    std::vector<LineClient> pair(2), strangers(2);
    std::vector<int> slots, stranger_slots;
    ASSERT_TRUE(log_in_all(pair, server.port(), "good", &slots));
    ASSERT_TRUE(log_in_all(strangers, server.port(), "evil", &stranger_slots));
    std::string why, got, line;
    int round = bench::form_round({&pair[0], &pair[1]}, slots, 10000, &why);
    ASSERT_GT(round, 0) << why;
    // The strangers form a round of their own, so "a member of some round" is not enough.
    int their_round = bench::form_round({&strangers[0], &strangers[1]}, stranger_slots, 10000, &why);
    ASSERT_GT(their_round, 0) << why;

    for (int seat : {1, 4}) {
        for (size_t k = 0; k < strangers.size(); ++k) {
            LineClient &s = strangers[k];
            const int own_slot = stranger_slots[k];
            ASSERT_TRUE(bench::send_line(s, protocol::move_line(round, "evil")));
            ASSERT_TRUE(bench::send_line(s, protocol::turn_result_line(round, seat, true)));
            ASSERT_TRUE(bench::send_line(s, protocol::answer_line(round, own_slot, false)));
            ASSERT_TRUE(bench::send_line(s, protocol::answer_line(round, own_slot, true)));
            ASSERT_TRUE(bench::send_line(s, protocol::end_round_line(round)));
            ASSERT_TRUE(bench::send_line(s, protocol::leave_line(seat)));
        }
    }
    // The pair heard nothing of it (play_moves reads every line they get), its seats and turn
    // are as they were, and the round is still theirs to end.
    size_t mover = 0;
    ASSERT_TRUE(bench::play_moves({&pair[0], &pair[1]}, round, 4, 10000, &mover, &why)) << why;
    ASSERT_TRUE(bench::send_line(pair[0], protocol::end_round_line(round)));
    EXPECT_TRUE(pair[0].expect("0070", 10000, &got)) << got;
    EXPECT_TRUE(nothing_more(pair[1]));
    expect_clean_end(server);
}
