// The connection to the server: connect, the queued output, the lines in.
#include "terminal/server_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal {

ServerLink::~ServerLink() { close(); }

void ServerLink::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool ServerLink::connect(const std::string &host, const std::string &port, std::string &error)
{
    close();
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot find host " + host + ": " + gai_strerror(rc);
        return false;
    }
    error = "cannot connect to " + host + " port " + port;
    for (addrinfo *a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        fd_ = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0)
            continue;
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) != 0) {
            error += std::string(": ") + std::strerror(errno);
            close();
        } else if (a->ai_addrlen <= sizeof address_) {
            std::memcpy(&address_, a->ai_addr, a->ai_addrlen);
            address_length_ = a->ai_addrlen;
        }
    }
    freeaddrinfo(found);
    if (fd_ < 0)
        return false;
    set_up();
    return true;
}

void ServerLink::set_up()
{
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // A network that is gone says nothing: probes after 20 s of silence, every 10 s, and the
    // connection given up after 4 unanswered (or when sent bytes stay unacknowledged 60 s).
    const int on = 1, idle = 20, interval = 10, probes = 4;
    const unsigned timeout_ms = 60000;
    setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout_ms, sizeof timeout_ms);
}

bool ServerLink::start_reconnect(std::string &error)
{
    close();
    out_.clear();
    in_.clear();
    connecting_ = false;
    if (address_length_ == 0) {
        error = "no address to connect to";
        return false;
    }
    fd_ = socket(address_.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr *>(&address_), address_length_) != 0 &&
        errno != EINPROGRESS) {
        error = std::string("cannot connect: ") + std::strerror(errno);
        close();
        return false;
    }
    connecting_ = true;
    return true;
}

bool ServerLink::finish_reconnect(std::string &error)
{
    connecting_ = false;
    int failure = 0;
    socklen_t length = sizeof failure;
    if (fd_ < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
        error = std::string("cannot connect: ") + std::strerror(failure != 0 ? failure : errno);
        close();
        return false;
    }
    set_up();
    return true;
}

std::string ServerLink::local_address() const
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    char text[INET_ADDRSTRLEN] = "";
    if (getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr)
        return "0.0.0.0";
    return text;
}

bool ServerLink::send_line(const std::string &line)
{
    if (line.size() + 1 > out_.bound() - out_.pending())
        return false;
    out_.append(line);
    out_.append("\n", 1);
    return true;
}

bool ServerLink::flush()
{
    while (!out_.empty()) {
        const std::string_view front = out_.front();
        const ssize_t n = send(fd_, front.data(), front.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        out_.consume(static_cast<std::size_t>(n));
    }
    return true;
}

ServerLink::Read ServerLink::read(std::vector<std::string> &lines, int &dropped)
{
    char chunk[4096];
    Read state = Read::kOpen;
    // A few reads at most: lines are handed on before more is taken, so that a server that
    // never stops writing cannot starve the keyboard.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            state = Read::kClosed;
            break;
        }
        in_.append(chunk, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < sizeof chunk)
            break;
    }
    std::string line;
    while (in_.next(line))
        lines.push_back(line);
    dropped = in_.take_dropped();
    return state;
}

}  // namespace terminal
