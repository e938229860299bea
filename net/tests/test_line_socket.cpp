// The bounds every client keeps on its connection (net/line_socket.h), on real sockets: lines
// in pieces and over-long ones dropped and counted, the read budget of one wake-up, the bounded
// output with a peer that does not read, the end and a failure told apart, and the keep-alive
// probes of a connected TCP socket (the game window's connection among them).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/line_socket.h"
#include "net/tests/poll_loop.h"
#include "testkit/network.h"

namespace net {
namespace {

// A LineSocket on one end of a stream socket pair; the test writes and reads the other.
struct Pair {
    LineSocket socket;
    int peer = -1;

    Pair()
    {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        socket.open(fds[0]);
        peer = fds[1];
    }
    ~Pair()
    {
        if (peer >= 0)
            close(peer);
    }
    void write_peer(const std::string &bytes)
    {
        ASSERT_EQ(write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
};

TEST(LineSocket, LinesComeWholeAndOverLongOnesAreDroppedAndCounted)
{
    Pair p;
    std::vector<std::string> lines;
    EXPECT_EQ(p.socket.read(lines), LineSocket::Read::kOpen) << "nothing yet";
    EXPECT_TRUE(lines.empty());
    p.write_peer("0010001  1\n005");
    EXPECT_EQ(p.socket.read(lines), LineSocket::Read::kOpen);
    EXPECT_EQ(lines, std::vector<std::string>{"0010001  1"});
    // The longest line kept, one byte more (dropped whole, with the rest of its bytes), then
    // a line after it.
    const std::string longest(LineSocket::kMaxLine - 3, 'a');
    p.write_peer("01\n" + longest + "\n" + std::string(LineSocket::kMaxLine + 1, 'b') + "\n0020\n");
    lines.clear();
    EXPECT_EQ(p.socket.read(lines), LineSocket::Read::kOpen);
    EXPECT_EQ(lines, (std::vector<std::string>{"00501", longest, "0020"}));
    EXPECT_EQ(p.socket.take_dropped(), 1);
    EXPECT_EQ(p.socket.take_dropped(), 0) << "counted once";

    // The end comes after the lines before it (a short read ends a read: the end is seen by
    // the next one); an unfinished last line is not a line.
    p.write_peer("0080\nhalf");
    shutdown(p.peer, SHUT_WR);
    lines.clear();
    LineSocket::Read state = LineSocket::Read::kOpen;
    for (int reads = 0; reads < 3 && state == LineSocket::Read::kOpen; ++reads)
        state = p.socket.read(lines);
    EXPECT_EQ(state, LineSocket::Read::kClosed);
    EXPECT_EQ(lines, std::vector<std::string>{"0080"});
}

TEST(LineSocket, OneReadTakesAtMostItsBudget)
{
    Pair p;
    int size = 1 << 20;
    setsockopt(p.peer, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    fcntl(p.peer, F_SETFL, fcntl(p.peer, F_GETFL) | O_NONBLOCK);
    const std::string line = std::string(99, 'x') + "\n";  // 100 bytes
    std::size_t written = 0;
    while (written < 4 * LineSocket::kReadBudget &&
           write(p.peer, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
        written += line.size();
    ASSERT_GT(written, 2 * LineSocket::kReadBudget) << "the pair holds too little for the test";
    std::vector<std::string> lines;
    EXPECT_EQ(p.socket.read(lines), LineSocket::Read::kOpen);
    EXPECT_LE(lines.size() * line.size(), LineSocket::kReadBudget);
    EXPECT_GE(lines.size() * line.size(), LineSocket::kReadBudget - line.size())
        << "a whole budget was there to read";
    std::size_t reads = 1;
    while (lines.size() * line.size() < written && reads < 100) {
        EXPECT_EQ(p.socket.read(lines), LineSocket::Read::kOpen);
        ++reads;
    }
    EXPECT_EQ(lines.size() * line.size(), written) << "the rest came in later reads";
    EXPECT_GE(reads, (written + LineSocket::kReadBudget - 1) / LineSocket::kReadBudget);
}

TEST(LineSocket, OutputWaitsWithinItsBoundAndAFailureIsTold)
{
    Pair p;
    int small = 4096;
    setsockopt(p.socket.fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    // The peer reads nothing: the queue fills to its bound and no further.
    std::string sent;
    const std::string line(999, 'y');  // 1000 bytes with its newline
    while (p.socket.queue(line))
        sent += line + "\n";
    EXPECT_LE(p.socket.unsent(), LineSocket::kOutputBound);
    EXPECT_GT(p.socket.unsent() + line.size() + 1, LineSocket::kOutputBound)
        << "refused only past the bound";
    const std::size_t full = p.socket.unsent();
    EXPECT_FALSE(p.socket.queue(line));
    EXPECT_EQ(p.socket.unsent(), full) << "a refused line queues nothing";
    EXPECT_EQ(p.socket.flush(), LineSocket::Flush::kBlocked);
    EXPECT_LT(p.socket.unsent(), full) << "the socket took what it could";

    // The peer reads: everything comes, whole and in order.
    std::string got;
    char chunk[65536];
    while (got.size() < sent.size()) {
        const ssize_t n = read(p.peer, chunk, sizeof chunk);
        ASSERT_GT(n, 0);
        got.append(chunk, static_cast<std::size_t>(n));
        if (p.socket.unsent() > 0) {
            EXPECT_NE(p.socket.flush(), LineSocket::Flush::kFailed);
        }
    }
    EXPECT_EQ(p.socket.flush(), LineSocket::Flush::kDone);
    EXPECT_TRUE(got == sent) << "the bytes differ";

    // The peer goes: writing fails and says why, with no signal.
    close(p.peer);
    p.peer = -1;
    ASSERT_TRUE(p.socket.queue("1020"));
    EXPECT_EQ(p.socket.flush(), LineSocket::Flush::kFailed);
    EXPECT_EQ(p.socket.error(), EPIPE);
}

// The keep-alive settings of a TCP socket, as "on idle interval probes user-timeout".
std::string keep_alive_of(int fd)
{
    int on = 0, idle = 0, interval = 0, probes = 0;
    unsigned timeout = 0;
    socklen_t n = sizeof(int);
    getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &n);
    n = sizeof(int);
    getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &n);
    n = sizeof(int);
    getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &n);
    n = sizeof(int);
    getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, &n);
    n = sizeof(unsigned);
    getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, &n);
    return std::to_string(on) + " " + std::to_string(idle) + " " + std::to_string(interval) +
           " " + std::to_string(probes) + " " + std::to_string(timeout);
}

// The descriptor of this process whose socket is connected from local_port, or -1.
int socket_from(int local_port)
{
    int found = -1;
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    while (dirent *e = readdir(fds)) {
        const int fd = std::atoi(e->d_name);
        sockaddr_in address = {};
        socklen_t length = sizeof address;
        if (fd > 2 && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == local_port) {
            found = fd;
        }
    }
    closedir(fds);
    return found;
}

// A network that is gone says nothing: both clients' sockets probe it (the terminal client's
// through the same LineSocket::open).
TEST(LineSocket, AConnectedSocketProbesASilentNetwork)
{
    int port = 0;
    const int listener = testkit::listen_loopback(port);
    ASSERT_GE(listener, 0);
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to), 0);
    LineSocket socket;
    socket.open(fd);
    EXPECT_EQ(keep_alive_of(fd), "1 20 10 4 60000");
    EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    PollLoop loop;
    int peer = -1;
    ASSERT_TRUE(loop.run_until(
        [&] { return (peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; }));
    socket.close();
    close(peer);

    // The game window's connection, once connected.
    std::string local;
    Connection::Events events;
    events.connected = [&](const std::string &address) { local = address; };
    events.line = [](const std::string &) {};
    events.failed = events.lost = [](const std::string &) {};
    Connection window(loop, events, Timeouts{5000, 5000});
    window.open("127.0.0.1", port);
    ASSERT_TRUE(loop.run_until([&] { return !local.empty(); }));
    ASSERT_TRUE(loop.run_until(
        [&] { return (peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; }));
    sockaddr_in from = {};
    socklen_t length = sizeof from;
    ASSERT_EQ(getpeername(peer, reinterpret_cast<sockaddr *>(&from), &length), 0);
    const int own = socket_from(ntohs(from.sin_port));
    ASSERT_GE(own, 0) << "the window's socket is not among this process's descriptors";
    EXPECT_EQ(keep_alive_of(own), "1 20 10 4 60000") << "the window's connection";
    window.close();
    close(peer);
    close(listener);
}

}  // namespace
}  // namespace net
