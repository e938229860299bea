// Server child processes, /proc figures and line clients for the bench and its tests.
#include "bench/support.h"

#include "bench/protocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace bench {

double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A port on which nothing listens at this moment (the kernel's pick for an ephemeral bind).
int free_port()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

// True when /proc/net/tcp shows a listening IPv4 socket on the port. Checked this way because
// a probing connection would itself become the server's first client.
bool listening_on(int port)
{
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);  // header
    while (std::getline(tcp, line)) {
        unsigned local_port = 0, state = 0;
        if (std::sscanf(line.c_str(), " %*d: %*x:%x %*x:%*x %x", &local_port, &state) == 2 &&
            static_cast<int>(local_port) == port && state == 0x0A)
            return true;
    }
    return false;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// ---- ServerProcess ----

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stdin_fd_ >= 0)
        close(stdin_fd_);
}

bool ServerProcess::spawn(const std::string &binary, int port, int held_fds)
{
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return false;
    std::string port_text = std::to_string(port);
    pid_t pid = fork();
    if (pid < 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    if (pid == 0) {
        int out = ::open(trace_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(error_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0)
            _exit(126);
        dup2(in[0], 0);
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        for (int fd = 3; fd < 3 + held_fds; ++fd)
            dup2(2, fd);
        execl(binary.c_str(), binary.c_str(), port_text.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    pid_ = pid;
    stdin_fd_ = in[1];
    port_ = port;
    return true;
}

bool ServerProcess::wait_listening(int timeout_ms)
{
    double end = now_ms() + timeout_ms;
    while (now_ms() < end) {
        if (!running())
            return false;
        if (listening_on(port_))
            return true;
        sleep_ms(5);
    }
    return false;
}

bool ServerProcess::start(const std::string &binary, const std::string &trace_path, int held_fds)
{
    trace_path_ = trace_path;
    error_path_ = trace_path + ".stderr";
    // Another process may take the port between our pick and the server's bind: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int port = free_port();
        if (port == 0 || !spawn(binary, port, held_fds))
            return false;
        if (wait_listening(10000))
            return true;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        close(stdin_fd_);
        stdin_fd_ = -1;
    }
    return false;
}

bool ServerProcess::running()
{
    if (pid_ <= 0)
        return false;
    return waitpid(pid_, nullptr, WNOHANG) == 0;
}

int ServerProcess::open_fds() const
{
    std::string path = "/proc/" + std::to_string(pid_) + "/fd";
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return -1;
    int count = 0;
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count;
}

int ServerProcess::highest_fd() const
{
    std::string path = "/proc/" + std::to_string(pid_) + "/fd";
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return -1;
    int highest = -1;
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.')
            highest = std::max(highest, std::atoi(entry->d_name));
    closedir(dir);
    return highest;
}

long ServerProcess::peak_rss_kib() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double ServerProcess::cpu_seconds() const
{
    std::string stat = read_file("/proc/" + std::to_string(pid_) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos)
        return -1;
    // Fields after the command name: state is field 3; utime and stime are fields 14 and 15.
    std::istringstream rest(stat.substr(paren + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        rest >> skip;
    long utime = 0, stime = 0;
    rest >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string ServerProcess::error_output() const { return read_file(error_path_); }

bool ServerProcess::type_line(const std::string &line)
{
    if (stdin_fd_ < 0)
        return false;
    return write(stdin_fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

bool ServerProcess::stop(int timeout_ms, int *status, struct rusage *usage)
{
    if (stdin_fd_ >= 0) {
        close(stdin_fd_);
        stdin_fd_ = -1;
    }
    if (pid_ <= 0)
        return false;
    int st = 0;
    struct rusage ru{};
    bool by_itself = false;
    double end = now_ms() + timeout_ms;
    for (;;) {
        pid_t got = wait4(pid_, &st, WNOHANG, &ru);
        if (got == pid_) {
            by_itself = true;
            break;
        }
        if (got < 0 || now_ms() > end) {
            kill(pid_, SIGKILL);
            wait4(pid_, &st, 0, &ru);
            break;
        }
        sleep_ms(5);
    }
    pid_ = -1;
    if (status)
        *status = st;
    if (usage)
        *usage = ru;
    return by_itself;
}

// ---- LineClient ----

LineClient::~LineClient() { close_now(); }

LineClient::LineClient(LineClient &&other) noexcept { *this = std::move(other); }

LineClient &LineClient::operator=(LineClient &&other) noexcept
{
    if (this != &other) {
        close_now();
        fd_ = other.fd_;
        ended_ = other.ended_;
        in_ = std::move(other.in_);
        pos_ = other.pos_;
        other.fd_ = -1;
        other.pos_ = 0;
    }
    return *this;
}

bool LineClient::connect_start(int port, int receive_buffer)
{
    close_now();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    if (receive_buffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 || errno == EINPROGRESS)
        return true;
    close_now();
    return false;
}

int LineClient::connected()
{
    if (fd_ < 0)
        return -1;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1)
        return 0;
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    return err == 0 ? 1 : -1;
}

bool LineClient::connect_to(int port, int timeout_ms, int receive_buffer)
{
    double end = now_ms() + timeout_ms;
    while (now_ms() < end) {
        if (connect_start(port, receive_buffer)) {
            pollfd p{fd_, POLLOUT, 0};
            int left = static_cast<int>(end - now_ms());
            if (poll(&p, 1, left > 0 ? left : 0) == 1 && connected() == 1)
                return true;
        }
        close_now();
        sleep_ms(10);
    }
    return false;
}

bool LineClient::send(const std::string &bytes, int timeout_ms)
{
    size_t done = 0;
    double end = now_ms() + timeout_ms;
    while (done < bytes.size() && fd_ >= 0) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        int left = static_cast<int>(end - now_ms());
        if (left <= 0)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, left);
    }
    return done == bytes.size();
}

long LineClient::fill()
{
    if (fd_ < 0 || ended_)
        return 0;
    if (pos_ > 0 && (pos_ == in_.size() || pos_ > 65536)) {
        in_.erase(0, pos_);  // lines already taken
        pos_ = 0;
    }
    char buf[65536];
    long total = 0;
    for (;;) {
        ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            in_.append(buf, static_cast<size_t>(n));
            total += n;
            if (static_cast<size_t>(n) < sizeof buf)
                return total;
            continue;
        }
        if (n == 0) {
            ended_ = true;
            return total > 0 ? total : 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return total > 0 ? total : -1;
        ended_ = true;
        return total > 0 ? total : -2;
    }
}

bool LineClient::take_line(std::string &line)
{
    size_t nl = in_.find('\n', pos_);
    if (nl == std::string::npos)
        return false;
    line.assign(in_, pos_, nl - pos_);
    pos_ = nl + 1;
    return true;
}

LineClient::Got LineClient::read_line(std::string &line, int timeout_ms)
{
    double end = now_ms() + timeout_ms;
    for (;;) {
        if (take_line(line))
            return Got::line;
        if (fd_ < 0 || ended_)
            return Got::closed;
        long got = fill();
        if (got > 0)
            continue;
        if (got == 0 || got == -2)
            return take_line(line) ? Got::line : Got::closed;
        int left = static_cast<int>(end - now_ms());
        if (left <= 0)
            return Got::timeout;
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, left);
    }
}

bool LineClient::expect(const std::string &want, int timeout_ms, std::string *got)
{
    std::string line;
    Got result = read_line(line, timeout_ms);
    if (got)
        *got = result == Got::line ? line
               : result == Got::closed ? std::string("<connection ended>")
                                       : std::string("<nothing within ") +
                                             std::to_string(timeout_ms) + " ms>";
    return result == Got::line && line == want;
}

bool LineClient::wait_closed(int timeout_ms)
{
    double end = now_ms() + timeout_ms;
    std::string line;
    for (;;) {
        int left = static_cast<int>(end - now_ms());
        Got result = read_line(line, left > 0 ? left : 0);
        if (result == Got::closed)
            return true;
        if (result == Got::timeout)
            return false;
    }
}

int LineClient::login(const std::string &name, const std::string &host, int timeout_ms)
{
    if (!send(login_line(name, host), timeout_ms))
        return -1;
    std::string line;
    if (read_line(line, timeout_ms) != Got::line || line.size() != 10 ||
        line.compare(0, 4, "0010") != 0)
        return -1;
    return field(line, 7, 3);
}

void LineClient::close_now()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    ended_ = false;
    in_.clear();
    pos_ = 0;
}

void LineClient::reset()
{
    if (fd_ >= 0) {
        linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close_now();
}

// ---- rounds ----

int form_round(const std::vector<LineClient *> &members, const std::vector<int> &slots,
               int timeout_ms, std::string *why)
{
    std::string got;
    auto fail = [&](const std::string &what) {
        if (why)
            *why = what;
        return 0;
    };
    int players = static_cast<int>(members.size());
    std::vector<int> seats = seat_list(players);
    if (seats.empty() || slots.size() != members.size())
        return fail("no seat list for " + std::to_string(players) + " players");
    if (!members[0]->send(create_round_line(players, slots)))
        return fail("1030 could not be sent");
    int round = 0;
    for (int i = 1; i < players; ++i) {
        std::string line;
        if (members[i]->read_line(line, timeout_ms) != LineClient::Got::line ||
            line.compare(0, 4, "0030") != 0)
            return fail("member " + std::to_string(i) + " got no 0030 but '" + line + "'");
        round = field(line, 4, 3);
        if (!members[i]->send(answer_line(round, true)))
            return fail("1040 could not be sent");
    }
    for (int i = 0; i < players; ++i) {
        std::string line;
        if (members[i]->read_line(line, timeout_ms) != LineClient::Got::line ||
            line.compare(0, 4, "0040") != 0)
            return fail("member " + std::to_string(i) + " got no 0040 but '" + line + "'");
        round = field(line, 4, 3);
        if (line.size() != 9 || field(line, 7, 1) != players ||
            field(line, 8, 1) != seats[static_cast<size_t>(i)])
            return fail("member " + std::to_string(i) + " got '" + line + "'");
        if (!members[i]->expect("00501", timeout_ms, &got))
            return fail("member " + std::to_string(i) + " got no 00501 but '" + got + "'");
    }
    return round;
}

bool play_moves(const std::vector<LineClient *> &members, int round, int moves, int timeout_ms,
                size_t *mover, std::string *why)
{
    std::vector<int> seats = seat_list(static_cast<int>(members.size()));
    if (seats.empty())
        return false;
    for (int m = 0; m < moves; ++m) {
        size_t who = *mover % members.size();
        int seat = seats[who];
        std::string text = "m" + std::to_string(m) + "s" + std::to_string(seat);
        std::string got, where = "move " + std::to_string(m) + " of seat " + std::to_string(seat);
        if (!members[who]->send(move_line(round, text)) ||
            !members[who]->send(turn_end_line(round, seat, 0))) {
            *why = where + ": the mover could not send";
            return false;
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (i == who)
                continue;
            if (!members[i]->expect("0060" + text, timeout_ms, &got) ||
                !members[i]->expect("", timeout_ms, &got)) {
                *why = where + ": seat " + std::to_string(seats[i]) + " got '" + got + "'";
                return false;
            }
        }
        std::string turn = "0050" + std::to_string(next_seat(seats, seat));
        for (size_t i = 0; i < members.size(); ++i)
            if (!members[i]->expect(turn, timeout_ms, &got)) {
                *why = where + ": seat " + std::to_string(seats[i]) + " got '" + got +
                       "' instead of " + turn;
                return false;
            }
        *mover = (who + 1) % members.size();
    }
    return true;
}

// ---- ScratchDir ----

ScratchDir::ScratchDir()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/starhop-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))
        path_ = name.data();
}

ScratchDir::~ScratchDir()
{
    if (path_.empty() || std::getenv("STARHOP_KEEP_TRACES"))
        return;
    if (DIR *dir = opendir(path_.c_str())) {
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                unlink((path_ + "/" + entry->d_name).c_str());
        closedir(dir);
    }
    rmdir(path_.c_str());
}

}  // namespace bench
