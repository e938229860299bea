// The game window's connection without a display: real loopback sockets under a poll() loop.
//
// Lines both ways with the framing of a byte stream, every way a connection can fail before
// the login reply (each with its own message, the loop running on meanwhile), output queued
// for a server that reads slowly, and callbacks that close or reopen the connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/tests/poll_loop.h"
#include "testkit/network.h"

namespace net {
namespace {

// The server's side of the test: a loopback listener and the connections it accepts.
class Listener {
public:
    // receive_buffer > 0: the accepted connections take that little at a time.
    explicit Listener(int backlog = 4, int receive_buffer = 0)
    {
        fd_ = testkit::listen_loopback(port_, backlog, receive_buffer);
        if (fd_ < 0)
            ADD_FAILURE() << "no loopback listener";
    }
    ~Listener()
    {
        for (int fd : accepted_)
            close(fd);
        close(fd_);
    }
    int port() const { return port_; }
    int fd() const { return fd_; }

    // The next connection, or -1 when none came while loop ran.
    int accept_one(PollLoop &loop)
    {
        int fd = -1;
        loop.run_until([&] {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) == 1)
                fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            return fd >= 0;
        });
        if (fd >= 0)
            accepted_.push_back(fd);
        return fd;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

void write_all(int fd, const std::string &bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What arrives on fd while loop runs, until it holds want bytes.
std::string read_from(int fd, PollLoop &loop, std::size_t want)
{
    std::string got;
    loop.run_until([&] {
        pollfd p{fd, POLLIN, 0};
        char chunk[65536];
        while (poll(&p, 1, 0) == 1) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got.size() >= want;
    });
    return got;
}

struct Record {
    int connected = 0;
    std::string local;
    std::vector<std::string> lines;
    std::vector<std::string> failed, lost;
    std::function<void(const std::string &)> on_line;  // besides recording it
};

Connection::Events events(Record &r)
{
    Connection::Events e;
    e.connected = [&r](const std::string &local) {
        ++r.connected;
        r.local = local;
    };
    e.line = [&r](const std::string &line) {
        r.lines.push_back(line);
        if (r.on_line)
            r.on_line(line);
    };
    e.failed = [&r](const std::string &why) { r.failed.push_back(why); };
    e.lost = [&r](const std::string &why) { r.lost.push_back(why); };
    return e;
}

// A lookup that waits until the test lets it go, as a name service that does not answer.
struct HeldLookup {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;

    void release()
    {
        std::lock_guard<std::mutex> hold(mutex);
        go = true;
        released.notify_all();
    }
};

Resolver held_resolver(const std::shared_ptr<HeldLookup> &held)
{
    return [held](const std::string &, std::vector<sockaddr_in> &, std::string &error) {
        std::unique_lock<std::mutex> hold(held->mutex);
        held->released.wait(hold, [&] { return held->go; });
        error = "released";
        return false;
    };
}

TEST(Connection, LinesGoBothWaysInPiecesAndTheEndIsReported)
{
    Listener listener;
    PollLoop loop;
    Record r;
    Connection c(loop, events(r), Timeouts{5000, 5000});
    c.open("127.0.0.1", listener.port());
    EXPECT_EQ(r.connected, 0) << "no event comes from inside open()";
    ASSERT_TRUE(loop.run_until([&] { return r.connected == 1; })) << testing::PrintToString(r.failed);
    EXPECT_EQ(r.local, "127.0.0.1");
    EXPECT_EQ(c.state(), Connection::State::kLoggingIn);
    const int peer = listener.accept_one(loop);
    ASSERT_GE(peer, 0);

    c.send("05alice09127.0.0.1");
    c.send("1010");
    EXPECT_EQ(read_from(peer, loop, 24), "05alice09127.0.0.1\n1010\n");

    // A line in two pieces, two lines and the empty line after a relayed move in one.
    write_all(peer, "0010001");
    loop.run_once(50);
    write_all(peer, "  1\n006011,3 10,4\n\n");
    ASSERT_TRUE(loop.run_until([&] { return r.lines.size() == 3; }));
    EXPECT_EQ(r.lines, (std::vector<std::string>{"0010001  1", "006011,3 10,4", ""}));
    c.established();
    EXPECT_EQ(c.state(), Connection::State::kUp);

    // A line far longer than any the server writes is dropped whole, and counted.
    write_all(peer, std::string(5000, 'x') + "\n00501\n");
    ASSERT_TRUE(loop.run_until([&] { return r.lines.size() == 4; }));
    EXPECT_EQ(r.lines.back(), "00501");
    EXPECT_EQ(c.take_dropped(), 1);

    shutdown(peer, SHUT_WR);
    ASSERT_TRUE(loop.run_until([&] { return !r.lost.empty(); }));
    EXPECT_EQ(r.lost, std::vector<std::string>{"the server closed the connection"});
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(c.state(), Connection::State::kClosed);
    EXPECT_EQ(loop.watched(), 0u);
    EXPECT_EQ(loop.pending_timers(), 0u);
}

// Each way to fail says what went wrong, once, and leaves nothing watched; while a lookup, a
// connect or a login reply hangs, the loop serves other callbacks (a tick is counted).
TEST(Connection, EveryFailureBeforeTheLoginReplySaysWhy)
{
    const int free = testkit::free_port();
    Listener silent;  // the kernel takes the connection; nobody ever answers on it
    Listener closing;
    Listener full(0);  // one connection fills its queue: later connects hang
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(full.port()));
        ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    auto held = std::make_shared<HeldLookup>();
    auto unknown = [](const std::string &, std::vector<sockaddr_in> &, std::string &error) {
        error = "Name or service not known";
        return false;
    };
    auto nothing = [](const std::string &, std::vector<sockaddr_in> &, std::string &) {
        return true;
    };
    const std::string free_text = std::to_string(free);
    struct Row {
        const char *what;
        std::string host;
        int port;
        Resolver resolver;
        std::string want;
        bool connects;
        bool hangs = false;  // only the deadline ends it: the loop ticks on before
    };
    const Row rows[] = {
        {"refused", "127.0.0.1", free, resolve_ipv4,
         "cannot connect to 127.0.0.1 port " + free_text + ": Connection refused", false},
        {"unknown host", "nowhere.invalid", 7000, unknown,
         "cannot find the server host nowhere.invalid: Name or service not known", false},
        {"no IPv4 address", "v6only.example", 7000, nothing,
         "the server host v6only.example has no IPv4 address", false},
        {"lookup hangs", "slow.example", 7000, held_resolver(held),
         "no answer from the name service for slow.example within 0.3 seconds", false, true},
        {"connect hangs", "127.0.0.1", full.port(), resolve_ipv4,
         "no connection to 127.0.0.1 port " + std::to_string(full.port()) +
             " within 0.3 seconds",
         false, true},
        {"no login reply", "127.0.0.1", silent.port(), resolve_ipv4,
         "127.0.0.1 port " + std::to_string(silent.port()) +
             " took the connection but sent no login reply within 0.3 seconds: is starhopd "
             "listening there?",
         true, true},
        {"closed at once", "127.0.0.1", closing.port(), resolve_ipv4,
         "127.0.0.1 port " + std::to_string(closing.port()) +
             " closed the connection before its login reply",
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        PollLoop loop;
        Record r;
        Connection c(loop, events(r), Timeouts{300, 300}, row.resolver);
        int ticks = 0;
        std::function<void()> tick = [&] {
            ++ticks;
            loop.after(10, tick);
        };
        loop.after(10, tick);
        c.open(row.host, row.port);
        if (row.port == closing.port()) {
            const int fd = closing.accept_one(loop);
            ASSERT_GE(fd, 0);
            shutdown(fd, SHUT_RDWR);
        }
        ASSERT_TRUE(loop.run_until([&] { return !r.failed.empty(); }));
        EXPECT_EQ(r.failed, std::vector<std::string>{row.want});
        EXPECT_EQ(r.connected, row.connects ? 1 : 0);
        EXPECT_TRUE(r.lost.empty());
        if (row.hangs) {
            EXPECT_GT(ticks, 0);
        }
        EXPECT_EQ(c.state(), Connection::State::kClosed);
        EXPECT_EQ(loop.watched(), 0u);
        EXPECT_EQ(loop.pending_timers(), 1u);  // only the tick
    }
    held->release();  // the abandoned lookup ends; nobody listens for it any more
    close(filler);
}

TEST(Connection, OutputWaitsForASlowReaderAndComesWholeAndInOrder)
{
    Listener listener(4, 2048);
    PollLoop loop;
    Record r;
    Connection c(loop, events(r), Timeouts{5000, 5000});
    c.open("127.0.0.1", listener.port());
    ASSERT_TRUE(loop.run_until([&] { return r.connected == 1; }));
    const int peer = listener.accept_one(loop);
    ASSERT_GE(peer, 0);
    c.established();

    // The reader's small window takes only part of it: the rest waits in the queue, which
    // the loop writes out as the reader makes room.
    std::string sent;
    for (int i = 0; sent.size() < 48 * 1024; ++i) {
        const std::string line = "1500 line " + std::to_string(i) + std::string(200, '.');
        c.send(line);
        sent += line + "\n";
    }
    const std::string got = read_from(peer, loop, sent.size());
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "the bytes differ";
    EXPECT_TRUE(r.lost.empty());

    // More than the queue may hold for a server that reads nothing ends the connection.
    for (int i = 0; i < 100000 && r.lost.empty(); ++i) {
        c.send(std::string(1000, 'y'));
        if (i % 64 == 0)
            loop.run_once(0);
    }
    ASSERT_TRUE(loop.run_until([&] { return !r.lost.empty(); }));
    EXPECT_EQ(r.lost, std::vector<std::string>{"the server has not read the last 64 KiB we sent"});
    EXPECT_EQ(loop.watched(), 0u);
}

TEST(Connection, ACallbackMayCloseOrReopenAndNothingStaleComesAfter)
{
    Listener listener;
    PollLoop loop;
    Record r;
    Connection c(loop, events(r), Timeouts{5000, 5000});

    // A second open() while a lookup hangs abandons it: only the new connection reports.
    auto held = std::make_shared<HeldLookup>();
    Connection slow(loop, events(r), Timeouts{5000, 5000}, held_resolver(held));
    slow.open("slow.example", 7000);
    slow.close();
    held->release();

    c.open("127.0.0.1", listener.port());
    ASSERT_TRUE(loop.run_until([&] { return r.connected == 1; }));
    int peer = listener.accept_one(loop);
    ASSERT_GE(peer, 0);
    r.on_line = [&](const std::string &) { c.close(); };
    write_all(peer, "0010001  1\n00501\n00504\n");
    ASSERT_TRUE(loop.run_until([&] { return !r.lines.empty(); }));
    for (int i = 0; i < 5; ++i)
        loop.run_once(10);
    EXPECT_EQ(r.lines, std::vector<std::string>{"0010001  1"});

    r.on_line = [&](const std::string &line) {
        if (line == "again")
            c.open("127.0.0.1", listener.port());
    };
    c.open("127.0.0.1", listener.port());
    ASSERT_TRUE(loop.run_until([&] { return r.connected == 2; }));
    peer = listener.accept_one(loop);
    ASSERT_GE(peer, 0);
    write_all(peer, "again\nstale\n");
    ASSERT_TRUE(loop.run_until([&] { return r.connected == 3; }));
    EXPECT_EQ(r.lines.back(), "again");
    EXPECT_TRUE(r.failed.empty());
    EXPECT_TRUE(r.lost.empty());
    EXPECT_EQ(c.state(), Connection::State::kLoggingIn);
}

}  // namespace
}  // namespace net
