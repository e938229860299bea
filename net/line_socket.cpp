// Lines in and out of a client's socket within the bounds (see line_socket.h).
#include "net/line_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace net {

// Moves bytes between a non-blocking socket and two buffers: in_ gathers input until it makes
// whole lines, out_ holds lines the socket has not taken yet. open() takes over the descriptor and
// close() releases it. queue() only stores a line, so flush() has to follow, and again after
// kBlocked once the socket is writable. After kFailed, error_ holds the reason until close()
// clears it.
LineSocket::LineSocket() : in_(protocol::LongLines::kDrop, kMaxLine + 1) {}

LineSocket::~LineSocket() { close(); }

void LineSocket::open(int fd)
{
    close();
    fd_ = fd;
    // Adds the flag to those already set instead of replacing them.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // A network that is gone says nothing: probes after 20 s of silence, every 10 s, and the
    // connection given up after 4 unanswered (or when sent bytes stay unacknowledged 60 s).
    const int on = 1, idle = 20, interval = 10, probes = 4;
    // In milliseconds, unlike the values above. Both limits agree: 20 s of silence plus 4 probes
    // 10 s apart also make 60 s.
    const unsigned timeout_ms = 60000;
    setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout_ms, sizeof timeout_ms);
}

void LineSocket::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    error_ = 0;
    // Without this, half a line from the old connection would be joined to the first line of the
    // next.
    in_.clear();
    out_.clear();
}

bool LineSocket::queue(const std::string &line)
{
    // A line goes in whole with its newline or not at all: with 10 bytes of room, 9 characters fit
    // and 10 do not.
    if (line.size() + 1 > out_.bound() - out_.pending())
        return false;
    out_.append(line);
    out_.append("\n", 1);
    return true;
}

LineSocket::Flush LineSocket::flush()
{
    while (!out_.empty()) {
        const std::string_view front = out_.front();
        const ssize_t n = ::send(fd_, front.data(), front.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // The socket may take only part of the front; the rest stays for the next round.
            out_.consume(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Flush::kBlocked;
        } else {
            // A send that returns 0 sets no errno, so EPIPE stands in for it.
            error_ = n < 0 ? errno : EPIPE;
            return Flush::kFailed;
        }
    }
    return Flush::kDone;
}

LineSocket::Read LineSocket::read(std::vector<std::string> &lines)
{
    char chunk[4096];
    std::size_t taken = 0;
    Read state = Read::kOpen;
    while (taken < kReadBudget) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0) {
            error_ = errno;
            state = Read::kFailed;
            break;
        }
        if (n == 0) {
            state = Read::kClosed;
            break;
        }
        in_.append(chunk, static_cast<std::size_t>(n));
        taken += static_cast<std::size_t>(n);
        // A short read suggests that the socket is drained for now, which saves a call that would
        // most likely find nothing.
        if (static_cast<std::size_t>(n) < sizeof chunk)
            break;
    }
    std::string line;
    // Runs after a failure or end of stream as well, so complete lines received before it are
    // still delivered.
    while (in_.next(line))
        lines.push_back(line);
    return state;
}

std::string local_address(int fd)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    char text[INET_ADDRSTRLEN] = "";
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr)
        return "0.0.0.0";
    return text;
}

}  // namespace net
