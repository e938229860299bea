// starhop-relay: the floor that starhopd's benchmark is measured against.
//
// A bare non-blocking line relay on epoll that speaks only what the load generator uses: the
// login line (answered with 0010), 1030 and 1040 to form a group, 1050 (0060 with the move text
// to the other members) and 1055 (0050 with the next seat in seat order, to every member).
// Large reads, every complete line served at once, one write per receiver, output kept per
// connection only when a receiver's socket is full. No trace, no checks of the sender, no
// finish flags: it is a yardstick, not a server. Usage: starhop-relay PORT; it ends when its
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

namespace {

constexpr int kSlots = 100;      // slots and groups 1 to 99
constexpr int kListenTag = 0;    // epoll tags: 0 the listening socket, 100 standard input
constexpr int kStdinTag = 100;

struct Connection {
    int fd = -1;
    bool logged_in = false;
    std::string in, out;
};

struct Group {
    int players = 0;
    int seat_slot[7] = {};
    bool accepted[7] = {};
};

Connection conns[kSlots];
Group groups[kSlots];
int epoll_fd = -1;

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
    if (!c.out.empty()) {
        c.out += bytes;
        return;
    }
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
    c = Connection();
}

int number(const std::string &line, size_t pos, size_t width)
{
    return pos < line.size() ? std::atoi(line.substr(pos, width).c_str()) : 0;
}

const int *seats_for(int players, int *count)
{
    static const int two[] = {1, 4}, three[] = {1, 3, 5}, four[] = {1, 2, 4, 5},
                     six[] = {1, 2, 3, 4, 5, 6};
    switch (players) {
    case 2: *count = 2; return two;
    case 3: *count = 3; return three;
    case 4: *count = 4; return four;
    case 6: *count = 6; return six;
    default: *count = 0; return nullptr;
    }
}

void reply(int slot, const char *code, const std::string &text)
{
    send_to(slot, code + text + "\n");
}

void create_group(int slot, const std::string &line)
{
    int g = 1;
    while (g < kSlots && groups[g].players != 0)
        ++g;
    if (g == kSlots)
        return;
    int count = 0;
    const int *seats = seats_for(number(line, 4, 1), &count);
    if (!seats)
        return;
    Group &group = groups[g];
    group = Group();
    group.players = count;
    char text[8];
    std::snprintf(text, sizeof text, "%3d", g);
    for (int k = 0; k < count; ++k) {
        int member = number(line, 5 + 3 * static_cast<size_t>(k), 3);
        if (member < 1 || member >= kSlots)
            continue;
        group.seat_slot[seats[k]] = member;
        if (member == slot)
            group.accepted[seats[k]] = true;
        else
            reply(member, "0030", text);
    }
}

void accept_group(int slot, const std::string &line)
{
    int g = number(line, 4, 3);
    if (g < 1 || g >= kSlots || line.size() < 11 || line[10] != '1')
        return;
    Group &group = groups[g];
    bool all = true;
    for (int p = 1; p <= 6; ++p) {
        if (group.seat_slot[p] == slot)
            group.accepted[p] = true;
        if (group.seat_slot[p] && !group.accepted[p])
            all = false;
    }
    if (!all)
        return;
    for (int p = 1; p <= 6; ++p)
        if (group.seat_slot[p]) {
            char text[16];
            std::snprintf(text, sizeof text, "%3d%d%d", g, group.players, p);
            reply(group.seat_slot[p], "0040", text);
        }
    for (int p = 1; p <= 6; ++p)
        if (group.seat_slot[p])
            reply(group.seat_slot[p], "0050", "1");
}

void relay_move(int slot, const std::string &line)
{
    int g = number(line, 4, 3);
    if (g < 1 || g >= kSlots)
        return;
    std::string out = "0060" + (line.size() > 7 ? line.substr(7) : std::string()) + "\n";
    for (int p = 1; p <= 6; ++p) {
        int member = groups[g].seat_slot[p];
        if (member && member != slot)
            send_to(member, out);
    }
}

void pass_turn(const std::string &line)
{
    int g = number(line, 4, 3);
    int seat = number(line, 7, 1);
    if (g < 1 || g >= kSlots || seat < 1 || seat > 6)
        return;
    const Group &group = groups[g];
    int next = seat;
    for (int step = 0; step < 6; ++step) {
        next = next % 6 + 1;
        if (group.seat_slot[next])
            break;
    }
    std::string out = "0050" + std::to_string(next) + "\n";
    for (int p = 1; p <= 6; ++p)
        if (group.seat_slot[p])
            send_to(group.seat_slot[p], out);
}

void log_in(int slot)
{
    conns[slot].logged_in = true;
    int users = 0;
    for (int s = 1; s < kSlots; ++s)
        users += conns[s].fd >= 0;
    char text[16];
    std::snprintf(text, sizeof text, "%03d%3d", users, slot);
    reply(slot, "0010", text);
}

// line keeps its newline.
void serve(int slot, const std::string &line)
{
    if (!conns[slot].logged_in) {
        log_in(slot);
        return;
    }
    switch (number(line, 0, 4)) {
    case 1030: create_group(slot, line); break;
    case 1040: accept_group(slot, line); break;
    case 1050: relay_move(slot, line); break;
    case 1055: pass_turn(line); break;
    default: break;
    }
}

void read_from(int slot)
{
    char buf[65536];
    for (;;) {
        ssize_t n = recv(conns[slot].fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            drop(slot);
            return;
        }
        if (n < 0)
            break;
        conns[slot].in.append(buf, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buf)
            break;
    }
    std::string &in = conns[slot].in;
    size_t start = 0, nl;
    while ((nl = in.find('\n', start)) != std::string::npos) {
        serve(slot, in.substr(start, nl + 1 - start));
        start = nl + 1;
        if (conns[slot].fd < 0)
            return;
    }
    in.erase(0, start);
}

void flush(int slot)
{
    Connection &c = conns[slot];
    ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n > 0)
        c.out.erase(0, static_cast<size_t>(n));
    if (c.out.empty())
        watch(slot, false);
}

void take_connection(int listen_fd)
{
    int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    int slot = 1;
    while (slot < kSlots && conns[slot].fd >= 0)
        ++slot;
    if (slot == kSlots) {
        close(fd);
        return;
    }
    int one = 1;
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

    epoll_event ready[128];
    for (;;) {
        int n = epoll_wait(epoll_fd, ready, 128, -1);
        if (n < 0 && errno != EINTR)
            return 1;
        for (int i = 0; i < n; ++i) {
            uint32_t tag = ready[i].data.u32;
            if (tag == kStdinTag) {
                char buf[4096];
                if (read(0, buf, sizeof buf) <= 0)
                    return 0;
            } else if (tag == kListenTag) {
                take_connection(listen_fd);
            } else {
                int slot = static_cast<int>(tag);
                if (conns[slot].fd >= 0 && (ready[i].events & EPOLLOUT))
                    flush(slot);
                if (conns[slot].fd >= 0 && (ready[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                    read_from(slot);
            }
        }
    }
}
