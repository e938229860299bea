// Free ports and the listening check.
#include "testing/network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace testing {

// Gets an unused loopback port from the kernel, and finds out whether a port has a listener by
// reading the kernel's socket tables, without connecting.
int free_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // Zeroing leaves sin_port 0, which makes bind pick a free port; getsockname then reads it
    // back.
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

bool listening_on(int port)
{
    constexpr unsigned kListen = 0x0A;  // the state column's TCP_LISTEN
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            unsigned local_port = 0, state = 0;
            // Starred fields are skipped and not counted, so a full match returns 2; the port is
            // hexadecimal, so 1F90 means 8080.
            if (std::sscanf(line.c_str(), " %*d: %*[0-9A-Fa-f]:%x %*[0-9A-Fa-f]:%*x %x",
                            &local_port, &state) == 2 &&
                static_cast<int>(local_port) == port && state == kListen)
                return true;
        }
    }
    return false;
}

}  // namespace testing
