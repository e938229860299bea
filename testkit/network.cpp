// Free ports, loopback listeners and the listening check.
#include "testkit/network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace testkit {

// Gets loopback TCP ports for tests and reads the state of sockets from the kernel's tables.
// free_port and listen_loopback both bind to port 0 and ask getsockname which port was assigned;
// the first closes its socket again, while the second leaves the open descriptor to the caller.
// The remaining functions go through find_row, which scans the /proc tables until its callback
// accepts a row: listening_on matches the port and the state, and the two byte counts pick a queue
// column through queue_of.
int free_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

int listen_loopback(int &port, int backlog, int receive_buffer)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Must come before listen(): accepted sockets inherit the listener's buffer size, and the
    // window scale is settled during the handshake.
    if (receive_buffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

namespace {

// One row of the kernel's TCP tables.
struct TcpRow {
    unsigned local_port = 0, remote_port = 0, state = 0;
    unsigned long send_queue = 0, receive_queue = 0;
};

// Calls found(row) for every row of /proc/net/tcp and tcp6 until it returns true.
bool find_row(const std::function<bool(const TcpRow &)> &found)
{
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            TcpRow row;
            // The starred fields are skipped and not counted, so a full match gives 5. A local
            // address of 0100007F:1F90 yields local_port 0x1F90, which is 8080.
            if (std::sscanf(line.c_str(), " %*d: %*[0-9A-Fa-f]:%x %*[0-9A-Fa-f]:%x %x %lx:%lx",
                            &row.local_port, &row.remote_port, &row.state, &row.send_queue,
                            &row.receive_queue) == 5 &&
                found(row))
                return true;
        }
    }
    return false;
}

}  // namespace

bool listening_on(int port)
{
    constexpr unsigned kListen = 0x0A;  // the state column's TCP_LISTEN
    return find_row([port](const TcpRow &row) {
        return static_cast<int>(row.local_port) == port && row.state == kListen;
    });
}

namespace {

long queue_of(int local_port, int remote_port, unsigned long TcpRow::*queue)
{
    // Stays -1 unless a row matches, so 0 means a connection whose queue is empty.
    long bytes = -1;
    find_row([&](const TcpRow &row) {
        // A loopback connection has a row for each end with the ports swapped, so the argument
        // order decides whose queue is read.
        if (static_cast<int>(row.local_port) != local_port ||
            static_cast<int>(row.remote_port) != remote_port)
            return false;
        bytes = static_cast<long>(row.*queue);
        return true;
    });
    return bytes;
}

}  // namespace

long unread_bytes(int local_port, int remote_port)
{
    return queue_of(local_port, remote_port, &TcpRow::receive_queue);
}

long unsent_bytes(int local_port, int remote_port)
{
    return queue_of(local_port, remote_port, &TcpRow::send_queue);
}

}  // namespace testkit
