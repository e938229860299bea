// The client's connection to starhopd: lines in, lines out, and no call that waits but the
// first connect.
//
// The lines go through a net::LineSocket (net/line_socket.h), with the bounds the game window
// keeps too: output waits in a bounded queue and goes out as the socket takes it, so a server
// that stops reading never stops the client (its lines are still shown and quit still works)
// and is given up once the bound is passed, as the server does with its clients; lines from
// the server longer than kMaxLine characters are dropped whole and counted; a read takes at
// most kReadBudget bytes; keep-alive probes notice a connection the network lost within about
// a minute. The first connect waits (nothing else is served before the login); a new
// connection after a lost one goes to the address the first one reached (no name is looked up
// again) and is made without waiting: start_reconnect(), then finish_reconnect() once fd() is
// writable. Start reading at connect().
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <string>
#include <vector>

#include "net/line_socket.h"

namespace terminal {

class ServerLink {
public:
    static constexpr std::size_t kMaxLine = net::LineSocket::kMaxLine;
    static constexpr std::size_t kOutputBound = net::LineSocket::kOutputBound;

    ServerLink() = default;
    ServerLink(const ServerLink &) = delete;
    ServerLink &operator=(const ServerLink &) = delete;
    ~ServerLink();

    // A connection over IPv4 (the server listens on IPv4 only); false with a message.
    bool connect(const std::string &host, const std::string &port, std::string &error);
    // A new connection to the address connect() reached, begun without waiting; false with a
    // message when it failed at once. Nothing of the old connection is kept.
    bool start_reconnect(std::string &error);
    bool reconnecting() const { return connecting_; }
    // Once fd() is writable: true when the connection is up, else false with a message.
    bool finish_reconnect(std::string &error);
    int fd() const { return connecting_ ? fd_ : socket_.fd(); }
    // The address of this end, dotted, for the login line.
    std::string local_address() const;

    // Queues one line (its newline added); false, queueing nothing, past the bound.
    bool send_line(const std::string &line);
    // Writes what the socket takes now; false when the connection has failed.
    bool flush();
    std::size_t unsent() const { return socket_.unsent(); }

    enum class Read { kOpen, kClosed };
    // Takes what has arrived: whole lines, without newlines, into lines, and how many were
    // too long. kClosed once the server has closed the connection or it failed.
    Read read(std::vector<std::string> &lines, int &dropped);

    void close();

private:
    int fd_ = -1;  // while a connect is under way; then the socket's
    bool connecting_ = false;
    sockaddr_storage address_ = {};
    socklen_t address_length_ = 0;
    net::LineSocket socket_;
};

}  // namespace terminal
