// Test support for starhopd: the real binary on a free loopback port with its standard input
// on a pipe and its trace in a file, and blocking test clients with read time-outs.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

inline long long clock_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A port that was free a moment ago (the kernel's choice for port 0).
inline int free_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

inline std::string binary()
{
    const char *path = std::getenv("STARHOPD_BINARY");
    return path != nullptr ? path : "";
}

// Runs starhopd with the given arguments; exit status (or 128 + signal).
struct Process {
    pid_t pid = -1;
    int stdin_fd = -1;
    std::string trace_path;

    bool spawn(const std::vector<std::string> &args, bool stdin_at_end = false)
    {
        char path[] = "/tmp/starhopd-trace-XXXXXX";
        const int out = mkstemp(path);
        if (out < 0)
            return false;
        trace_path = path;
        int in[2];
        if (pipe(in) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out, 1);
            close(in[0]);
            close(in[1]);
            close(out);
            if (stdin_at_end) {
                const int null = open("/dev/null", O_RDONLY);
                dup2(null, 0);
            }
            std::vector<char *> argv;
            for (const auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out);
        stdin_fd = in[1];
        return pid > 0;
    }

    void type(const std::string &text) const
    {
        (void)!write(stdin_fd, text.data(), text.size());
    }

    // Ends standard input and waits for the process: its exit status.
    int finish(int timeout_ms = 10000)
    {
        if (stdin_fd >= 0) {
            close(stdin_fd);
            stdin_fd = -1;
        }
        return wait_exit(timeout_ms);
    }

    int wait_exit(int timeout_ms)
    {
        if (pid <= 0)
            return -1;
        const long long end = clock_ms() + timeout_ms;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (clock_ms() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                pid = -1;
                return -2;
            }
            usleep(10000);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool running() const
    {
        int status = 0;
        return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
    }

    std::string trace() const
    {
        std::ifstream in(trace_path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    ~Process()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (stdin_fd >= 0)
            close(stdin_fd);
        if (!trace_path.empty())
            unlink(trace_path.c_str());
    }
};

class Client {
public:
    Client() = default;
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    ~Client() { hang_up(); }

    // Connects, retrying while the server is still starting.
    bool connect_to(int port, int receive_buffer = 0, int timeout_ms = 5000)
    {
        const long long end = clock_ms() + timeout_ms;
        while (clock_ms() < end) {
            fd_ = socket(AF_INET, SOCK_STREAM, 0);
            if (receive_buffer > 0)
                setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<uint16_t>(port));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
                return true;
            close(fd_);
            fd_ = -1;
            usleep(20000);
        }
        return false;
    }

    void send_text(const std::string &text) const
    {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }

    // The login line for a name and host address, with its length fields.
    static std::string login_line(const std::string &name, const std::string &host)
    {
        char line[128];
        std::snprintf(line, sizeof line, "%02zu%s%02zu%s\n", name.size(), name.c_str(), host.size(),
                      host.c_str());
        return line;
    }

    // Sends the login line and returns the 0010 reply line.
    std::string log_in(const std::string &name, const std::string &host = "127.0.0.1")
    {
        send_text(login_line(name, host));
        return read_line();
    }

    // Exactly n bytes, or what arrived before the time-out or the end.
    std::string read_bytes(size_t n, int timeout_ms = 5000)
    {
        const long long end = clock_ms() + timeout_ms;
        while (buffered_.size() < n && fill(static_cast<int>(end - clock_ms()))) {
        }
        const std::string got = buffered_.substr(0, n);
        buffered_.erase(0, got.size());
        return got;
    }

    // One line with its newline, or what arrived before the time-out or the end.
    std::string read_line(int timeout_ms = 5000)
    {
        const long long end = clock_ms() + timeout_ms;
        size_t at;
        while ((at = buffered_.find('\n')) == std::string::npos && fill(static_cast<int>(end - clock_ms()))) {
        }
        const size_t n = at == std::string::npos ? buffered_.size() : at + 1;
        const std::string got = buffered_.substr(0, n);
        buffered_.erase(0, n);
        return got;
    }

    // Everything that arrives within the time given.
    std::string read_for(int ms)
    {
        const long long end = clock_ms() + ms;
        while (clock_ms() < end && fill(static_cast<int>(end - clock_ms()))) {
        }
        std::string got;
        got.swap(buffered_);
        return got;
    }

    // True when the server closes the connection within the time-out (bytes before are dropped).
    bool closed_by_peer(int timeout_ms = 5000)
    {
        const long long end = clock_ms() + timeout_ms;
        while (clock_ms() < end) {
            if (!fill(static_cast<int>(end - clock_ms())))
                return ended_;
            buffered_.clear();
        }
        return false;
    }

    void hang_up()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    int fd() const { return fd_; }

private:
    // Waits up to ms for bytes; false on time-out or end of the connection.
    bool fill(int ms)
    {
        if (fd_ < 0 || ended_ || ms <= 0)
            return false;
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        char buf[65536];
        const ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        buffered_.append(buf, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool ended_ = false;
    std::string buffered_;
};

// A starhopd on a free port; retries with another port if the one chosen was taken meanwhile.
struct Server {
    Process process;
    int port = 0;

    // Starts the server and connects the first client to it (the server serves nobody before).
    bool start(Client &first)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = free_port();
            if (!process.spawn({binary(), std::to_string(port)}))
                return false;
            if (first.connect_to(port, 0, 5000))
                return true;
            process.wait_exit(100);
        }
        return false;
    }
};

}  // namespace harness
