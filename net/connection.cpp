// The connection to starhopd: lookup thread, non-blocking connect, framed lines, bounded
// output (see connection.h).
#include "net/connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace net {

namespace {

// Takes a connection from name lookup through connect and login to the exchange of lines, one loop
// callback at a time. open() starts a detached thread whose answer brings lookup_done();
// connect_next() then tries the addresses in turn until up() hands the descriptor to the
// LineSocket. Failures end in end(), directly or through end_later(), and close() puts all the
// state back. Callbacks into the owner may close or reopen the connection, so code that runs on
// after one must compare generation_ first.
std::string system_error_text(int error) { return std::strerror(error); }

}  // namespace

bool resolve_ipv4(const std::string &host, std::vector<sockaddr_in> &found, std::string &error)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo() would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        // For EAI_SYSTEM the real reason is in errno.
        error = rc == EAI_SYSTEM ? system_error_text(errno) : gai_strerror(rc);
        return false;
    }
    // The addresses are copied out before the list is freed. Their port is filled in later by
    // lookup_done().
    for (const addrinfo *a = list; a != nullptr; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in))
            found.push_back(*reinterpret_cast<const sockaddr_in *>(a->ai_addr));
    freeaddrinfo(list);
    return true;
}

std::string seconds_text(int ms)
{
    char text[32];
    // %g drops trailing zeros: 500 gives "0.5 seconds" and 1000 gives "1 second".
    std::snprintf(text, sizeof text, "%g second%s", ms / 1000.0, ms == 1000 ? "" : "s");
    return text;
}

// What the lookup thread leaves for the loop; the thread keeps it alive while it runs, so an
// abandoned lookup may finish whenever it likes.
struct Connection::Lookup {
    // Guards the three fields below, which the thread writes and lookup_done() copies.
    std::mutex mutex;
    bool ok = false;
    std::vector<sockaddr_in> found;
    std::string error;
};

Connection::Connection(Loop &loop, Events events, Timeouts timeouts, Resolver resolver)
    : loop_(loop), events_(std::move(events)), timeouts_(timeouts), resolver_(std::move(resolver))
{
}

// Removes the watches and timers, whose callbacks hold this object's address. The loop must
// therefore outlive the connection.
Connection::~Connection() { close(); }

std::string Connection::where() const { return host_ + " port " + std::to_string(port_); }

// ---- lookup and connect ----

void Connection::open(const std::string &host, int port)
{
    // Has to come before the fields are set, because close() resets the state.
    close();
    host_ = host;
    port_ = port;
    state_ = State::kLooking;
    deadline_ = loop_.after(timeouts_.connect_ms, [this] {
        // The timer has fired, so its id is forgotten before close() could cancel it. The other
        // timers here do the same.
        deadline_ = 0;
        deadline_passed();
    });
    int pair[2];
    // pair[0] stays with the loop; pair[1] belongs to the thread once that has started.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        end_later("cannot look the server up: " + system_error_text(errno));
        return;
    }
    lookup_ = std::make_shared<Lookup>();
    try {
        // Everything is captured by value and this is not captured at all, so the thread can
        // outlast the Connection.
        std::thread([lookup = lookup_, wake = pair[1], resolver = resolver_, host] {
            std::vector<sockaddr_in> found;
            std::string error;
            const bool ok = resolver(host, found, error);
            {
                std::lock_guard<std::mutex> hold(lookup->mutex);
                lookup->ok = ok;
                lookup->found = std::move(found);
                lookup->error = std::move(error);
            }
            // Sent only after the results are stored, so lookup_done() finds them complete.
            // MSG_NOSIGNAL makes a closed other end an error instead of a SIGPIPE that would kill
            // the process.
            const char done = 1;
            (void)::send(wake, &done, 1, MSG_NOSIGNAL);  // nobody waits any more: no matter
            ::close(wake);
        }).detach();
    } catch (const std::system_error &e) {
        ::close(pair[0]);
        ::close(pair[1]);
        // No thread took over pair[1], and lookup_fd_ is not set yet, so both ends had to be
        // closed here.
        lookup_.reset();
        end_later(std::string("cannot look the server up: ") + e.what());
        return;
    }
    lookup_fd_ = pair[0];
    lookup_watch_ = loop_.watch(lookup_fd_, false, [this] { lookup_done(); });
}

void Connection::lookup_done()
{
    // The byte is never read: that the socket became readable is the whole message.
    loop_.unwatch(lookup_watch_);
    lookup_watch_ = 0;
    ::close(lookup_fd_);
    lookup_fd_ = -1;
    bool ok;
    std::string error;
    {
        std::lock_guard<std::mutex> hold(lookup_->mutex);
        ok = lookup_->ok;
        addresses_ = lookup_->found;
        error = lookup_->error;
    }
    lookup_.reset();
    if (!ok) {
        end("cannot find the server host " + host_ + ": " + error);
        return;
    }
    if (addresses_.empty()) {
        end("the server host " + host_ + " has no IPv4 address");
        return;
    }
    for (sockaddr_in &address : addresses_)
        address.sin_port = htons(static_cast<uint16_t>(port_));
    state_ = State::kConnecting;
    next_address_ = 0;
    // Overwritten by each failed attempt, so the final message carries the reason of the last one.
    connect_error_ = "no address to try";
    connect_next();
}

void Connection::connect_next()
{
    while (next_address_ < addresses_.size()) {
        // Moves on before the attempt, so that a call from connect_done() after a failure goes on
        // with the following address. All attempts share the deadline set in open().
        const sockaddr_in &address = addresses_[next_address_++];
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            connect_error_ = system_error_text(errno);
            continue;
        }
        if (::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            up();
            return;
        }
        // The connect goes on in the background; fd_ stays open and connect_done() learns the
        // outcome.
        if (errno == EINPROGRESS) {
            write_watch_ = loop_.watch(fd_, true, [this] { connect_done(); });
            return;
        }
        // Taken before ::close(), which may change errno.
        connect_error_ = system_error_text(errno);
        ::close(fd_);
        fd_ = -1;
    }
    end("cannot connect to " + where() + ": " + connect_error_);
}

void Connection::connect_done()
{
    // The watch must go before the descriptor is closed or handed on; flush() later uses
    // write_watch_ for its own watch.
    loop_.unwatch(write_watch_);
    write_watch_ = 0;
    int error = 0;
    socklen_t length = sizeof error;
    // Becoming writable only says that the connect is over. SO_ERROR tells whether it succeeded.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        connect_error_ = system_error_text(error);
        ::close(fd_);
        fd_ = -1;
        connect_next();
        return;
    }
    up();
}

void Connection::up()
{
    // The LineSocket owns the descriptor from here, so fd_ is cleared to keep close() from closing
    // it twice.
    socket_.open(fd_);
    fd_ = -1;
    loop_.cancel(deadline_);
    state_ = State::kLoggingIn;
    deadline_ = loop_.after(timeouts_.login_ms, [this] {
        deadline_ = 0;
        deadline_passed();
    });
    read_watch_ = loop_.watch(socket_.fd(), false, [this] { readable(); });
    // Comes last because the owner may close or reopen the connection inside this call.
    events_.connected(local_address(socket_.fd()));
}

void Connection::established()
{
    // Makes repeated or late calls harmless. After this step an end is reported as lost rather
    // than failed.
    if (state_ != State::kLoggingIn)
        return;
    loop_.cancel(deadline_);
    deadline_ = 0;
    state_ = State::kUp;
}

void Connection::deadline_passed()
{
    // Put together before end(), which resets the state that selects the time-out.
    const std::string in = " within " + seconds_text(state_ == State::kLoggingIn
                                                         ? timeouts_.login_ms
                                                         : timeouts_.connect_ms);
    switch (state_) {
    case State::kLooking: end("no answer from the name service for " + host_ + in); break;
    case State::kConnecting: end("no connection to " + where() + in); break;
    case State::kLoggingIn:
        end(where() + " took the connection but sent no login reply" + in +
            ": is starhopd listening there?");
        break;
    case State::kClosed:
    case State::kUp: break;
    }
}

// ---- lines ----

void Connection::readable()
{
    std::vector<std::string> lines;
    std::string why;
    // A failure or end of stream is only noted here, so that lines which arrived before it still
    // reach the owner.
    switch (socket_.read(lines)) {
    case LineSocket::Read::kOpen: break;
    case LineSocket::Read::kFailed:
        why = "the connection to the server failed: " + system_error_text(socket_.error());
        break;
    case LineSocket::Read::kClosed:
        why = state_ == State::kUp ? std::string("the server closed the connection")
                                   : where() + " closed the connection before its login reply";
        break;
    }
    // If the owner calls close() while handling the second of five lines, generation_ changes and
    // the other three are dropped.
    const unsigned generation = generation_;
    for (std::size_t i = 0; generation == generation_ && i < lines.size(); ++i)
        events_.line(lines[i]);
    if (generation != generation_)
        return;  /* closed or opened again by the owner meanwhile */
    if (events_.batch)
        events_.batch();
    // Tested again because batch() may have closed or reopened the connection too.
    if (generation == generation_ && !why.empty())
        end(why);
}

void Connection::send(const std::string &line)
{
    if (state_ != State::kLoggingIn && state_ != State::kUp)
        return;
    if (!socket_.queue(line)) {
        end_later("the server has not read the last " + std::to_string(kOutputBound / 1024) +
                  " KiB we sent");
        return;
    }
    flush();
}

void Connection::flush()
{
    switch (socket_.flush()) {
    case LineSocket::Flush::kDone: break;
    case LineSocket::Flush::kBlocked:
        // One watch is enough however often send() meets a full socket; it calls flush() again
        // once there is room.
        if (write_watch_ == 0)
            write_watch_ = loop_.watch(socket_.fd(), true, [this] { flush(); });
        return;
    case LineSocket::Flush::kFailed:
        end_later("the connection to the server failed: " + system_error_text(socket_.error()));
        return;
    }
    // With nothing left to write the watch has to go, or the loop would keep waking for a writable
    // socket.
    loop_.unwatch(write_watch_);
    write_watch_ = 0;
}

// ---- the end ----

void Connection::end(const std::string &why)
{
    // Read before close() resets the state. Closing first lets the owner call open() from the
    // event without having the new connection torn down afterwards.
    const bool was_up = state_ == State::kUp;
    close();
    if (was_up)
        events_.lost(why);
    else
        events_.failed(why);
}

// From inside open() or send() the owner is still in its own call: tell it from the loop.
void Connection::end_later(const std::string &why)
{
    // The first reason is kept; further failing send() calls before the loop runs add nothing.
    if (ending_ != 0)
        return;
    ending_ = loop_.after(0, [this, why] {
        ending_ = 0;
        end(why);
    });
}

void Connection::close()
{
    // Marks the running callbacks as stale. open() counts too, since it begins with close().
    ++generation_;
    // Watches go before the descriptors they refer to, whose numbers the system may hand out again
    // at once.
    for (Loop::Id *watch : {&lookup_watch_, &read_watch_, &write_watch_}) {
        loop_.unwatch(*watch);
        *watch = 0;
    }
    for (Loop::Id *timer : {&deadline_, &ending_}) {
        loop_.cancel(*timer);
        *timer = 0;
    }
    for (int *fd : {&lookup_fd_, &fd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    socket_.close();
    // Gives up only this side's share; a running lookup thread holds its own.
    lookup_.reset();
    addresses_.clear();
    next_address_ = 0;
    state_ = State::kClosed;
}

}  // namespace net
