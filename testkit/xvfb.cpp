// The private Xvfb: started through Process, its display number read from -displayfd.
#include "testkit/xvfb.h"

#include "testkit/clock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace testkit {

namespace {

constexpr int kStartMs = 20000;  // a loaded machine may take a while to start a server

// The number Xvfb writes once it listens, ended by a newline; "" when none came in time.
std::string read_display_number(int fd)
{
    std::string text;
    const Deadline deadline(kStartMs);
    while (text.find('\n') == std::string::npos && !deadline.passed()) {
        pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, deadline.left_ms());
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buf[32];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;  /* the server ended without a number */
        text.append(buf, static_cast<size_t>(n));
    }
    const size_t end = text.find('\n');
    if (end == std::string::npos || end == 0 || end > 8)
        return "";
    for (size_t i = 0; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            return "";
    return text.substr(0, end);
}

}  // namespace

Xvfb::Xvfb(int depth, const char *size)
{
    // The write end goes to Xvfb under its own number, so only the read end closes at exec.
    int fds[2];
    if (pipe(fds) != 0 || fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    Streams streams;
    streams.input_pipe = false;
    streams.output_file = "/dev/null";
    streams.pass_fds = {fds[1]};
    streams.parent_death_signal = SIGTERM;
    const std::string screen = std::string(size) + "x" + std::to_string(depth);
    const bool started = server_.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                        "0", screen, "-nolisten", "tcp", "-noreset"},
                                       streams);
    close(fds[1]);
    if (!started) {
        error_ = server_.error();
        close(fds[0]);
        return;
    }
    const std::string number = read_display_number(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb gave no display number";
        server_.kill_now(SIGTERM, 5000);
        return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

Xvfb::~Xvfb() { server_.kill_now(SIGTERM, 5000); }

}  // namespace testkit
