// libFuzzer target: the whole request path of starhopd in-process, from accepting a connection
// and its login line to every handler and departure, for six fake clients, with the tables'
// invariants checked after every record of the input. The server's own accept_new_client and
// serve_slot do the work; the listening socket is a local (AF_UNIX) one, so no port is needed.
//
// The input is a list of records, each up to a newline. The first byte of a record says what
// happens; the rest is what a client sends:
//   '0'..'5'  client k sends the rest and a newline (a line)
//   'a'..'f'  client k sends the rest with no newline (half a line)
//   'A'..'F'  client k hangs up (its next record connects it again, into the slot the server picks)
//   'n'..'s'  client k stops reading (or starts again): its output piles up to the bound
//   other     client (byte % 6) sends the rest and a newline
// After each record the server runs passes (one line per client per pass, in slot order, as the
// main loop does) until no complete line is waiting, then the invariants are checked.
#include "server/conn.h"
#include "server/server.h"
#include "server/session.h"
#include "server/tables.h"

#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace starhopd;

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
    for (int s = 0; s < kTableSize; ++s) {
        const Conn &c = conns[s];
        if (alive[s] < kReady || alive[s] > kMaxIndex)
            broken("alive out of range", s, alive[s]);
        // A taken slot has its connection; a freed one has closed it (or still awaits a login).
        if (alive[s] != kFree && !(c.open && c.logged_in))
            broken("a taken slot has no logged-in connection", s, alive[s]);
        if (c.open && c.logged_in && alive[s] == kFree)
            broken("a free slot keeps its connection open", s, newsockfd[s]);
        if (c.doomed)
            broken("a doomed connection outlived the safe point", s, newsockfd[s]);
        if (c.out.size() - c.out_sent > kMaxPendingOutput)
            broken("pending output over its bound", s, static_cast<int>(c.out.size()));
    }
    for (int r = 0; r < kTableSize; ++r) {
        int count = no_of_player_each_round[r];
        if (count < 0 || count > 9)
            broken("player count out of range", r, count);
        if (next[r] < 0 || next[r] > rules::kSeats)
            broken("next out of range", r, next[r]);
        if (player_no_each_round[r][0] != 0)
            broken("seat 0 holds a slot", r, player_no_each_round[r][0]);
        for (int p = 1; p <= rules::kSeats; ++p) {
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

sockaddr_un listen_addr;

// A local listening socket in the abstract namespace stands in for the server's TCP one.
void open_listener()
{
    listen_addr = sockaddr_un{};
    listen_addr.sun_family = AF_UNIX;
    std::snprintf(listen_addr.sun_path + 1, sizeof listen_addr.sun_path - 1, "starhop-fuzz-%d",
                  static_cast<int>(getpid()));
    sockfd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sockfd < 0 ||
        bind(sockfd, reinterpret_cast<sockaddr *>(&listen_addr), sizeof listen_addr) != 0 ||
        listen(sockfd, 100) != 0)
        broken("no listening socket", sockfd, errno);
}

// Connects and lets the server accept; the slot is the one that opened.
void connect_client(FakeClient &fc)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Small buffers, so that a client that stops reading soon meets the output bound.
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    if (connect(fd, reinterpret_cast<sockaddr *>(&listen_addr), sizeof listen_addr) != 0) {
        close(fd);
        return;
    }
    bool was_open[kTableSize];
    for (int s = 0; s < kTableSize; ++s)
        was_open[s] = conns[s].open;
    accept_new_client(false);
    fc.fd = fd;
    fc.slot = 0;
    fc.reading = true;
    for (int s = 1; s <= kMaxIndex; ++s)
        if (conns[s].open && !was_open[s]) {
            fc.slot = s;
            fc.server_fd = newsockfd[s];
            setsockopt(newsockfd[s], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        }
    if (fc.slot == 0)  // refused: the server has closed its end
        fc.server_fd = -1;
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
            if (!serve_slot(s, line))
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
    return fc.fd >= 0 &&
           (fc.slot == 0 || !conns[fc.slot].open || newsockfd[fc.slot] != fc.server_fd);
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
    open_listener();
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
