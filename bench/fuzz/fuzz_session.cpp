// libFuzzer target: the whole request path of starhopd in-process, from login lines to every
// handler, for six fake clients on socketpairs, with the tables' invariants checked after every
// record of the input.
//
// The input is a list of records, each up to a newline. The first byte of a record says what
// happens; the rest is what a client sends:
//   '0'..'5'  client k sends the rest and a newline (a line)
//   'a'..'f'  client k sends the rest with no newline (half a line)
//   'A'..'F'  client k hangs up (its next record connects it again, into the lowest free slot)
//   'n'..'s'  client k stops reading (or starts again): its output piles up to the bound
//   other     client (byte % 6) sends the rest and a newline
// After each record the server runs passes (one line per client per pass, in slot order, as the
// main loop does) until no complete line is waiting, then the invariants are checked.
#include "conn.h"
#include "server.h"
#include "session.h"
#include "tables.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kClients = 6;

struct FakeClient {
    int fd = -1;         // our end
    int server_fd = -1;  // the server's end, newsockfd of the slot while it lasts
    int slot = 0;
    bool reading = true;
};

FakeClient clients[kClients];

[[noreturn]] void broken(const char *what, int a, int b)
{
    std::fprintf(stderr, "invariant broken: %s (%d, %d)\n", what, a, b);
    std::abort();
}

void check_tables()
{
    if (alive[0] != kFree || conns[0].open)
        broken("slot 0 is in use", alive[0], conns[0].open);
    for (int s = 0; s < kTableSize; ++s)
        if (alive[s] < kReady || alive[s] > kMaxIndex)
            broken("alive out of range", s, alive[s]);
    for (int r = 0; r < kTableSize; ++r) {
        int count = no_of_player_each_round[r];
        if (count < 0 || count > 9)
            broken("player count out of range", r, count);
        if (next[r] < 0 || next[r] > kSeats)
            broken("next out of range", r, next[r]);
        if (player_no_each_round[r][0] != 0)
            broken("seat 0 holds a slot", r, player_no_each_round[r][0]);
        for (int p = 1; p <= kSeats; ++p) {
            int c = player_no_each_round[r][p];
            if (c < 0 || c > kMaxIndex)
                broken("seat entry is neither 0 nor a slot", r * 10 + p, c);
            if (status_accept[r][p] > 1)
                broken("acceptance flag out of range", r * 10 + p, status_accept[r][p]);
            if (win[r][p] < 0 || win[r][p] > 9)
                broken("finish flag out of range", r * 10 + p, win[r][p]);
            if (c == 0)
                continue;
            if (r == 0)
                broken("round 0 seats a slot", p, c);
            if (count == 0)
                broken("a free round number seats a slot", r * 10 + p, c);
            if (win[r][p] != 1 && alive[c] == kFree)
                broken("a round seats a free slot as playing", r * 10 + p, c);
        }
    }
}

// What the listening socket does for a newcomer: the lowest slot nobody holds.
void connect_client(FakeClient &fc)
{
    int s = 1;
    while (s <= kMaxIndex && (alive[s] != kFree || conns[s].open))
        ++s;
    int pair[2];
    if (s > kMaxIndex || socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    // Small socket buffers, so that a client that stops reading soon meets the output bound.
    int small = 4096;
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    open_conn(s, pair[1]);
    fc.fd = pair[0];
    fc.server_fd = pair[1];
    fc.slot = s;
    fc.reading = true;
}

void hang_up(FakeClient &fc)
{
    if (fc.fd >= 0)
        close(fc.fd);
    fc.fd = -1;
}

void drain(FakeClient &fc)
{
    char buf[65536];
    while (fc.fd >= 0 && fc.reading && read(fc.fd, buf, sizeof buf) > 0) {
    }
}

// One slot's turn in a pass, as the main loop serves it; false ends the pass.
bool serve(int s, char *line)
{
    Conn &c = conns[s];
    if (!c.open || c.doomed || !c.in.has_line())
        return true;
    const int n = c.in.take(line, kLineSize);
    if (!c.logged_in) {
        login(s, line, n);
        if (n <= 0)
            close_conn(s);
        settle_doomed();
        return true;
    }
    if (n <= 0) {
        depart(s);
        close_conn(s);
        settle_doomed();
        return false;
    }
    dispatch(s, line, n);
    settle_doomed();
    return true;
}

void run_passes()
{
    char line[kLineSize];
    for (int pass = 0; pass < 64; ++pass) {
        bool waiting = false;
        for (int s = 1; s <= kMaxIndex; ++s)
            if (conns[s].open) {
                flush_conn(s);
                conns[s].in.fill(newsockfd[s]);
            }
        settle_doomed();
        for (int s = 1; s <= kMaxIndex; ++s)
            if (!serve(s, line))
                break;
        for (FakeClient &fc : clients)
            drain(fc);
        for (int s = 1; s <= kMaxIndex; ++s)
            waiting = waiting || (conns[s].open && conns[s].in.has_line());
        check_tables();
        if (!waiting)
            return;
    }
}

void start_over()
{
    for (int s = 0; s < kTableSize; ++s)
        if (conns[s].open)
            close_conn(s);
    for (FakeClient &fc : clients)
        hang_up(fc);
    init();
}

// True when the server has closed this client's connection (dropped, timed out, refused).
bool dropped(const FakeClient &fc)
{
    return fc.fd >= 0 && (!conns[fc.slot].open || newsockfd[fc.slot] != fc.server_fd);
}

void send_record(FakeClient &fc, const uint8_t *text, size_t n, bool newline)
{
    if (dropped(fc))
        hang_up(fc);
    if (fc.fd < 0)
        connect_client(fc);
    if (fc.fd < 0)
        return;
    // A socketpair holds far more than one record; a short write only means a lost tail.
    if (n > 0 && send(fc.fd, text, n, MSG_NOSIGNAL) < 0)
        return;
    if (newline)
        send(fc.fd, "\n", 1, MSG_NOSIGNAL);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::signal(SIGPIPE, SIG_IGN);  // as the server does at start-up
    // The trace is the server's standard output: away with it, unless asked for (to replay a
    // crash with STARHOP_FUZZ_TRACE=1).
    if (std::getenv("STARHOP_FUZZ_TRACE"))
        return 0;
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start_over();
    size_t at = 0;
    while (at < size) {
        const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data + at, '\n', size - at));
        size_t stop = end ? static_cast<size_t>(end - data) : size;
        uint8_t ctl = data[at];
        const uint8_t *text = data + at + 1;
        size_t n = stop > at ? stop - at - 1 : 0;
        if (ctl >= '0' && ctl < '0' + kClients)
            send_record(clients[ctl - '0'], text, n, true);
        else if (ctl >= 'a' && ctl < 'a' + kClients)
            send_record(clients[ctl - 'a'], text, n, false);
        else if (ctl >= 'A' && ctl < 'A' + kClients)
            hang_up(clients[ctl - 'A']);
        else if (ctl >= 'n' && ctl < 'n' + kClients)
            clients[ctl - 'n'].reading = !clients[ctl - 'n'].reading;
        else
            send_record(clients[ctl % kClients], text, n, true);
        run_passes();
        at = stop + 1;
    }
    start_over();
    std::fflush(stdout);  // libFuzzer leaves without flushing it
    return 0;
}
