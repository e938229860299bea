// A client's connection to starhopd served from a main loop (loop.h), so that its owner (the
// game window) never waits on the network: name lookup, connect, lines in and lines out.
//
// open() hands the host name to a lookup thread, which wakes the loop through a socket pair
// when it has an answer; the connect is non-blocking and watched until the socket can be
// written. One deadline covers the lookup and the connect, a second one the server's first
// line: a server that takes the connection and says nothing is no starhopd. The bounds are a
// LineSocket's (line_socket.h), the terminal client's too: a line longer than kMaxLine is
// dropped whole and counted, a server that lets more than kOutputBound of our output wait is
// given up, one wake-up reads at most kReadBudget bytes, and keep-alive probes notice a
// network that has gone without a word. The lines of one wake-up come one by one, then
// batch() once: the owner repaints there, not for every line.
// Every event reaches the owner from a loop callback, never from inside open() or send(), and
// the owner may close or open the connection again from any of them. Start reading at open().
#pragma once

#include <netinet/in.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/line_socket.h"
#include "net/loop.h"

namespace net {

struct Timeouts {
    int connect_ms = 10000;  // name lookup and connect together
    int login_ms = 5000;     // from the connect to the server's first line
};

// Runs on the lookup thread: the IPv4 addresses of host, or false with the reason.
using Resolver = std::function<bool(const std::string &host, std::vector<sockaddr_in> &found,
                                    std::string &error)>;
// getaddrinfo() for IPv4 stream sockets: the server listens on IPv4 only.
bool resolve_ipv4(const std::string &host, std::vector<sockaddr_in> &found, std::string &error);

// "2 seconds", "1 second", "0.5 seconds": a time-out in a message.
std::string seconds_text(int ms);

class Connection {
public:
    static constexpr std::size_t kMaxLine = LineSocket::kMaxLine;
    static constexpr std::size_t kOutputBound = LineSocket::kOutputBound;
    static constexpr std::size_t kReadBudget = LineSocket::kReadBudget;

    enum class State { kClosed, kLooking, kConnecting, kLoggingIn, kUp };

    struct Events {
        // The socket is connected; local_address is this end's, for the login line.
        std::function<void(const std::string &local_address)> connected;
        std::function<void(const std::string &line)> line;  // without its newline
        std::function<void()> batch;  // after the lines of one wake-up (may be empty)
        std::function<void(const std::string &why)> failed;  // before established()
        std::function<void(const std::string &why)> lost;    // after established()
    };

    Connection(Loop &loop, Events events, Timeouts timeouts, Resolver resolver = resolve_ipv4);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Starts a connection, closing any earlier one without an event.
    void open(const std::string &host, int port);
    // The server's first line was the login reply: its deadline is over.
    void established();
    // Queues one line (a newline is added) and writes what the socket takes now. Past the
    // bound the connection is given up, as failed or lost.
    void send(const std::string &line);
    // Closes at once, without an event; nothing of the earlier connection comes afterwards.
    void close();

    State state() const { return state_; }
    const std::string &host() const { return host_; }
    int port() const { return port_; }
    // Lines from the server dropped for their length since the last call.
    int take_dropped() { return socket_.take_dropped(); }
    void set_timeouts(const Timeouts &timeouts) { timeouts_ = timeouts; }
    // For the next open(): tests hold or fail the lookup with one of their own.
    void set_resolver(Resolver resolver) { resolver_ = std::move(resolver); }

private:
    struct Lookup;

    void lookup_done();
    void connect_next();
    void connect_done();
    void up();  // connected: the socket is the LineSocket's from here on
    void readable();
    void flush();
    void end(const std::string &why);  // failed or lost, as the state says
    void end_later(const std::string &why);
    void deadline_passed();
    std::string where() const;

    Loop &loop_;
    Events events_;
    Timeouts timeouts_;
    Resolver resolver_;

    State state_ = State::kClosed;
    unsigned generation_ = 0;  // counts open() and close(): a callback of an older one is stale
    std::string host_;
    int port_ = 0;
    std::shared_ptr<Lookup> lookup_;
    int lookup_fd_ = -1;
    std::vector<sockaddr_in> addresses_;
    std::size_t next_address_ = 0;
    std::string connect_error_;
    int fd_ = -1;       // while connecting; then the socket's
    LineSocket socket_;
    Loop::Id lookup_watch_ = 0, read_watch_ = 0, write_watch_ = 0;
    Loop::Id deadline_ = 0, ending_ = 0;
};

}  // namespace net
