// Per-connection input lines and bounded pending output.
#include "server/conn.h"
#include "server/tables.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace starhopd {

// ---- input -----------------------------------------------------------------------------

int LineBuffer::room() const
{
    // Taking nothing while a line waits keeps the framer within kInputCapacity. Otherwise pending
    // bytes stop short of a full line, so a fill finds more than kLineSize bytes free.
    if (ended_ || failed_ || has_line())
        return 0;
    return kInputCapacity - static_cast<int>(framer_.pending());
}

int LineBuffer::fill(int fd)
{
    const int room_now = room();
    // Must come before the read: a read of zero bytes returns 0, which would pass for end of
    // input.
    if (room_now <= 0)
        return kNoLine;
    char chunk[kInputCapacity];
    const ssize_t got = read(fd, chunk, static_cast<size_t>(room_now));
    if (got > 0) {
        framer_.append(chunk, static_cast<std::size_t>(got));
        return static_cast<int>(got);
    }
    if (got == 0) {
        ended_ = true;
        return 0;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return kNoLine;
    // From here has_line() is true, so the caller goes on to take(), which gives -1 at every call
    // until clear(). An unfinished line is not handed out then, unlike at end of input.
    failed_ = true;
    return -1;
}

int LineBuffer::fill_from(std::string &source, bool ended)
{
    const int room_now = room();
    if (room_now <= 0)
        return kNoLine;
    // The hang-up counts only once source is drained, so bytes sent before it are still read, over
    // several calls if need be.
    if (source.empty()) {
        if (!ended)
            return kNoLine;
        ended_ = true;
        return 0;
    }
    const std::size_t n = std::min(source.size(), static_cast<std::size_t>(room_now));
    framer_.append(source.data(), n);
    source.erase(0, n);
    return static_cast<int>(n);
}

int LineBuffer::take(char *line, int size)
{
    std::string_view framed;
    std::string last;
    // Complete lines come first, then a failure, then whatever unterminated bytes were left at end
    // of input.
    if (!framer_.next_raw(framed)) {
        if (failed_)
            return -1;
        if (!ended_)
            return kNoLine;
        if (!framer_.rest(last))
            return 0;  // at every call from now on
        // framed only points into last, so last is declared outside this block to live until the
        // copy.
        framed = last;
    }
    // A line is at most kLineSize - 1 bytes; a smaller buffer takes what fits.
    const std::size_t room = static_cast<std::size_t>(size - 1);
    // size must be at least 1 for the terminator. With size 8 and a 12-byte line, 7 bytes are
    // copied and 7 is returned.
    const std::size_t n = framed.size() < room ? framed.size() : room;
    std::memcpy(line, framed.data(), n);
    line[n] = '\0';
    return static_cast<int>(n);
}

void LineBuffer::clear()
{
    framer_.clear();
    ended_ = false;
    failed_ = false;
}

// ---- connections -----------------------------------------------------------------------

namespace {

// Changes only together with a connection's open and doomed flags, so any_doomed() need not scan
// the slots.
int doomed_conns = 0;  // open connections marked doomed

}  // namespace

namespace {

long long steady_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long (*clock_in_use)() = steady_ms;

}  // namespace

long long now_ms() { return clock_in_use(); }

void set_clock(long long (*clock)()) { clock_in_use = clock ? clock : steady_ms; }

void open_conn(int s, int fd, int login_timeout_ms)
{
    Conn &c = slots[s].conn;
    // A slot reopened while still doomed loses its mark below, so it must leave the count first.
    if (c.open && c.doomed)
        --doomed_conns;
    c.open = true;
    c.logged_in = false;
    c.doomed = false;
    c.doom_reason = "";
    c.doom_errno = 0;
    c.login_deadline_ms = now_ms() + login_timeout_ms;
    c.in.clear();
    c.out.clear();
    static unsigned long serials = 0;
    // Starts at 1, so 0 stays the mark of a slot never opened.
    c.serial = ++serials;
    c.memory_in.clear();
    c.memory_hung_up = false;
    c.fd = fd;
    if (fd == kInMemory)
        return;
    const int flags = fcntl(fd, F_GETFL);
    // Without this flag, fill() would block the whole loop on a client that sends nothing.
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Replies come in small bursts (0060 then 0050): none may wait for the peer's delayed ACK.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void close_conn(int s)
{
    Conn &c = slots[s].conn;
    // A second close must do nothing: the descriptor number may already belong to another
    // connection.
    if (!c.open)
        return;
    if (c.fd != kInMemory)
        close(c.fd);
    // Read before the flag is reset below. doom_reason and doom_errno keep their values until the
    // slot is opened again.
    if (c.doomed)
        --doomed_conns;
    c.memory_in.clear();
    c.open = false;
    c.logged_in = false;
    c.doomed = false;
    c.in.clear();
    c.out.clear();
}

void doom_conn(int s, const char *reason)
{
    Conn &c = slots[s].conn;
    // The first reason stands, and a connection is counted once however often it is doomed.
    if (c.open && !c.doomed) {
        c.doomed = true;
        // Only the pointer is kept, so reason must outlive the connection, as a string literal
        // does.
        c.doom_reason = reason;
        ++doomed_conns;
    }
}

bool any_doomed() { return doomed_conns > 0; }

bool has_pending_output(int s) { return !slots[s].conn.out.empty(); }

namespace {

// Bytes written now, or -1 after a failed write (EAGAIN is not a failure: 0 written).
ssize_t write_some(int fd, const char *buf, std::size_t n)
{
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE that would end
    // the process.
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
    Conn &c = slots[s].conn;
    if (!c.open || c.doomed)
        return;
    if (c.fd == kInMemory) {
        // The client takes its output itself; one that has hung up makes every write fail.
        if (c.memory_hung_up && has_pending_output(s)) {
            c.doom_errno = EPIPE;
            doom_conn(s, "write failed");
        }
        return;
    }
    while (!c.out.empty()) {
        const std::string_view front = c.out.front();
        const ssize_t put = write_some(c.fd, front.data(), front.size());
        if (put < 0) {
            c.doom_errno = errno;
            doom_conn(s, "write failed");
            return;
        }
        // The socket is full; the rest stays queued for a later flush, since trying again here
        // would spin.
        if (put == 0)
            return;
        c.out.consume(static_cast<std::size_t>(put));
    }
}

bool send_bytes(int s, const char *buf, int n)
{
    if (s < 0 || s >= kTableSize)
        return false;
    Conn &c = slots[s].conn;
    if (!c.open || c.doomed)
        return false;
    if (n <= 0)
        return true;
    std::size_t done = 0;
    // With older output queued, a direct write would overtake it, so the new bytes must join the
    // queue.
    if (c.out.empty() && c.fd != kInMemory) {
        // Nothing waits: straight to the socket, and only what it does not take is queued, so
        // a client that keeps up never needs a ring at all.
        const ssize_t put = write_some(c.fd, buf, static_cast<std::size_t>(n));
        if (put < 0) {
            c.doom_errno = errno;
            doom_conn(s, "write failed");
            return false;
        }
        // If 120 of 300 bytes went out, the last 180 are queued from buf + 120.
        done = static_cast<std::size_t>(put);
        if (done == static_cast<std::size_t>(n))
            return true;
    }
    // With 60000 bytes pending, 6000 more would pass the bound of 65536, and the connection is
    // doomed.
    if (!c.out.append(buf + done, static_cast<std::size_t>(n) - done)) {
        doom_conn(s, "pending output over its bound");
        return false;
    }
    flush_conn(s);
    // The flush itself may have doomed the connection, though the bytes were queued.
    return !c.doomed;
}

int fill_conn(int s)
{
    Conn &c = slots[s].conn;
    if (!c.open)
        return kNoLine;
    if (c.fd == kInMemory)
        return c.in.fill_from(c.memory_in, c.memory_hung_up);
    return c.in.fill(c.fd);
}

void feed_conn(int s, const char *bytes, std::size_t n)
{
    Conn &c = slots[s].conn;
    // Bytes fed after the hang-up are dropped, so the end of input stays final.
    if (c.open && !c.memory_hung_up)
        c.memory_in.append(bytes, n);
}

// Closes nothing: the server learns of it when fill_from() runs dry or when flush_conn() finds
// output waiting.
void hang_up_conn(int s) { slots[s].conn.memory_hung_up = true; }

namespace {

// What an in-memory client can read now: nothing once it has hung up.
bool readable_in_memory(int s)
{
    const Conn &c = slots[s].conn;
    return c.open && c.fd == kInMemory && !c.memory_hung_up;
}

}  // namespace

std::string take_output(int s)
{
    Conn &c = slots[s].conn;
    std::string got;
    if (!readable_in_memory(s))
        return got;
    while (!c.out.empty()) {
        // Copied before consume(), because front() is a view into the ring. Each pass empties one
        // contiguous piece.
        got += c.out.front();
        c.out.consume(c.out.front().size());
    }
    return got;
}

void skip_output(int s)
{
    if (!readable_in_memory(s))
        return;
    protocol::Outbox &out = slots[s].conn.out;
    while (!out.empty())
        out.consume(out.front().size());
}

}  // namespace starhopd
