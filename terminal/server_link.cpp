// The connection to the server: connect and connect again; the lines go through the socket's
// net::LineSocket.
#include "terminal/server_link.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal {

ServerLink::~ServerLink() { close(); }

// A descriptor sits in fd_ while a connect is under way and in socket_ afterwards, so both are
// closed here. Setting fd_ back to -1 keeps a second call, such as the destructor's, from closing
// the same number again.
void ServerLink::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    socket_.close();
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
    // Set before the loop and added to by each refused address: two refusals end in ": Connection
    // refused: Connection refused". It stays filled on success too, so callers must go by the
    // return value.
    error = "cannot connect to " + host + " port " + port;
    for (addrinfo *a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        fd_ = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0)
            continue;
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) != 0) {
            error += std::string(": ") + std::strerror(errno);
            // Comes after strerror(errno), since closing may change errno. It also puts fd_ back
            // to -1, which lets the loop try the next address.
            close();
        } else if (a->ai_addrlen <= sizeof address_) {
            // Copied because freeaddrinfo() releases the list; start_reconnect() connects to this
            // copy.
            std::memcpy(&address_, a->ai_addr, a->ai_addrlen);
            address_length_ = a->ai_addrlen;
        }
    }
    freeaddrinfo(found);
    if (fd_ < 0)
        return false;
    socket_.open(fd_);
    // The descriptor now belongs to socket_; keeping it here as well would close it twice.
    fd_ = -1;
    return true;
}

bool ServerLink::start_reconnect(std::string &error)
{
    close();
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
    // Also set when connect() succeeded at once, so both outcomes go through finish_reconnect().
    connecting_ = true;
    return true;
}

bool ServerLink::finish_reconnect(std::string &error)
{
    connecting_ = false;
    int failure = 0;
    socklen_t length = sizeof failure;
    // A writable socket tells that the connect is over, not that it worked; SO_ERROR holds the
    // result.
    if (fd_ < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
        error = std::string("cannot connect: ") + std::strerror(failure != 0 ? failure : errno);
        close();
        return false;
    }
    socket_.open(fd_);
    fd_ = -1;
    return true;
}

std::string ServerLink::local_address() const { return net::local_address(fd()); }

bool ServerLink::send_line(const std::string &line) { return socket_.queue(line); }

bool ServerLink::flush() { return socket_.flush() != net::LineSocket::Flush::kFailed; }

ServerLink::Read ServerLink::read(std::vector<std::string> &lines, int &dropped)
{
    const net::LineSocket::Read state = socket_.read(lines);
    // Asked after read(), so that lines dropped during this read are counted.
    dropped = socket_.take_dropped();
    return state == net::LineSocket::Read::kOpen ? Read::kOpen : Read::kClosed;
}

}  // namespace terminal
