// The bounds every client of starhopd keeps on its connection, in one place: the game window's
// connection (connection.h) and the terminal client's (terminal/server_link.h) both read and
// write through a LineSocket.
//
// Lines in come through protocol's Framer: a line longer than kMaxLine is dropped whole and
// counted. Lines out wait in protocol's bounded Outbox: a line that would take it past
// kOutputBound is refused, and the owner gives such a server up (it has stopped reading us).
// One read() takes at most kReadBudget bytes, so that a server that never stops writing
// cannot keep a loop from its other work: the lines are handed on before more is read. A
// connected socket is made non-blocking and gets TCP keep-alive probes, so that a network that
// is gone without a word is noticed within about a minute. Nothing here waits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "protocol/framer.h"
#include "protocol/outbox.h"

namespace net {

class LineSocket {
public:
    static constexpr std::size_t kMaxLine = 1024;            // far above anything the server writes
    static constexpr std::size_t kOutputBound = 64 * 1024;  // what may wait for the server
    static constexpr std::size_t kReadBudget = 64 * 1024;   // bytes one read() takes at most

    LineSocket();
    ~LineSocket();
    LineSocket(const LineSocket &) = delete;
    LineSocket &operator=(const LineSocket &) = delete;

    // Takes fd, a connected socket, closing any earlier one; both queues start empty. It is
    // made non-blocking and given the keep-alive probes.
    void open(int fd);
    void close();  // the socket and what both queues held
    int fd() const { return fd_; }

    // Queues one line (its newline added); false, queueing nothing, past the bound.
    bool queue(const std::string &line);
    enum class Flush { kDone, kBlocked, kFailed };
    // Writes what the socket takes now: kDone when nothing waits any more, kBlocked when the
    // rest must wait until the socket can be written, kFailed (see error()).
    Flush flush();
    std::size_t unsent() const { return out_.pending(); }

    enum class Read { kOpen, kClosed, kFailed };
    // Takes what has arrived, within the budget: whole lines, without newlines, appended to
    // lines. kClosed once the server has closed the connection, kFailed (see error()) when
    // it failed; the lines that came before are in lines either way.
    Read read(std::vector<std::string> &lines);
    // Lines dropped for their length since the last call.
    int take_dropped() { return in_.take_dropped(); }

    int error() const { return error_; }  // errno of the last kFailed

private:
    int fd_ = -1;
    int error_ = 0;
    protocol::Framer in_;
    protocol::Outbox out_{kOutputBound};
};

// The dotted IPv4 address of this end of a socket, for the login line; 0.0.0.0 when unknown.
std::string local_address(int fd);

}  // namespace net
