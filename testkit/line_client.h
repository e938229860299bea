// A test's client connection to a loopback port: bytes out, lines in, every wait with a
// deadline. Non-blocking underneath, so one test can drive a hundred of them from one thread
// (fill() and take_line()); the blocking calls poll until their deadline. Lines are cut by the
// protocol framer with a limit far above any line a server writes, so that a server writing an
// over-long line is seen doing so.
#pragma once

#include <cstddef>
#include <string>

#include "protocol/framer.h"

namespace testkit {

class LineClient {
public:
    enum class Got { line, timeout, closed };

    LineClient() = default;
    LineClient(const LineClient &) = delete;
    LineClient &operator=(const LineClient &) = delete;
    LineClient(LineClient &&other) noexcept;
    LineClient &operator=(LineClient &&other) noexcept;
    ~LineClient();

    // Connects to the loopback port, trying until timeout_ms (the server may not accept at once).
    // receive_buffer > 0 shrinks the socket's receive buffer first (a slow reader's window).
    bool connect_to(int port, int timeout_ms = 5000, int receive_buffer = 0);
    // Starts a connection without waiting for it (see connected()).
    bool connect_start(int port, int receive_buffer = 0);
    // Takes a connection made elsewhere (accepted by a LineListener).
    void adopt(int fd);
    // 1 when the connection is up, 0 while it is being made, -1 when it failed.
    int connected();
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    int local_port() const;  // this end's port, 0 when not connected

    // Sends every byte, waiting for room up to timeout_ms; false when the peer is gone.
    bool send(const std::string &bytes, int timeout_ms = 5000);

    // The next line without its newline ("" for an empty line).
    Got read_line(std::string &line, int timeout_ms);
    // Reads the next line and compares it; *got receives what came (or why nothing did).
    bool expect(const std::string &want, int timeout_ms, std::string *got = nullptr);
    // Waits until the peer ends the connection, dropping what comes before; false on time-out.
    bool wait_closed(int timeout_ms = 5000);

    // Byte for byte: the next line with its newline, or what came before the time-out or the end.
    std::string next_line(int timeout_ms = 5000);
    // Exactly n bytes, or what came before the time-out or the end.
    std::string read_bytes(std::size_t n, int timeout_ms = 5000);
    // Everything that arrives within ms (the whole time is waited).
    std::string read_for(int ms);

    // Reads whatever is there without waiting: bytes read, 0 at the end, -1 when nothing is
    // there, -2 on a failure (a reset).
    long fill();
    // Takes the next complete line (without its newline) out of the buffer.
    bool take_line(std::string &line);

    void close_now();
    // SO_LINGER 0 and close: the peer sees a reset.
    void reset();

private:
    bool wait_readable(int timeout_ms);  // false on time-out or at the end

    int fd_ = -1;
    bool ended_ = false;
    protocol::Framer in_{protocol::LongLines::kCut, 1 << 20};
};

// A test's own server end on loopback: a listening socket on a port the kernel picks, whose
// connections become LineClients. For tests of clients against a server that misbehaves.
class LineListener {
public:
    LineListener() = default;
    LineListener(const LineListener &) = delete;
    LineListener &operator=(const LineListener &) = delete;
    ~LineListener();

    // receive_buffer > 0 gives every accepted connection that receive buffer (a slow reader's
    // window, fixed before the connection is made).
    bool listen(int receive_buffer = 0);
    int port() const { return port_; }
    // Waits up to timeout_ms for a connection and hands it to client.
    bool accept(LineClient &client, int timeout_ms = 5000);

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testkit
