// starhop-relay: the floor that starhopd's benchmark is measured against.
//
// A bare non-blocking line relay on epoll that speaks only what the load generator uses: the
// login line (answered with 0010), 1030 and 1040 to form a group (0030 to the invited, 0040 and
// 0050 once all have accepted), 1050 (0060 with the move text to the other members) and 1055
// (0050 with the next seat in seat order, to every member). Lines are framed, fields read and
// replies formed by protocol/, as the server's are. Large reads, every complete line served at
// once, one write per receiver, output kept per connection only when a receiver's socket is
// full. No trace, no checks of the sender, no finish flags: it is a yardstick, not a server. Usage: starhop-relay PORT; it ends when its
// standard input ends. Start reading at main().
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/framer.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "rules/rules.h"

namespace {

using namespace protocol;

constexpr int kSlots = kMaxSlot + 1;  // slots and groups 1 to 99
// A connection's tag is its slot number, 1 to 99, so 0 and 100 lie just outside that range and
// cannot be mistaken for one.
constexpr int kListenTag = 0;    // epoll tags: 0 the listening socket, 100 standard input
constexpr int kStdinTag = 100;

// A slot is free while fd is negative. out holds bytes the socket would not take yet, and EPOLLOUT
// is watched only while it has some.
struct Connection {
    int fd = -1;
    bool logged_in = false;
    LoginLine login{};
    Framer in{LongLines::kCut, kMaxLineBytes};
    std::string out;
};

// players is 0 in a free group. The arrays are indexed by seat from 1, and a seat_slot of 0 means
// that nobody sits there.
struct Group {
    int players = 0;
    int seat_slot[rules::kSeats + 1] = {};
    bool accepted[rules::kSeats + 1] = {};
    int empty[rules::kSeats + 1] = {};  // seats nobody takes, passed in the turn order
};

Connection conns[kSlots];
Group groups[kSlots];
int epoll_fd = -1;

// EPOLL_CTL_MOD replaces the whole mask, so EPOLLIN has to be named again each time. EPOLLOUT is
// asked for only when needed, since a socket with room would otherwise wake the loop without end.
void watch(int slot, bool want_out)
{
    epoll_event ev{};
    ev.events = EPOLLIN | (want_out ? EPOLLOUT : 0u);
    ev.data.u32 = static_cast<uint32_t>(slot);
    epoll_ctl(epoll_fd, EPOLL_CTL_MOD, conns[slot].fd, &ev);
}

void send_to(int slot, const std::string &bytes)
{
    Connection &c = conns[slot];
    if (c.fd < 0)
        return;
    // New bytes must queue behind those already waiting, or they would overtake them and break up
    // a line.
    if (!c.out.empty()) {
        c.out += bytes;
        return;
    }
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process. An error counts as nothing sent: of 30 bytes with 10 taken the last 20 are
    // kept, and on an error all 30.
    ssize_t n = send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0)
        n = 0;
    if (static_cast<size_t>(n) < bytes.size()) {
        c.out.assign(bytes, static_cast<size_t>(n), std::string::npos);
        watch(slot, true);
    }
}

void drop(int slot)
{
    Connection &c = conns[slot];
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, c.fd, nullptr);
    close(c.fd);
    // Assigning a fresh Connection also clears the half-read line, the login and the unsent
    // output, so the next client in this slot inherits none of them. The fd of -1 marks the slot
    // free.
    c = Connection();
}

void reply(int slot, Code code, const char *text)
{
    send_to(slot, code_text(code) + std::string(text) + "\n");
}

bool is_group(int g) { return g >= 1 && g < kSlots; }

void create_group(int slot, const char *line, int n)
{
    int g = 1;
    while (g < kSlots && groups[g].players != 0)
        ++g;
    if (g == kSlots)
        return;
    int seats[rules::kSeats];
    const int count = rules::seats_in_play(request_player_count(line, n), seats);
    if (count == 0)
        return;
    Group &group = groups[g];
    group = Group();
    group.players = count;
    char list[kLineSize] = "";
    // The k-th slot listed belongs to the k-th seat in play, so with seats 1 and 4 the second slot
    // gets seat 4. A number outside 1 to 99 leaves its seat empty, and pass_turn then skips it.
    for (int k = 0; k < count; ++k) {
        const int member = request_listed_slot(line, n, k);
        if (member < 1 || member >= kSlots) {
            group.empty[seats[k]] = 1;
            continue;
        }
        group.seat_slot[seats[k]] = member;
        // The creator counts as having accepted, so the group waits only for the others.
        group.accepted[seats[k]] = member == slot;
        append_0030_entry(list, member, conns[member].login.name, conns[member].login.host);
    }
    // Invitations go out after the loop because the text carries the complete list of members.
    char text[kLineSize];
    format_0030(text, g, list);
    for (int p = 1; p <= rules::kSeats; ++p)
        if (group.seat_slot[p] != 0 && group.seat_slot[p] != slot)
            reply(group.seat_slot[p], kInvitation, text);
}

void accept_group(int slot, const char *line, int n)
{
    const int g = request_round(line, n);
    // Declining changes nothing here: the seat stays unaccepted, so the group does not start.
    if (!is_group(g) || !request_accepts(line, n))
        return;
    Group &group = groups[g];
    // One pass both marks the sender and checks everybody. A seat is marked before it is tested,
    // so the last member to accept finds all true in the same call.
    bool all = true;
    for (int p = 1; p <= rules::kSeats; ++p) {
        if (group.seat_slot[p] == slot)
            group.accepted[p] = true;
        if (group.seat_slot[p] && !group.accepted[p])
            all = false;
    }
    if (!all)
        return;
    char text[kLineSize];
    // Every member gets the round start before anyone gets the first turn. The text names the
    // receiver's own seat, so it is formatted anew for each.
    for (int p = 1; p <= rules::kSeats; ++p)
        if (group.seat_slot[p]) {
            format_0040(text, g, group.players, p);
            reply(group.seat_slot[p], kRoundStart, text);
        }
    format_0050(text, 1);
    for (int p = 1; p <= rules::kSeats; ++p)
        if (group.seat_slot[p])
            reply(group.seat_slot[p], kTurn, text);
}

void relay_move(int slot, const char *line, int n)
{
    const int g = request_round(line, n);
    if (!is_group(g))
        return;
    const char *moved = nullptr;
    const int length = request_move_text(line, n, &moved);
    char text[kLineSize];
    format_0060(text, moved, length);
    // Built once and sent unchanged to each receiver, which keeps the cost per member down to the
    // send.
    const std::string out = code_text(kMoveRelayed) + std::string(text) + "\n";
    for (int p = 1; p <= rules::kSeats; ++p) {
        int member = groups[g].seat_slot[p];
        if (member && member != slot)
            send_to(member, out);
    }
}

void pass_turn(const char *line, int n)
{
    // The seat comes from the line and not from the sender's slot, and the result digit is not
    // read. Passing group.empty makes the turn order step over seats nobody took.
    const int g = request_round(line, n);
    const int seat = request_seat(line, n);
    if (!is_group(g) || seat < 1 || seat > rules::kSeats)
        return;
    const Group &group = groups[g];
    char text[kLineSize];
    format_0050(text, rules::next_player_no(group.players, seat, group.empty));
    const std::string out = code_text(kTurn) + std::string(text) + "\n";
    for (int p = 1; p <= rules::kSeats; ++p)
        if (group.seat_slot[p])
            send_to(group.seat_slot[p], out);
}

void log_in(int slot, const char *line, int n)
{
    conns[slot].logged_in = true;
    parse_login(line, n, &conns[slot].login);
    // Counts open connections, logged in or not; the new one is included because take_connection
    // has already set its fd.
    int users = 0;
    for (int s = 1; s < kSlots; ++s)
        users += conns[s].fd >= 0;
    char text[kLineSize];
    format_0010(text, users, slot);
    reply(slot, kUserCount, text);
}

// line keeps its newline.
void serve(int slot, std::string_view framed)
{
    const char *line = framed.data();
    const int n = static_cast<int>(framed.size());
    // The first line of a connection is taken as the login whatever it contains; codes are looked
    // at only from the second line on.
    if (!conns[slot].logged_in) {
        log_in(slot, line, n);
        return;
    }
    switch (field_decimal(line, n, 0, 4)) {
    case kCreateRound: create_group(slot, line, n); break;
    case kAnswer: accept_group(slot, line, n); break;
    case kMove: relay_move(slot, line, n); break;
    case kTurnResult: pass_turn(line, n); break;
    default: break;
    }
}

void read_from(int slot)
{
    char buf[65536];
    for (;;) {
        ssize_t n = recv(conns[slot].fd, buf, sizeof buf, 0);
        // A return of 0 is the peer's orderly close. EAGAIN and EINTR only end the reading for
        // now, and any other error drops the connection along with lines not yet served.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            drop(slot);
            return;
        }
        if (n < 0)
            break;
        conns[slot].in.append(buf, static_cast<size_t>(n));
        // A read that does not fill the buffer has most likely emptied the socket, so the extra
        // recv that would return EAGAIN is saved. If more arrives, level-triggered epoll reports
        // it again.
        if (static_cast<size_t>(n) < sizeof buf)
            break;
    }
    std::string_view line;
    while (conns[slot].fd >= 0 && conns[slot].in.next_raw(line))
        serve(slot, line);
}

void flush(int slot)
{
    Connection &c = conns[slot];
    // Sends once per event. On an error nothing is erased and the bytes wait for the next event;
    // once out is empty EPOLLOUT is switched off again.
    ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n > 0)
        c.out.erase(0, static_cast<size_t>(n));
    if (c.out.empty())
        watch(slot, false);
}

void take_connection(int listen_fd)
{
    // Takes one connection per event; while others are waiting, the listening socket is reported
    // again on the next round.
    int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    int slot = 1;
    while (slot < kSlots && conns[slot].fd >= 0)
        ++slot;
    // With all 99 slots in use the client is closed at once, without a reply.
    if (slot == kSlots) {
        close(fd);
        return;
    }
    int one = 1;
    // Without TCP_NODELAY the kernel could hold back short lines to join them, which would add
    // delay to the figures.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    conns[slot].fd = fd;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<uint32_t>(slot);
    epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev);
}

int open_listener(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    // Lets a restarted relay bind its port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 100) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s port\n", argv[0]);
        return 1;
    }
    int listen_fd = open_listener(std::atoi(argv[1]));
    if (listen_fd < 0) {
        std::perror("starhop-relay: listen");
        return 1;
    }
    epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = kListenTag;
    epoll_ctl(epoll_fd, EPOLL_CTL_ADD, listen_fd, &ev);
    ev.data.u32 = kStdinTag;
    epoll_ctl(epoll_fd, EPOLL_CTL_ADD, 0, &ev);

    // Room for every descriptor at once: 99 connections, the listener and standard input make 101.
    epoll_event ready[128];
    for (;;) {
        int n = epoll_wait(epoll_fd, ready, 128, -1);
        // After an interrupted wait n is -1, so the loop below does nothing and the wait starts
        // again.
        if (n < 0 && errno != EINTR)
            return 1;
        for (int i = 0; i < n; ++i) {
            uint32_t tag = ready[i].data.u32;
            if (tag == kStdinTag) {
                char buf[4096];
                // Input is read and thrown away; only its end or an error stops the relay, so a
                // parent process can end it by closing the pipe.
                if (read(0, buf, sizeof buf) <= 0)
                    return 0;
            } else if (tag == kListenTag) {
                take_connection(listen_fd);
            } else {
                int slot = static_cast<int>(tag);
                // Waiting output goes first, ahead of replies to lines about to be read. Hang-ups
                // and errors are sent to read_from as well, where recv reports them and the slot
                // is freed.
                if (conns[slot].fd >= 0 && (ready[i].events & EPOLLOUT))
                    flush(slot);
                if (conns[slot].fd >= 0 && (ready[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                    read_from(slot);
            }
        }
    }
}
