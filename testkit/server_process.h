// A server program run as `binary PORT` on a free loopback port: its standard input on a pipe
// (the operator's console), its standard output (the trace) and its standard error in files,
// its figures from /proc. Used by the server's tests, the terminal client's and bench/.
#pragma once

#include <string>
#include <sys/types.h>

#include "testkit/cut_proxy.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

namespace testkit {

class ServerProcess {
public:
    // Starts it and returns once it listens (false if it never does: why() says why). The trace
    // goes to trace_path, or to a file of its own scratch folder when that is empty; standard
    // error to a file beside it. held_fds: see Streams.
    bool start(const std::string &binary, const std::string &trace_path = "", int held_fds = 0);
    const std::string &why() const { return why_; }

    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    bool running() { return process_.running(); }
    Process &process() { return process_; }

    const std::string &trace_path() const { return trace_path_; }
    std::string trace() const { return read_file(trace_path_); }
    std::string error_output() const { return read_file(trace_path_ + ".stderr"); }

    // Writes to its standard input whole.
    bool type_line(const std::string &text) { return process_.write_input(text); }
    // Ends its standard input and waits up to timeout_ms (killing it after that); true when it
    // ended by itself. Its status is then in process().
    bool stop(int timeout_ms) { return process_.stop(timeout_ms); }

    int open_fds() const { return testkit::open_fds(pid()); }
    int highest_fd() const { return testkit::highest_fd(pid()); }
    long peak_rss_kib() const { return testkit::peak_rss_kib(pid()); }

private:
    ScratchDir scratch_;  // before process_: the files outlive the process
    Process process_;
    int port_ = 0;
    std::string trace_path_, why_;
};

// starhopd as a classic server, one without the protocol's extension: the real program, its
// clients reaching it through a relay that drops their opt-in (1100), which a classic server
// ignores, so that it serves each of them exactly as it serves a client that never opts in.
class ClassicServer {
public:
    bool start(const std::string &binary);
    const std::string &why() const { return why_; }
    int port() const { return relay_.port(); }
    bool stop(int timeout_ms) { return server_.stop(timeout_ms); }
    bool type_line(const std::string &text) { return server_.type_line(text); }
    ServerProcess &server() { return server_; }

private:
    ServerProcess server_;
    CutProxy relay_;  // ended before the server
    std::string why_;
};

}  // namespace testkit
