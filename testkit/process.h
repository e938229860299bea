// Child processes for tests and benchmarks: the one fork/exec wrapper of the tree.
//
// A Process runs a program (or a function of the test, forked) with its standard input on a
// pipe (or /dev/null) and its output on a pipe or in files, or all three on a pseudo-terminal
// of its own, waits for it with a deadline, and kills and reaps it on every path, its
// destructor included, so no test leaves a process behind. run_forked() runs a piece of the
// test itself in a child (code that ends the process). start_server() puts a server program on
// a free loopback port. Start reading at Process::start().
#pragma once

#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testkit {

// Where a child's standard streams go.
struct Streams {
    bool input_pipe = true;   // false: standard input is /dev/null
    std::string output_file;  // standard output into this file (truncated); "": a pipe, read_output()
    std::string error_file;   // standard error into this file; "": where standard output goes
    // Descriptors 3 .. 2 + held_fds stay open in the child (copies of its standard error), so
    // that its own descriptors come above them. Every other descriptor is closed in the child.
    int held_fds = 0;
    std::vector<int> pass_fds;  // passed on under their own numbers (a -displayfd pipe)
    // Non-zero: the child gets this signal when the thread that started it ends, so that even
    // a test that crashes or is killed leaves no child behind (an Xvfb kept for a whole run).
    int parent_death_signal = 0;
    // Standard input, output and error on a new pseudo-terminal (kTerminalColumns wide), which
    // is the child's controlling terminal; write_input() types on it and read_output() reads
    // what it shows. input_pipe, output_file and error_file are then not used.
    bool pseudo_terminal = false;
    // Set in the child's environment, "NAME=VALUE" each; "NAME" alone removes NAME.
    std::vector<std::string> environment;
};

constexpr int kTerminalColumns = 200;
constexpr int kTerminalRows = 50;

class Process {
public:
    Process() = default;
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    // Kills it if it still runs, and reaps it. Only the process that started it ends it: a
    // copy in a forked child (a death test's) leaves it alone.
    ~Process();

    // Runs argv[0] (searched on PATH when it has no slash) with argv. false when it could not
    // be started, not even executed; error() says why.
    bool start(const std::vector<std::string> &argv, const Streams &streams = Streams());
    // Runs body in a forked copy of this process instead, with the same streams; its result
    // is the child's exit status. For code under test that owns the process while it runs.
    bool start_forked(const std::function<int()> &body, const Streams &streams = Streams());
    const std::string &error() const { return error_; }
    pid_t pid() const { return pid_; }

    // Writes text to its standard input whole; false when it cannot take it.
    bool write_input(const std::string &text);
    void close_input();

    // Appends to into what its output pipe gives within timeout_ms (waiting only until the first
    // bytes). false when nothing came: the time ran out, or the output has ended (output_ended()).
    bool read_output(std::string &into, int timeout_ms);
    bool output_ended() const { return output_ended_; }

    // True while it has not ended (an ended child is reaped here).
    bool running();
    // Waits up to timeout_ms for it to end; true when it has ended.
    bool wait(int timeout_ms);
    // Ends its standard input and waits up to timeout_ms; kills it after that. true when it
    // ended by itself.
    bool stop(int timeout_ms);
    // Sends sig, waits up to timeout_ms for the end, then SIGKILL; always reaped afterwards.
    void kill_now(int sig = SIGKILL, int timeout_ms = 10000);

    // Once ended: the exit status, or 128 + the signal that ended it; -1 before.
    int exit_status() const;
    int raw_status() const { return status_; }             // as waitpid() gave it
    const struct rusage &usage() const { return usage_; }  // its own, once reaped

private:
    bool launch(const Streams &streams, const std::function<void(int report_fd)> &become);
    bool reap(bool block);
    bool owned() const;

    pid_t pid_ = -1;
    pid_t owner_ = -1;  // the process that started it
    bool reaped_ = false;
    int status_ = 0;
    struct rusage usage_ {};
    int input_ = -1;
    int output_ = -1;
    bool output_ended_ = false;
    std::string error_;
};

// What a function run in a forked child printed, and how the child ended.
struct Forked {
    int status = -1;  // exit status, or 128 + signal (0 when body returned)
    std::string out, err;
};
// Runs body in a child whose standard output and error are pipes, and collects both; a child
// that has not ended within timeout_ms is killed (its status then says SIGKILL).
Forked run_forked(const std::function<void()> &body, int timeout_ms = 30000);

// Starts argv plus a free loopback port as its last argument and waits until that port listens
// (the kernel's table is read, so no probe connection becomes the server's client). Another
// port is tried when the chosen one was taken meanwhile. The port, or 0 with *why saying why.
int start_server(Process &process, const std::vector<std::string> &argv,
                 const Streams &streams = Streams(), std::string *why = nullptr,
                 int timeout_ms = 10000);

// Figures of a running process from /proc; -1 when unreadable.
int open_fds(pid_t pid);       // entries of /proc/PID/fd
int highest_fd(pid_t pid);     // the highest of them
long peak_rss_kib(pid_t pid);  // VmHWM
double cpu_seconds(pid_t pid); // user and system time so far

// Stops pid with SIGSTOP and waits up to timeout_ms until it has stopped: kill() returns before
// the stop takes effect, and a process running on another core goes on for a moment (a server
// may still take what comes meanwhile). false when it did not stop in time or is gone.
bool pause_process(pid_t pid, int timeout_ms = 10000);

// A whole file's bytes ("" when it cannot be read).
std::string read_file(const std::string &path);

}  // namespace testkit
