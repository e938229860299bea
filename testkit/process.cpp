// The fork/exec wrapper, forked test bodies, servers on free ports and /proc figures.
#include "testkit/process.h"

#include "testkit/clock.h"
#include "testkit/network.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testkit {

namespace {

// In the child after fork: closes every descriptor from 3 up but those in keep (sorted).
void close_all_but(const std::vector<int> &keep)
{
    // The lowest descriptor not dealt with yet. With keep = {5, 9} the calls close 3 to 4, then 6
    // to 8, then everything from 10 up, which works only because keep is sorted.
    unsigned from = 3;
    for (int fd : keep) {
        if (fd < 3)
            continue;
        // No gap lies before fd when it equals from, or when it is a duplicate of the one before;
        // the range would then end below its start.
        if (static_cast<unsigned>(fd) > from)
            close_range(from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
    }
    close_range(from, ~0U, 0);
}

// In the child: a session of its own whose controlling terminal is the pseudo-terminal's
// other side; its descriptor, -1 on failure.
int open_terminal(int master)
{
    const char *name = ptsname(master);
    // Only a session leader without a controlling terminal can acquire one, so setsid() has to
    // precede TIOCSCTTY.
    if (name == nullptr || setsid() < 0)
        return -1;
    const int fd = open(name, O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) < 0)
        return -1;
    return fd;
}

// The child's side of start(): its standard streams and descriptors. false when a stream cannot
// be set up (errno says why).
bool set_up_child(const Streams &streams, int in, int out, int report_fd, pid_t parent)
{
    // The signal is requested first and the parent compared second. A parent that died before the
    // request would never trigger the signal, but getppid() then no longer returns its pid.
    if (streams.parent_death_signal != 0 &&
        (prctl(PR_SET_PDEATHSIG, streams.parent_death_signal) != 0 || getppid() != parent))
        return false;  // the test ended before its child started
    // Only the first '=' splits, so "A=b=c" sets A to "b=c". This runs before the exec, so a PATH
    // given here also decides where execvp() searches.
    for (const std::string &setting : streams.environment) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos)
            unsetenv(setting.c_str());
        else
            setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
    const int terminal = streams.pseudo_terminal ? open_terminal(in) : -1;
    if (streams.pseudo_terminal && terminal < 0)
        return false;
    const int input = streams.pseudo_terminal ? terminal
                      : streams.input_pipe    ? in
                                              : open("/dev/null", O_RDONLY);
    const int output = streams.pseudo_terminal ? terminal
                       : streams.output_file.empty()
                           ? out
                           : open(streams.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Without an error file both streams are copies of one descriptor and share its file offset,
    // so output and errors follow each other instead of overwriting.
    const int error = streams.pseudo_terminal ? terminal
                      : streams.error_file.empty()
                          ? output
                          : open(streams.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || output < 0 || error < 0)
        return false;
    // Every descriptor opened here is above 2, so none is overwritten before it is copied.
    if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0)
        return false;
    // The report pipe has to survive the clean-up so that a failed exec can still be reported.
    // Descriptors in pass_fds keep their own close-on-exec flag, so one meant for an executed
    // program must not have it set.
    std::vector<int> keep = streams.pass_fds;
    keep.push_back(report_fd);
    std::sort(keep.begin(), keep.end());
    close_all_but(keep);
    // With held_fds = 4 this covers 3 to 6. Numbers in keep are skipped because dup2() would close
    // what they refer to.
    for (int fd = 3; fd < 3 + streams.held_fds; ++fd)
        if (std::find(keep.begin(), keep.end(), fd) == keep.end())
            dup2(2, fd);
    return true;
}

// Reports why the child could not become what it should, through report_fd, and ends it.
[[noreturn]] void fail_child(int report_fd, const std::string &what)
{
    // Saved first, since building the string may allocate and change errno.
    const int e = errno;
    const std::string text = what + ": " + std::strerror(e);
    (void)!write(report_fd, text.data(), text.size());
    // Not exit(): that would run the exit handlers and flush the stdio buffers inherited from the
    // test.
    _exit(127);
}

}  // namespace

// ---- Process -----------------------------------------------------------------------------

bool Process::owned() const { return pid_ > 0 && getpid() == owner_; }

Process::~Process()
{
    // Once reaped, the pid may be given to an unrelated process, so no signal may be sent to it
    // after that.
    if (owned() && !reaped_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    // Done in a forked copy too: its descriptors are its own duplicates, and closing them leaves
    // the parent's open.
    close_input();
    if (output_ >= 0)
        close(output_);
}

bool Process::start(const std::vector<std::string> &argv, const Streams &streams)
{
    if (argv.empty()) {
        error_ = "no program";
        return false;
    }
    return launch(streams, [&argv](int report_fd) {
        // The pointers borrow from argv, which outlives them because launch() calls this in the
        // child before start() can return. execvp() needs the closing null pointer.
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        // Returns only on failure, so the next line is reached only when the program could not be
        // executed.
        execvp(args[0], args.data());
        fail_child(report_fd, argv[0]);
    });
}

bool Process::start_forked(const std::function<int()> &body, const Streams &streams)
{
    return launch(streams, [&body](int report_fd) {
        // There is no exec here to close the pipe. Left open, it would keep launch() blocked in
        // its read until the body ended.
        close(report_fd);  // started: nothing more to report
        const int status = body();
        // _exit() does not flush stdio, so anything the body printed into a buffer would be lost
        // without this.
        std::fflush(nullptr);
        _exit(status);
    });
}

bool Process::launch(const Streams &streams, const std::function<void(int report_fd)> &become)
{
    error_.clear();
    // A Process holds one child at a time; it can be started again once the previous child has
    // been reaped.
    if (pid_ > 0 && !reaped_) {
        error_ = "already running";
        return false;
    }
    // -1 marks an end that was never opened, such as the output pipe when output goes to a file,
    // and every close below tests for it.
    int in[2] = {-1, -1}, out[2] = {-1, -1}, report[2] = {-1, -1};
    auto close_pair = [](int p[2]) {
        for (int i = 0; i < 2; ++i)
            if (p[i] >= 0)
                close(p[i]);
    };
    if (streams.pseudo_terminal) {
        // The master side is both ends for the test: in[1] types, out[0] reads; the child
        // finds it as in[0] to open the other side.
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        const winsize size = {static_cast<unsigned short>(kTerminalRows),
                              static_cast<unsigned short>(kTerminalColumns), 0, 0};
        // The master is duplicated so that in[0], in[1] and out[0] can each be closed on their
        // own: close_input() ends the typing side while read_output() can still read.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            ioctl(master, TIOCSWINSZ, &size) != 0 || (out[0] = fcntl(master, F_DUPFD_CLOEXEC, 3)) < 0 ||
            pipe2(report, O_CLOEXEC) != 0) {
            error_ = std::string("pseudo-terminal: ") + std::strerror(errno);
            if (master >= 0)
                close(master);
            close_pair(out);
            return false;
        }
        in[0] = master;
        in[1] = fcntl(master, F_DUPFD_CLOEXEC, 3);
    } else if ((streams.input_pipe && pipe2(in, O_CLOEXEC) != 0) ||
               (streams.output_file.empty() && pipe2(out, O_CLOEXEC) != 0) ||
               pipe2(report, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        close_pair(in);
        close_pair(out);
        close_pair(report);
        return false;
    }
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!set_up_child(streams, in[0], out[1], report[1], parent))
            fail_child(report[1], "cannot set up its standard streams");
        become(report[1]);
        _exit(127);
    }
    // The parent drops the child's ends. A remaining copy of out[1] would keep read_output() from
    // ever seeing the end of the output, and one of report[1] would block the read below forever.
    if (in[0] >= 0)
        close(in[0]);
    if (out[1] >= 0)
        close(out[1]);
    close(report[1]);
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        if (in[1] >= 0)
            close(in[1]);
        if (out[0] >= 0)
            close(out[0]);
        return false;
    }
    pid_ = pid;
    owner_ = parent;
    reaped_ = false;
    status_ = 0;
    usage_ = {};
    input_ = in[1];
    output_ = out[0];
    output_ended_ = false;
    // The report pipe closes at the exec (close-on-exec) or carries why the child failed.
    char why[200];
    ssize_t n;
    // Blocks until the child has executed its program, entered its body or failed. No bytes means
    // it started; any bytes are the text from fail_child().
    while ((n = read(report[0], why, sizeof why)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n > 0) {
        error_.assign(why, static_cast<size_t>(n));
        // The failed child is about to exit, so this wait is short. It leaves reaped_ set, which
        // lets the same object be started again.
        reap(true);
        return false;
    }
    return true;
}

bool Process::write_input(const std::string &text)
{
    // A pipe may take only part of the text, so the loop continues from the first unwritten byte.
    // It has no timeout and blocks while the child does not read.
    size_t done = 0;
    while (input_ >= 0 && done < text.size()) {
        const ssize_t n = write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return input_ >= 0;
}

void Process::close_input()
{
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

bool Process::read_output(std::string &into, int timeout_ms)
{
    if (output_ < 0 || output_ended_)
        return false;
    pollfd p = {output_, POLLIN, 0};
    // A timeout and an interrupting signal both give false here with output_ended_ still unset, so
    // a caller that loops must check output_ended() to tell a pause from the end.
    if (poll(&p, 1, timeout_ms) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0) {
        // Errors other than EINTR count as the end because a pseudo-terminal's master fails with
        // EIO, instead of returning 0, once the other side is closed.
        output_ended_ = n == 0 || errno != EINTR;
        return false;
    }
    into.append(chunk, static_cast<size_t>(n));
    return true;
}

bool Process::reap(bool block)
{
    // Before any start this returns false; after a reap it returns true without waiting again, so
    // callers may repeat it freely.
    if (pid_ <= 0 || reaped_)
        return reaped_;
    for (;;) {
        // wait4() fills in the resource usage of this child alone. With WNOHANG it returns 0 while
        // the child still runs, which falls through to the final return as false.
        const pid_t got = wait4(pid_, &status_, block ? 0 : WNOHANG, &usage_);
        if (got == pid_) {
            reaped_ = true;
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reaped_ = true;  // not our child any more: nothing is left to wait for
        return reaped_;
    }
}

bool Process::running() { return pid_ > 0 && !reap(false); }

bool Process::wait(int timeout_ms)
{
    if (pid_ <= 0)
        return false;
    const Deadline deadline(timeout_ms);
    // Polls because wait4() takes no timeout. The child is checked before the deadline, so even a
    // timeout of 0 notices one that has already ended.
    while (!reap(false)) {
        if (deadline.passed())
            return false;
        sleep_ms(2);
    }
    return true;
}

bool Process::stop(int timeout_ms)
{
    // End of file on standard input is the only request to quit that the child gets before
    // SIGKILL.
    close_input();
    if (!owned())
        return false;
    if (wait(timeout_ms))
        return true;
    kill(pid_, SIGKILL);
    reap(true);
    return false;
}

void Process::kill_now(int sig, int timeout_ms)
{
    if (!owned() || reaped_)
        return;
    kill(pid_, sig);
    // For SIGKILL the polling is skipped and the blocking reap below does the waiting. After a
    // milder signal, a wait that succeeds has already reaped the child.
    if (sig != SIGKILL && wait(timeout_ms))
        return;
    kill(pid_, SIGKILL);
    reap(true);
}

int Process::exit_status() const
{
    if (!reaped_)
        return -1;
    if (WIFEXITED(status_))
        return WEXITSTATUS(status_);
    // A child ended by SIGKILL, signal 9, gives 137.
    return WIFSIGNALED(status_) ? 128 + WTERMSIG(status_) : -1;
}

// ---- forked test bodies ------------------------------------------------------------------

Forked run_forked(const std::function<void()> &body, int timeout_ms)
{
    // Its status stays -1 when a pipe or the fork fails, which no ended child can produce.
    Forked result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        body();
        std::fflush(nullptr);
        // Reached only when the body returns; a body that calls exit(3) itself gives status 3.
        _exit(0);
    }
    // While the parent held these write ends, the reads below would never report the end of the
    // output.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    // Both pipes at once: a child that fills one while the other is read would never end.
    const Deadline deadline(timeout_ms);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *into[2] = {&result.out, &result.err};
    int open_pipes = 2;
    while (open_pipes > 0 && !deadline.passed()) {
        // A timeout or an interrupted poll just goes back to the loop condition, where the
        // deadline decides.
        if (poll(p, 2, deadline.left_ms()) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // poll() ignores negative descriptors and clears their revents, so a finished pipe is
            // set to -1. Any event leads to a read, because a hang-up may come without POLLIN.
            if (p[i].fd < 0 || p[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(p[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(p[i].fd);
                p[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (pollfd &q : p)
        if (q.fd >= 0)
            close(q.fd);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// ---- servers on free ports ---------------------------------------------------------------

int start_server(Process &process, const std::vector<std::string> &argv, const Streams &streams,
                 std::string *why, int timeout_ms)
{
    std::string reason = "no free port";
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = free_port();
        // A failed pick uses up one of the five attempts.
        if (port == 0)
            continue;
        std::vector<std::string> args = argv;
        args.push_back(std::to_string(port));
        // A program that cannot be executed would fail on every port, so there is no retry.
        if (!process.start(args, streams)) {
            reason = process.error();
            break;
        }
        // Also stops when the child ends, so a server that could not bind leads to the next
        // attempt at once instead of after the whole timeout.
        const bool up = wait_until([&] { return listening_on(port) || !process.running(); },
                                   timeout_ms, 2);
        // The port also shows as listening when another process took it, so the child must still
        // be alive for this to count as success.
        if (up && process.running())
            return port;
        // Another process may have taken the port between our pick and the server's bind.
        reason = process.running() ? "it did not listen on port " + std::to_string(port)
                                   : "it ended with status " + std::to_string(process.exit_status());
        // Leaves the child reaped, without which the next start() would refuse with "already
        // running". It does nothing when the child has already ended.
        process.kill_now();
    }
    if (why)
        *why = reason;
    return 0;
}

// ---- /proc figures -----------------------------------------------------------------------

namespace {

// Calls each(fd) for the entries of /proc/PID/fd; false when the folder cannot be read.
bool each_fd(pid_t pid, const std::function<void(int)> &each)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/fd";
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return false;
    // Skips "." and "..". When pid is the calling process, the descriptor opendir() holds is among
    // the entries.
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.')
            each(std::atoi(entry->d_name));
    closedir(dir);
    return true;
}

}  // namespace

int open_fds(pid_t pid)
{
    int count = 0;
    return each_fd(pid, [&](int) { ++count; }) ? count : -1;
}

int highest_fd(pid_t pid)
{
    // Remains -1 both when the folder cannot be read and when the process has no open descriptors.
    int highest = -1;
    each_fd(pid, [&](int fd) { highest = std::max(highest, fd); });
    return highest;
}

long peak_rss_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The prefix is 6 characters long; atol() skips the blanks after it and stops at the unit.
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double cpu_seconds(pid_t pid)
{
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The last ')' is used because the command name may itself contain parentheses and blanks.
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos)
        return -1;
    // Fields after the command name: state is field 3; utime and stime are fields 14 and 15.
    std::istringstream rest(stat.substr(paren + 2));
    std::string skip;
    // Skipping ") " puts field 3 first, so these 11 reads drop fields 3 to 13 and the next two
    // values are fields 14 and 15.
    for (int i = 3; i < 14; ++i)
        rest >> skip;
    long utime = 0, stime = 0;
    rest >> utime >> stime;
    // Both times are in clock ticks: 250 ticks at 100 per second make 2.5 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool pause_process(pid_t pid, int timeout_ms)
{
    if (kill(pid, SIGSTOP) != 0)
        return false;
    // The state is the field after the command name, which may hold blanks and parentheses.
    return wait_until(
        [pid] {
            // For a process that is gone this is empty, so no ')' is found and the wait runs out
            // as false.
            const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
            const size_t paren = stat.rfind(')');
            return paren != std::string::npos && paren + 2 < stat.size() &&
                   stat[paren + 2] == 'T';
        },
        timeout_ms);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Copies until the end of the stream instead of asking for a size, since files under /proc
    // report a size of 0.
    text << in.rdbuf();
    return text.str();
}

}  // namespace testkit
