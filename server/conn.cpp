// Per-connection input lines and bounded pending output.
#include "server/conn.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

Conn conns[kTableSize];

// ---- input -----------------------------------------------------------------------------

int LineBuffer::complete_length() const
{
    const int limit = used_ < kLineSize - 1 ? used_ : kLineSize - 1;
    const void *newline = std::memchr(data_, '\n', static_cast<size_t>(limit));
    if (newline != nullptr)
        return static_cast<int>(static_cast<const char *>(newline) - data_) + 1;
    if (used_ >= kLineSize - 1)
        return kLineSize - 1;
    if (failed_)
        return -1;
    if (ended_)
        return used_;  // the last piece, or 0 when nothing is left
    return kNoLine;
}

int LineBuffer::fill(int fd)
{
    if (ended_ || failed_ || has_line() || used_ >= kInputCapacity)
        return kNoLine;
    const ssize_t got = read(fd, data_ + used_, static_cast<size_t>(kInputCapacity - used_));
    if (got > 0) {
        used_ += static_cast<int>(got);
        return static_cast<int>(got);
    }
    if (got == 0) {
        ended_ = true;
        return 0;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return kNoLine;
    failed_ = true;
    return -1;
}

int LineBuffer::take(char *line, int size)
{
    int n = complete_length();
    if (n <= 0)
        return n;
    if (n > size - 1)
        n = size - 1;
    std::memcpy(line, data_, static_cast<size_t>(n));
    line[n] = '\0';
    used_ -= n;
    std::memmove(data_, data_ + n, static_cast<size_t>(used_));
    return n;
}

void LineBuffer::clear()
{
    used_ = 0;
    ended_ = false;
    failed_ = false;
}

// ---- connections -----------------------------------------------------------------------

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void open_conn(int s, int fd)
{
    Conn &c = conns[s];
    c.open = true;
    c.logged_in = false;
    c.doomed = false;
    c.doom_reason = "";
    c.doom_errno = 0;
    c.login_deadline_ms = now_ms() + kLoginTimeoutMs;
    c.in.clear();
    c.out.clear();
    c.out_sent = 0;
    newsockfd[s] = fd;
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Replies come in small bursts (0060 then 0050): none may wait for the peer's delayed ACK.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void close_conn(int s)
{
    Conn &c = conns[s];
    if (!c.open)
        return;
    close(newsockfd[s]);
    c.open = false;
    c.logged_in = false;
    c.doomed = false;
    c.in.clear();
    c.out.clear();
    c.out_sent = 0;
}

void doom_conn(int s, const char *reason)
{
    if (conns[s].open && !conns[s].doomed) {
        conns[s].doomed = true;
        conns[s].doom_reason = reason;
    }
}

bool has_pending_output(int s) { return conns[s].out_sent < conns[s].out.size(); }

namespace {

// Bytes written now, or -1 after a failed write (EAGAIN is not a failure: 0 written).
ssize_t write_some(int fd, const char *buf, std::size_t n)
{
    const ssize_t put = send(fd, buf, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put >= 0)
        return put;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    return -1;
}

}  // namespace

void flush_conn(int s)
{
    Conn &c = conns[s];
    if (!c.open || c.doomed)
        return;
    while (has_pending_output(s)) {
        const ssize_t put = write_some(newsockfd[s], c.out.data() + c.out_sent, c.out.size() - c.out_sent);
        if (put < 0) {
            c.doom_errno = errno;
            doom_conn(s, "write failed");
            return;
        }
        if (put == 0)
            return;
        c.out_sent += static_cast<std::size_t>(put);
    }
    c.out.clear();
    c.out_sent = 0;
}

bool send_bytes(int s, const char *buf, int n)
{
    if (s < 0 || s >= kTableSize)
        return false;
    Conn &c = conns[s];
    if (!c.open || c.doomed)
        return false;
    if (n <= 0)
        return true;
    if (c.out.size() - c.out_sent + static_cast<std::size_t>(n) > kMaxPendingOutput) {
        doom_conn(s, "pending output over its bound");
        return false;
    }
    c.out.append(buf, static_cast<std::size_t>(n));
    flush_conn(s);
    return !c.doomed;
}

int send_reply(int s, const char *code, const char *text)
{
    char line[kLineSize];
    const int n = compose_reply(line, code, text);
    std::printf("write to client: %s\n", line);
    if (send_bytes(s, line, n))
        return 1;
    std::printf("error on write to client");
    return 0;
}
