// The client's connection to starhopd: lines in, lines out, and no call that waits.
//
// Output waits in a bounded queue (protocol/outbox.h) and goes out as the socket takes it, so a
// server that stops reading never stops the client: its lines are still shown and quit still
// works. Like the server with its clients, the client gives such a server up once the bound
// is passed. Lines from the server longer than kMaxLine characters are dropped whole and
// counted. A connection the network loses is noticed by TCP's keep-alive probes within about a
// minute. A new connection after a lost one goes to the address the first one reached (no
// name is looked up again) and is made without waiting: start_reconnect(), then
// finish_reconnect() once fd() is writable. Start reading at connect().
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <string>
#include <vector>

#include "protocol/framer.h"
#include "protocol/outbox.h"

namespace terminal {

class ServerLink {
public:
    static constexpr std::size_t kMaxLine = 1024;            // far above anything the server writes
    static constexpr std::size_t kOutputBound = 64 * 1024;  // what may wait for the server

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
    int fd() const { return fd_; }
    // The address of this end, dotted, for the login line.
    std::string local_address() const;

    // Queues one line (its newline added); false, queueing nothing, past the bound.
    bool send_line(const std::string &line);
    // Writes what the socket takes now; false when the connection has failed.
    bool flush();
    std::size_t unsent() const { return out_.pending(); }

    enum class Read { kOpen, kClosed };
    // Takes what has arrived: whole lines, without newlines, into lines, and how many were
    // too long. kClosed once the server has closed the connection or it failed.
    Read read(std::vector<std::string> &lines, int &dropped);

    void close();

private:
    void set_up();  // non-blocking, keep-alive probes

    int fd_ = -1;
    bool connecting_ = false;
    sockaddr_storage address_ = {};
    socklen_t address_length_ = 0;
    protocol::Outbox out_{kOutputBound};
    protocol::Framer in_{protocol::LongLines::kDrop, kMaxLine + 1};
};

}  // namespace terminal
