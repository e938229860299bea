// Support for the load generator and the abuse tests: a server child process on a free loopback
// port (trace to a file, standard input held open, figures from /proc), and line clients with
// time-outs on non-blocking sockets.
//
// Every descriptor made here is close-on-exec, so a server child sees only its own.
#pragma once

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace bench {

// Milliseconds on a monotonic clock.
double now_ms();

// A server binary (starhopd or the bare relay) started as `binary PORT`.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;
    ~ServerProcess();

    // Starts it on a free port with its standard output going to trace_path and its standard
    // error to a file beside it; returns once it listens (false if it never does). With
    // held_fds > 0 it inherits that many open descriptors from 3 up, so its own come above them.
    bool start(const std::string &binary, const std::string &trace_path, int held_fds = 0);

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string &trace_path() const { return trace_path_; }
    bool running();
    int open_fds() const;           // entries of /proc/PID/fd, -1 when unreadable
    int highest_fd() const;         // the highest of them, -1 when unreadable
    long peak_rss_kib() const;      // VmHWM, -1 when unreadable
    double cpu_seconds() const;     // user + system time so far, from /proc/PID/stat
    std::string error_output() const;  // what it wrote on standard error so far

    // Writes an operator line to its standard input.
    bool type_line(const std::string &line);

    // Ends its standard input and waits up to timeout_ms for it to exit (killing it after that).
    // Returns true when it exited by itself; *status and *usage as wait4 gives them.
    bool stop(int timeout_ms, int *status = nullptr, struct rusage *usage = nullptr);

private:
    bool spawn(const std::string &binary, int port, int held_fds);
    bool wait_listening(int timeout_ms);

    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int port_ = 0;
    std::string trace_path_, error_path_;
};

// One client connection, non-blocking, with its own input buffer.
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
    // Starts a connection without waiting for it (poll for writability to see it up).
    bool connect_start(int port, int receive_buffer = 0);
    // 1 when the connection is up, 0 while it is being made, -1 when it failed.
    int connected();
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

    // Sends every byte, waiting for room up to timeout_ms; false when the peer is gone.
    bool send(const std::string &bytes, int timeout_ms = 5000);

    // The next line without its newline ("" for an empty line).
    Got read_line(std::string &line, int timeout_ms);
    // Reads the next line and compares it; *got receives what came (or why nothing did).
    bool expect(const std::string &want, int timeout_ms, std::string *got = nullptr);
    // Waits until the server ends the connection, skipping lines; false on time-out.
    bool wait_closed(int timeout_ms);

    // Sends the login line and reads the 0010 reply; returns the slot, or -1.
    int login(const std::string &name, const std::string &host, int timeout_ms = 5000);

    // Reads whatever is there without waiting: bytes read, 0 at the end, -1 when nothing is
    // there, -2 on a failure (a reset).
    long fill();
    // Takes the next complete line out of the buffer.
    bool take_line(std::string &line);

    void close_now();
    // SO_LINGER 0 and close: the peer sees a reset.
    void reset();

private:
    int fd_ = -1;
    bool ended_ = false;
    std::string in_;
    size_t pos_ = 0;
};

// Forms a round: members[0] asks with 1030 for the given slots (members in seat order), the
// others accept on their 0030. Reads every member's 0040 and 0050. Returns the round, or 0 with
// *why saying what went wrong.
int form_round(const std::vector<LineClient *> &members, const std::vector<int> &slots,
               int timeout_ms, std::string *why);

// Plays moves in a started round: members in seat order, *mover the index of the member to
// move (advanced here). Each move is 1050 and 1055 with result 0; the others must get exactly
// the 0060 line and the empty line after it, and everybody the 0050 naming the next seat.
bool play_moves(const std::vector<LineClient *> &members, int round, int moves, int timeout_ms,
                size_t *mover, std::string *why);

// A scratch directory for trace files, removed with its contents at destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace bench
