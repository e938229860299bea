// Test clients over loopback TCP.
#include "testkit/line_client.h"

#include "testkit/clock.h"
#include "testkit/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace testkit {

// Drives one end of a loopback connection without blocking in the socket calls: waiting is done in
// poll(), bounded by a timeout or a Deadline. Received bytes go from fill() into the framer in_,
// and the reading calls take lines or raw bytes out of it, calling wait_readable() while it holds
// too little. ended_ records that the peer finished or the connection failed, while fd_ stays open
// until close_now(); what was buffered before the end can still be read. LineListener accepts
// connections and hands their descriptors to a LineClient, which then owns them.
LineClient::~LineClient() { close_now(); }

// The members have their defaults by now, so the assignment finds no socket of its own to close.
LineClient::LineClient(LineClient &&other) noexcept { *this = std::move(other); }

LineClient &LineClient::operator=(LineClient &&other) noexcept
{
    if (this != &other) {
        close_now();
        fd_ = other.fd_;
        ended_ = other.ended_;
        in_ = std::move(other.in_);
        // Ownership has moved; otherwise both destructors would close the same descriptor.
        other.fd_ = -1;
        other.ended_ = false;
        other.in_.clear();
    }
    return *this;
}

bool LineClient::connect_start(int port, int receive_buffer)
{
    close_now();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    // Has to precede connect(), because the window scaling is settled in the handshake.
    if (receive_buffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    const int one = 1;
    // Without this, Nagle's algorithm could hold back a small line until an earlier one is
    // acknowledged, and latencies would be wrong.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // EINPROGRESS is the usual answer of a non-blocking socket: the handshake goes on, and
    // connected() tells how it ended.
    if (connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 || errno == EINPROGRESS)
        return true;
    close_now();
    return false;
}

void LineClient::adopt(int fd)
{
    close_now();
    fd_ = fd;
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int LineClient::connected()
{
    if (fd_ < 0)
        return -1;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1)
        return 0;
    // A socket becomes writable when the attempt fails as well as when it succeeds; SO_ERROR tells
    // the two apart.
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    return err == 0 ? 1 : -1;
}

int LineClient::local_port() const
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

bool LineClient::connect_to(int port, int timeout_ms, int receive_buffer)
{
    const Deadline deadline(timeout_ms);
    while (!deadline.passed()) {
        if (connect_start(port, receive_buffer)) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, deadline.left_ms()) == 1 && connected() == 1)
                return true;
        }
        // Each try needs a new socket, and the pause keeps a port that refuses at once from being
        // hammered until the deadline.
        close_now();
        sleep_ms(10);
    }
    return false;
}

bool LineClient::send(const std::string &bytes, int timeout_ms)
{
    size_t done = 0;
    const Deadline deadline(timeout_ms);
    // A partial send moves done forward and the loop goes on from there. Empty input succeeds
    // without touching the socket.
    while (done < bytes.size() && fd_ >= 0) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        // Checked after an attempt, so a timeout of 0 still sends what fits at once.
        if (deadline.passed())
            return false;
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, deadline.left_ms());
    }
    return done == bytes.size();
}

long LineClient::fill()
{
    if (fd_ < 0 || ended_)
        return 0;
    char buf[65536];
    long total = 0;
    for (;;) {
        const ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            in_.append(buf, static_cast<size_t>(n));
            total += n;
            // A short read means the socket was most likely drained, which saves a further recv();
            // an end behind it shows up in the next call.
            if (static_cast<size_t>(n) < sizeof buf)
                return total;
            continue;
        }
        if (n == 0) {
            ended_ = true;
            return total;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return total > 0 ? total : -1;
        ended_ = true;
        // Bytes read before the failure are reported first; as ended_ is set, the next call
        // returns 0, not -2.
        return total > 0 ? total : -2;
    }
}

bool LineClient::take_line(std::string &line) { return in_.next(line); }

bool LineClient::wait_readable(int timeout_ms)
{
    if (fd_ < 0 || ended_)
        return false;
    // Tried before any waiting, so bytes already there count even with a timeout of 0.
    const long got = fill();
    if (got > 0)
        return true;
    if (got == 0 || got == -2 || timeout_ms <= 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0)
        return false;
    return fill() > 0;
}

LineClient::Got LineClient::read_line(std::string &line, int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    // Buffered lines come first, so those received before the peer's end are still delivered
    // before Got::closed. Part of a line makes wait_readable() true and the loop goes round with
    // the time that is left.
    for (;;) {
        if (take_line(line))
            return Got::line;
        if (!wait_readable(deadline.left_ms())) {
            if (take_line(line))
                return Got::line;
            if (fd_ < 0 || ended_)
                return Got::closed;
            if (deadline.passed())
                return Got::timeout;
        }
    }
}

bool LineClient::expect(const std::string &want, int timeout_ms, std::string *got)
{
    std::string line;
    const Got result = read_line(line, timeout_ms);
    // The texts in brackets are for a failure message; the result below depends on Got::line too,
    // so they cannot pass for a received line.
    if (got)
        *got = result == Got::line     ? line
               : result == Got::closed ? std::string("<connection ended>")
                                       : "<nothing within " + std::to_string(timeout_ms) + " ms>";
    return result == Got::line && line == want;
}

bool LineClient::wait_closed(int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    for (;;) {
        in_.clear();  // what came before the end does not matter
        if (fd_ < 0 || ended_)
            return true;
        // A reset sets ended_ as well and counts as closed; the deadline matters just while the
        // connection is still up.
        if (!wait_readable(deadline.left_ms()) && !ended_ && deadline.passed())
            return false;
    }
}

std::string LineClient::next_line(int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    while (!in_.has_line() && wait_readable(deadline.left_ms())) {
    }
    std::string_view line;
    if (in_.next_raw(line))
        return std::string(line);
    // No whole line came in time, so the caller gets the fragment, without a newline to mark it as
    // such.
    return in_.take_bytes(std::string::npos);
}

std::string LineClient::read_bytes(size_t n, int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    while (in_.pending() < n && wait_readable(deadline.left_ms())) {
    }
    return in_.take_bytes(n);
}

std::string LineClient::read_for(int ms)
{
    const Deadline deadline(ms);
    // A false from wait_readable() may be a mere time-out, so the loop is left early only when
    // nothing more can come.
    while (!deadline.passed())
        if (!wait_readable(deadline.left_ms()) && (fd_ < 0 || ended_))
            break;
    return in_.take_bytes(std::string::npos);
}

void LineClient::close_now()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    ended_ = false;
    in_.clear();
}

void LineClient::reset()
{
    if (fd_ >= 0) {
        // Lingering on with a time of 0 makes close() drop unsent data and send a reset instead of
        // an orderly end, so it must be set before close_now().
        const linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close_now();
}

// ---- LineListener -----------------------------------------------------------------------

LineListener::~LineListener()
{
    if (fd_ >= 0)
        close(fd_);
}

bool LineListener::listen(int receive_buffer)
{
    fd_ = listen_loopback(port_, 8, receive_buffer);
    // Non-blocking: a connection reset between poll and accept must not hang the test.
    return fd_ >= 0 && fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK) == 0;
}

bool LineListener::accept(LineClient &client, int timeout_ms)
{
    pollfd p{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&p, 1, timeout_ms) != 1)
        return false;
    // Fails if the connection vanished after poll(). The new socket is still blocking here;
    // adopt() changes that.
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    client.adopt(fd);
    return true;
}

}  // namespace testkit
