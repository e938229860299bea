// The test support itself: a child is started, fed, read, ended and reaped on every path; a
// forked body's streams and status come back; ports and line clients behave at their edges.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "testkit/board_fixtures.h"
#include "testkit/clock.h"
#include "testkit/cut_proxy.h"
#include "testkit/line_client.h"
#include "testkit/network.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

namespace {

bool put(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// True when pid is no child of ours any more: it has been reaped.
bool reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

std::string all_output(testkit::Process &p)
{
    std::string out;
    while (p.read_output(out, 10000)) {
    }
    return out;
}

}  // namespace

// ---- processes ---------------------------------------------------------------------------

TEST(Process, InputReachesTheChildAndItsOutputAndStatusComeBack)
{
    testkit::Process p;
    ASSERT_TRUE(p.start({"sh", "-c", "cat; echo gone >&2; exit 3"})) << p.error();
    ASSERT_TRUE(p.write_input("one\ntwo\n"));
    p.close_input();
    EXPECT_EQ(all_output(p), "one\ntwo\ngone\n");  // standard error goes where output goes
    EXPECT_TRUE(p.output_ended());
    ASSERT_TRUE(p.wait(10000));
    EXPECT_EQ(p.exit_status(), 3);
}

TEST(Process, AProgramThatCannotBeRunIsAFailedStartThatSaysWhy)
{
    testkit::Process p;
    EXPECT_FALSE(p.start({"/nonexistent/starhop-program"}));
    EXPECT_NE(p.error().find("/nonexistent/starhop-program"), std::string::npos) << p.error();
    EXPECT_TRUE(reaped(p.pid()));
}

TEST(Process, TheChildSeesOnlyItsStandardStreamsAndTheDescriptorsItIsGiven)
{
    for (const int held : {0, 2}) {
        testkit::Streams streams;
        streams.held_fds = held;
        testkit::Process p;
        // ls opens the folder it lists as one more descriptor, numbered after the child's own.
        ASSERT_TRUE(p.start({"sh", "-c", "exec ls /proc/self/fd"}, streams)) << p.error();
        const std::string expected = held == 0 ? "0\n1\n2\n3\n" : "0\n1\n2\n3\n4\n5\n";
        EXPECT_EQ(all_output(p), expected) << held << " held";
    }
}

TEST(Process, StopKillsAChildThatIgnoresTheEndOfItsInputAndReapsIt)
{
    testkit::Process p;
    ASSERT_TRUE(p.start({"sh", "-c", "trap '' TERM; exec sleep 600"}));
    EXPECT_TRUE(p.running());
    EXPECT_FALSE(p.stop(200));
    EXPECT_EQ(p.exit_status(), 128 + SIGKILL);
    EXPECT_TRUE(reaped(p.pid()));
}

TEST(Process, TheDestructorEndsAndReapsARunningChild)
{
    pid_t pid = -1;
    {
        testkit::Process p;
        ASSERT_TRUE(p.start({"sleep", "600"}));
        pid = p.pid();
        ASSERT_TRUE(p.running());
    }
    EXPECT_TRUE(reaped(pid));
}

// When pause_process says stopped, the child runs no more: a busy loop's time stands still
// until it is continued. A child that is gone does not pause.
TEST(Process, APausedChildRunsNoMoreUntilContinued)
{
    testkit::Process p;
    ASSERT_TRUE(p.start({"sh", "-c", "while :; do :; done"}));
    ASSERT_TRUE(testkit::wait_until([&] { return testkit::cpu_seconds(p.pid()) > 0.05; }, 10000));
    ASSERT_TRUE(testkit::pause_process(p.pid()));
    const double paused = testkit::cpu_seconds(p.pid());
    testkit::sleep_ms(200);
    EXPECT_EQ(testkit::cpu_seconds(p.pid()), paused);
    kill(p.pid(), SIGCONT);
    EXPECT_TRUE(testkit::wait_until([&] { return testkit::cpu_seconds(p.pid()) > paused; },
                                    10000));
    p.kill_now();
    EXPECT_FALSE(testkit::pause_process(p.pid(), 100));
}

// Whatever a test leaves in its scratch folder goes with it: dot-files, folders in folders, a
// link (but not what the link points to).
TEST(ScratchDir, RemovesEverythingItHoldsAndNothingElse)
{
    testkit::ScratchDir outside;
    ASSERT_TRUE(outside.ok());
    const std::string kept = outside.file("kept");
    ASSERT_TRUE(put(kept, "x"));
    std::string path;
    {
        testkit::ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        path = dir.path();
        ASSERT_TRUE(put(dir.file(".history"), "who\n"));
        ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(dir.file("folder/deeper").c_str(), 0700), 0);
        ASSERT_TRUE(put(dir.file("folder/deeper/.file"), "x"));
        ASSERT_EQ(symlink(outside.path().c_str(), dir.file("link").c_str()), 0);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << path << " is still there";
    EXPECT_EQ(testkit::read_file(kept), "x");
}

TEST(Process, OutputToFilesAndInputFromDevNull)
{
    testkit::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string out = dir.file("out"), err = dir.file("err");
    testkit::Streams streams;
    streams.input_pipe = false;
    streams.output_file = out;
    streams.error_file = err;
    testkit::Process p;
    ASSERT_TRUE(p.start({"sh", "-c", "cat; echo to-out; echo to-err >&2"}, streams));
    ASSERT_TRUE(p.wait(10000)) << "cat waits for input: standard input is not /dev/null";
    EXPECT_EQ(testkit::read_file(out), "to-out\n");
    EXPECT_EQ(testkit::read_file(err), "to-err\n");
}

TEST(Process, APseudoTerminalIsTheChildsTerminalWithTheEnvironmentItIsGiven)
{
    setenv("STARHOP_TEST_GONE", "here", 1);
    testkit::Streams streams;
    streams.pseudo_terminal = true;
    streams.environment = {"STARHOP_TEST_SET=set", "STARHOP_TEST_GONE"};
    testkit::Process p;
    ASSERT_TRUE(p.start({"sh", "-c",
                         "test -t 0 && test -t 1 && test -t 2 && echo tty; stty size; "
                         "echo \"[$STARHOP_TEST_SET][${STARHOP_TEST_GONE-unset}]\"; "
                         "read line; echo \"got $line\""},
                        streams))
        << p.error();
    unsetenv("STARHOP_TEST_GONE");
    std::string out;
    ASSERT_TRUE(testkit::wait_until([&] {
        p.read_output(out, 50);
        return out.find("[set][unset]") != std::string::npos;
    }, 10000)) << out;
    ASSERT_TRUE(p.write_input("typed\n"));
    ASSERT_TRUE(testkit::wait_until([&] {
        p.read_output(out, 50);
        return out.find("got typed") != std::string::npos;
    }, 10000)) << out;
    EXPECT_NE(out.find("tty"), std::string::npos) << out;
    EXPECT_NE(out.find(std::to_string(testkit::kTerminalRows) + " " +
                       std::to_string(testkit::kTerminalColumns)),
              std::string::npos)
        << out;
    ASSERT_TRUE(p.wait(10000));
    EXPECT_EQ(p.exit_status(), 0);
    while (p.read_output(out, 1000)) {
    }
    EXPECT_TRUE(p.output_ended());  // the terminal's end is the end of the output
}

TEST(Process, AForkedBodyHasTheStreamsAndItsResultIsTheStatus)
{
    testkit::Process p;
    ASSERT_TRUE(p.start_forked([] {
        std::string line;
        for (int c; (c = std::getchar()) != EOF && c != '\n';)
            line += static_cast<char>(c);
        std::printf("got %s", line.c_str());
        return 7;
    }));
    ASSERT_TRUE(p.write_input("ping\n"));
    EXPECT_EQ(all_output(p), "got ping");
    ASSERT_TRUE(p.wait(10000));
    EXPECT_EQ(p.exit_status(), 7);
}

TEST(RunForked, BothStreamsAndAnAbortComeBackWithoutABlockedPipe)
{
    // More than a pipe holds on each stream: a parent that read one after the other would hang.
    const testkit::Forked got = testkit::run_forked([] {
        const std::string block(200000, 'x');
        std::fputs(block.c_str(), stdout);
        std::fputs(block.c_str(), stderr);
        std::fputs("end", stdout);
        std::fflush(stdout);
        std::abort();
    });
    EXPECT_EQ(got.status, 128 + SIGABRT);
    EXPECT_EQ(got.out, std::string(200000, 'x') + "end");
    EXPECT_EQ(got.err.size(), 200000u);
    EXPECT_EQ(testkit::run_forked([] { std::exit(4); }).status, 4);
    EXPECT_EQ(testkit::run_forked([] {}).status, 0);
}

TEST(StartServer, AServerThatEndsAtStartUpIsNoServerAndLeavesNoChild)
{
    testkit::Process p;
    std::string why;
    EXPECT_EQ(testkit::start_server(p, {"sh", "-c", "exit 5"}, testkit::Streams(), &why), 0);
    EXPECT_NE(why.find("status 5"), std::string::npos) << why;
    EXPECT_FALSE(p.running());
    EXPECT_TRUE(reaped(p.pid()));
}

// ---- ports and line clients --------------------------------------------------------------

namespace {

// A loopback listener, accepting by hand.
struct Listener {
    int port = 0;
    int fd = testkit::listen_loopback(port, 4);
    ~Listener() { close(fd); }

    // Connects client and accepts it: the server's end, or -1.
    int connect(testkit::LineClient &client) const
    {
        if (port == 0 || !client.connect_to(port))
            return -1;
        return accept(fd, nullptr, nullptr);
    }
};

}  // namespace

TEST(Ports, AFreePortListensOnlyWhileSomethingListensOnIt)
{
    const int unused = testkit::free_port();
    ASSERT_NE(unused, 0);
    EXPECT_FALSE(testkit::listening_on(unused));
    int port = 0;
    {
        Listener listener;
        ASSERT_NE(listener.port, 0);
        port = listener.port;
        EXPECT_TRUE(testkit::listening_on(port));
    }
    EXPECT_FALSE(testkit::listening_on(port));
}

TEST(LineClient, LinesComeWholeOrAsTheirLastPieceAndTheEndIsSeen)
{
    Listener listener;
    testkit::LineClient client;
    const int peer = listener.connect(client);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(client.send("hello\n"));
    char got[16] = {};
    ASSERT_EQ(read(peer, got, sizeof got), 6);
    EXPECT_STREQ(got, "hello\n");

    const std::string sent = "one\n\nthree\nfour\nfive";
    ASSERT_EQ(write(peer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    std::string line;
    EXPECT_EQ(client.next_line(), "one\n");
    EXPECT_TRUE(client.expect("", 5000));
    EXPECT_EQ(client.read_line(line, 5000), testkit::LineClient::Got::line);
    EXPECT_EQ(line, "three");
    EXPECT_EQ(client.read_bytes(3), "fou");
    // A line that has not ended yet is not a line: the wait runs out.
    EXPECT_EQ(client.next_line(), "r\n");
    EXPECT_EQ(client.read_line(line, 50), testkit::LineClient::Got::timeout);
    close(peer);
    EXPECT_EQ(client.next_line(), "five");  // the end gives the piece that was left
    EXPECT_EQ(client.read_line(line, 5000), testkit::LineClient::Got::closed);
    EXPECT_TRUE(client.wait_closed(5000));
}

TEST(LineClient, WaitClosedDropsWhatComesFirstAndTimesOutOnAnOpenPeer)
{
    Listener listener;
    testkit::LineClient client;
    const int peer = listener.connect(client);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(write(peer, "noise\nmore", 10), 10);
    EXPECT_FALSE(client.wait_closed(50));
    close(peer);
    EXPECT_TRUE(client.wait_closed(5000));
}

// The test's own server end: its connections are line clients, and what a peer that does not
// read leaves waiting shows in the writer's send queue.
TEST(LineListener, AcceptsLineClientsAndTheirUnsentBytesShow)
{
    testkit::LineListener listener;
    ASSERT_TRUE(listener.listen(4096));
    testkit::LineClient client;
    ASSERT_TRUE(client.connect_to(listener.port()));
    testkit::LineClient server_end;
    ASSERT_TRUE(listener.accept(server_end));
    ASSERT_TRUE(client.send("ping\n"));
    EXPECT_TRUE(server_end.expect("ping", 5000));
    ASSERT_TRUE(server_end.send("pong\n"));
    EXPECT_TRUE(client.expect("pong", 5000));

    // The server end reads no more: the client's bytes pile up in its send queue.
    const std::string chunk(1000, 'x');
    while (client.send(chunk, 200)) {
    }
    EXPECT_GT(testkit::unsent_bytes(client.local_port(), listener.port()), 0);
    EXPECT_GT(testkit::unread_bytes(listener.port(), client.local_port()), 0);
    EXPECT_EQ(testkit::unsent_bytes(1, 1), -1);

    testkit::LineClient none;
    EXPECT_FALSE(listener.accept(none, 50));
}

// The relay passes bytes both ways unchanged, a lot of them too; a cut ends the client's side
// and the server's side, or holds the server's side open without a word; while it refuses, a
// new connection ends at once; once it passes again, a new connection is relayed.
TEST(CutProxy, RelaysUntilCutHoldsTheServerSideAndRefusesWhileTold)
{
    testkit::LineListener server;
    ASSERT_TRUE(server.listen());
    testkit::CutProxy proxy;
    ASSERT_TRUE(proxy.start(server.port()));

    testkit::LineClient client;
    ASSERT_TRUE(client.connect_to(proxy.port()));
    testkit::LineClient server_end;
    ASSERT_TRUE(server.accept(server_end));
    ASSERT_TRUE(client.send("hello\n"));
    EXPECT_TRUE(server_end.expect("hello", 5000));
    std::string big;
    for (int k = 0; k < 20000; ++k)
        big += "line " + std::to_string(k) + "\n";
    ASSERT_TRUE(server_end.send(big, 10000));
    EXPECT_EQ(client.read_bytes(big.size(), 10000), big);
    EXPECT_EQ(proxy.relayed_now(), 1);

    proxy.cut();
    EXPECT_TRUE(client.wait_closed(5000));
    EXPECT_TRUE(server_end.wait_closed(5000));
    EXPECT_EQ(proxy.relayed_now(), 0);

    testkit::LineClient second;
    ASSERT_TRUE(second.connect_to(proxy.port()));
    testkit::LineClient second_end;
    ASSERT_TRUE(server.accept(second_end));
    ASSERT_TRUE(second.send("again\n"));
    EXPECT_TRUE(second_end.expect("again", 5000));
    proxy.cut(testkit::CutProxy::ServerSide::kHeld);
    EXPECT_TRUE(second.wait_closed(5000));
    EXPECT_FALSE(second_end.wait_closed(300));  // the server has not noticed
    EXPECT_TRUE(second_end.send("unheard\n"));  // and may still write, to nobody

    proxy.set_refusing(true);
    testkit::LineClient refused;
    ASSERT_TRUE(refused.connect_to(proxy.port()));
    EXPECT_TRUE(refused.wait_closed(5000));
    testkit::LineClient none;
    EXPECT_FALSE(server.accept(none, 100));
    EXPECT_EQ(proxy.refused(), 1);

    proxy.set_refusing(false);
    testkit::LineClient third;
    ASSERT_TRUE(third.connect_to(proxy.port()));
    testkit::LineClient third_end;
    ASSERT_TRUE(server.accept(third_end));
    ASSERT_TRUE(third_end.send("back\n"));
    EXPECT_TRUE(third.expect("back", 5000));
    EXPECT_EQ(proxy.taken(), 3);
}

// Told to drop a request's lines, the relay drops exactly the whole lines from a client that
// begin with it, however the bytes come; everything else, the server's bytes and the client's
// last piece of a line at its end included, passes unchanged.
TEST(CutProxy, DropsTheClientLinesOfOneRequestAndNothingElse)
{
    testkit::LineListener server;
    ASSERT_TRUE(server.listen());
    testkit::CutProxy proxy;
    proxy.drop_client_lines("1100");
    ASSERT_TRUE(proxy.start(server.port()));
    testkit::LineClient client;
    ASSERT_TRUE(client.connect_to(proxy.port()));
    testkit::LineClient server_end;
    ASSERT_TRUE(server.accept(server_end));

    const std::string sent[] = {"11", "00 1\n10", "10\n", "1100\n110\n\n x1100 2\n", "1100 3"};
    for (const std::string &piece : sent) {
        ASSERT_TRUE(client.send(piece));
        testkit::sleep_ms(20);
    }
    const std::string passed = "1010\n110\n\n x1100 2\n";
    EXPECT_EQ(server_end.read_bytes(passed.size()), passed);
    ASSERT_TRUE(server_end.send("1100 1\n0010001  1\n"));
    EXPECT_EQ(client.read_bytes(18), "1100 1\n0010001  1\n");
    client.close_now();
    EXPECT_EQ(server_end.read_bytes(6), "1100 3");
    EXPECT_TRUE(server_end.wait_closed(5000));
}

TEST(Clock, WaitUntilSeesAnEffectAndGivesUpAtItsDeadline)
{
    const double start = testkit::now_ms();
    int calls = 0;
    EXPECT_TRUE(testkit::wait_until([&] { return ++calls == 3; }, 10000, 1));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(testkit::wait_until([] { return false; }, 20, 1));
    EXPECT_GE(testkit::now_ms() - start, 20);
    const testkit::Deadline passed(0);
    EXPECT_TRUE(passed.passed());
    EXPECT_EQ(passed.left_ms(), 0);
}

// The random position deals its pieces as it says: that many, on holes only, each seat's share
// within one of the others', and the same board again for the same seed.
TEST(BoardFixtures, ARandomBoardDealsItsPiecesEvenlyOnHoles)
{
    const struct {
        int pieces;
        std::vector<int> seats;
        int dealt;
    } rows[] = {{0, {}, 0}, {50, {}, 50}, {200, {}, 121}, {21, {1, 3, 5}, 21}, {9, {4}, 9}};
    for (const auto &row : rows) {
        std::mt19937 rng(1), again(1);
        int board[rules::kCells], same[rules::kCells];
        const std::vector<rules::Cell> cells =
            testkit::random_board(board, rng, row.pieces, row.seats);
        testkit::random_board(same, again, row.pieces, row.seats);
        EXPECT_TRUE(std::equal(board, board + rules::kCells, same)) << row.pieces;
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(row.dealt));
        int count[rules::kSeats + 1] = {}, on_board = 0;
        for (const rules::Cell &cell : cells)
            ++count[board[rules::cell_index(cell.x, cell.y)]];
        for (int i = 0; i < rules::kCells; ++i)
            on_board += board[i] > 0;
        EXPECT_EQ(on_board, row.dealt);
        const std::vector<int> seats =
            row.seats.empty() ? std::vector<int>{1, 2, 3, 4, 5, 6} : row.seats;
        for (int seat : seats)
            EXPECT_LE(std::abs(count[seat] - row.dealt / static_cast<int>(seats.size())), 1)
                << "seat " << seat << " of " << row.pieces;
    }
}
