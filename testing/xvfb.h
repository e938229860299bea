// A private Xvfb for one test process: started on a free display number, ended with the process.
//
// Xvfb picks the number itself (-displayfd), so tests running in parallel never collide.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class Xvfb {
public:
    // depth 24 for TrueColor; 8 gives a PseudoColor screen.
    explicit Xvfb(int depth = 24, const char *size = "1024x800")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::string(size) + "x" + std::to_string(depth);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = 0, got;
        while (n < static_cast<ssize_t>(sizeof buf) - 1 &&
               (got = read(fds[0], buf + n, sizeof buf - 1 - n)) > 0) {
            n += got;
            if (buf[n - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (n > 0 && buf[0] >= '0' && buf[0] <= '9') {
            display_ = ":" + std::to_string(std::atoi(buf));
            setenv("DISPLAY", display_.c_str(), 1);
        }
    }
    ~Xvfb()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
