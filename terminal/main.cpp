// starhop-client: a terminal client for starhopd.
//
// Connects, logs in, then waits with poll() on the connection and on standard input and hands
// every complete line to the Session, which decides what to send and what to show. All the
// protocol and game logic lives in the room model (room/) under session.cpp; this file only
// owns the socket and the descriptors. Start reading at main().
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/framer.h"
#include "protocol/requests.h"
#include "terminal/session.h"

namespace {

constexpr std::size_t kMaxLine = 1024;  // far above anything the server writes

void show(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

bool parse_port(const char *text, int &port)
{
    port = 0;
    if (*text == '\0' || std::strlen(text) > 5)
        return false;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        port = port * 10 + (*p - '0');
    }
    return port >= 1 && port <= 65535;
}

// A connected IPv4 stream socket (the server listens on IPv4 only), or -1 with a message.
int connect_to(const char *host, const char *port, std::string &error)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = getaddrinfo(host, port, &hints, &found);
    if (rc != 0) {
        error = std::string("cannot find host ") + host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    error = std::string("cannot connect to ") + host + " port " + port;
    for (addrinfo *a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error += std::string(": ") + std::strerror(errno);
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// The address this machine uses for the connection, as dotted text for the login line.
std::string local_address(int fd)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    char text[INET_ADDRSTRLEN] = "";
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr)
        return "0.0.0.0";
    return text;
}

bool send_line(int fd, const std::string &line)
{
    const std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Carries out what the session asked for; false once the connection is lost.
bool carry_out(int fd, terminal::Effects &effects)
{
    show(effects.shown);
    for (const std::string &line : effects.sends)
        if (!send_line(fd, line))
            return false;
    return true;
}

void report_dropped(protocol::Framer &buffer, const char *source)
{
    const int dropped = buffer.take_dropped();
    if (dropped > 0)
        show("warning: " + std::to_string(dropped) + " line(s) from " + source +
             " longer than " + std::to_string(kMaxLine) + " characters dropped\n");
}

// Reads what is there into buffer; false at end of input or on an error.
bool fill(int fd, protocol::Framer &buffer)
{
    char chunk[4096];
    ssize_t n;
    do {
        n = read(fd, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

int run(int fd, terminal::Session &session)
{
    // A line longer than kMaxLine characters before its newline is dropped whole.
    protocol::Framer from_server(protocol::LongLines::kDrop, kMaxLine + 1);
    protocol::Framer from_user(protocol::LongLines::kDrop, kMaxLine + 1);
    pollfd fds[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            show(std::string("poll failed: ") + std::strerror(errno) + "\n");
            return 1;
        }
        if (fds[0].revents != 0) {
            if (!fill(fd, from_server)) {
                show("the server closed the connection\n");
                return 1;
            }
            report_dropped(from_server, "the server");
            std::string line;
            while (from_server.next(line)) {
                terminal::Effects effects;
                session.on_server_line(line, effects);
                if (!carry_out(fd, effects)) {
                    show("lost the connection to the server\n");
                    return 1;
                }
            }
        }
        if (fds[1].revents != 0) {
            const bool open = fill(STDIN_FILENO, from_user);
            report_dropped(from_user, "the keyboard");
            std::string line;
            bool quit = !open;
            while (!quit && (from_user.next(line) || (!open && from_user.rest(line)))) {
                terminal::Effects effects;
                session.on_user_line(line, effects);
                if (!carry_out(fd, effects)) {
                    show("lost the connection to the server\n");
                    return 1;
                }
                quit = effects.quit;
            }
            if (quit || !open) {
                show("bye\n");
                return 0;
            }
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s HOST PORT NAME\n", argv[0]);
        return 2;
    }
    int port = 0;
    if (!parse_port(argv[2], port)) {
        std::fprintf(stderr, "starhop-client: '%s' is no port: give a number 1 to 65535\n",
                     argv[2]);
        return 2;
    }
    const std::string name = argv[3];
    std::string error;
    if (!protocol::check_user_name(name, error)) {
        std::fprintf(stderr, "starhop-client: %s\n", error.c_str());
        return 2;
    }
    if (name.size() > static_cast<std::size_t>(protocol::kNameChars))
        std::fprintf(stderr, "starhop-client: note: the server keeps only the first %d "
                             "characters of the name\n", protocol::kNameChars);
    std::signal(SIGPIPE, SIG_IGN);

    const int fd = connect_to(argv[1], argv[2], error);
    if (fd < 0) {
        std::fprintf(stderr, "starhop-client: %s\n", error.c_str());
        return 1;
    }
    terminal::Session session(name, local_address(fd));
    if (!send_line(fd, session.login_line())) {
        std::fprintf(stderr, "starhop-client: the server closed the connection\n");
        close(fd);
        return 1;
    }
    const int status = run(fd, session);
    close(fd);
    return status;
}
