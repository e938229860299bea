// Start-up: the listening socket, the tables, the first client, then the loop.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "protocol/command_line.h"
#include "protocol/numbers.h"
#include "server/conn.h"
#include "server/membership.h"
#include "server/outlet.h"
#include "server/server.h"

namespace starhopd {

namespace {

// Errors of accept() that belong to one connection or to a passing shortage, not to the
// listening socket: the server goes on without that connection.
bool accept_error_passes(int e)
{
    switch (e) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

// Where to listen: every IPv4 address unless --listen named one (IPv4 or IPv6).
struct Listen {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// A numeric IPv4 or IPv6 address and the port; false for anything else.
bool listen_address(const char *text, int port, Listen &out)
{
    out = Listen();
    auto &v4 = reinterpret_cast<sockaddr_in &>(out.address);
    auto &v6 = reinterpret_cast<sockaddr_in6 &>(out.address);
    if (text == nullptr) {
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_ANY);
        v4.sin_port = htons(static_cast<uint16_t>(port));
        out.length = sizeof v4;
        return true;
    }
    if (inet_pton(AF_INET, text, &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(port));
        out.length = sizeof v4;
        return true;
    }
    if (inet_pton(AF_INET6, text, &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(port));
        out.length = sizeof v6;
        return true;
    }
    return false;
}

void open_listening_socket(const Listen &where)
{
    // A server that cannot listen ends with status 1 and a core-free report: a service
    // manager restarts it, and a core image at each restart would pile up for nothing.
    listening_fd = socket(where.address.ss_family, SOCK_STREAM, 0);
    if (listening_fd < 0)
        err_sys("server: can't open stream socket");
    const int on = 1;
    if (setsockopt(listening_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0)
        trace("server: can't reuse stream socket");
    if (where.address.ss_family == AF_INET6) {
        // The IPv6 "every address" (::) takes IPv4 clients as well, whatever the system's
        // default says.
        const int off = 0;
        setsockopt(listening_fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (bind(listening_fd, reinterpret_cast<const sockaddr *>(&where.address), where.length) < 0)
        err_sys("server: can't bind local address");
    if (listen(listening_fd, 100) < 0)
        err_sys("server: can't listen");
    // accept() must never wait: a connection that vanishes between poll and accept is gone.
    fcntl(listening_fd, F_SETFL, fcntl(listening_fd, F_GETFL) | O_NONBLOCK);
}

// Waits for the first client's login line (or its end, or the login time-out) and logs it in;
// nothing else is served before.
void log_in_first_client(int s)
{
    char line[kLineSize];
    Conn &c = slots[s].conn;
    while (!c.in.has_line()) {
        const long long left = c.login_deadline_ms - now_ms();
        if (left <= 0) {
            trace("client %d sent no login line in time: connection closed\n", s);
            close_conn(s);
            return;
        }
        pollfd fd = {slots[s].conn.fd, POLLIN, 0};
        if (wait_polled(&fd, 1, static_cast<int>(left)) > 0)
            fill_conn(s);
    }
    const int n = c.in.take(line, kLineSize);
    log_in_conn(s, line, n);
}

bool short_of_descriptors = false;

}  // namespace

bool accept_was_short() { return short_of_descriptors; }

int accept_new_client(bool first, int login_timeout_ms)
{
    if (!first)
        trace("a new client is coming !!!\n");
    sockaddr_storage peer{};
    socklen_t peer_len = sizeof peer;
    const int fd = accept(listening_fd, reinterpret_cast<sockaddr *>(&peer), &peer_len);
    short_of_descriptors = fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS ||
                                      errno == ENOMEM);
    if (fd < 0) {
        if (!accept_error_passes(errno)) {
            // The accept's trace comes first, with its failed descriptor, then the report.
            const int e = errno;
            if (first)
                trace("dfgfdhfdghdgkfdhkhkgjdfcli_addr = \n");
            trace("newsockfd is %d\n", fd);
            errno = e;
            err_dump("server: accept error");
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            trace("accept failed, going on: %s\n", std::strerror(errno));
        return 0;
    }
    return admit_client(fd, peer, first, login_timeout_ms);
}

int admit_client(int fd, const sockaddr_storage &peer, bool first, int login_timeout_ms)
{
    // A slot that holds a connection is taken, logged in or not.
    const int s = new_cli_no([](int i) { return slots[i].taken() || slots[i].conn.open; });
    if (s == 0) {
        // Full house: slot 0 is nobody's, so the newcomer is turned away.
        trace("no client slot is free: connection %d refused\n", fd);
        if (fd != kInMemory)
            close(fd);
        return 0;
    }
    slots[s].peer = peer;
    if (first) {
        trace("dfgfdhfdghdgkfdhkhkgjdf");
        trace("cli_addr = \n");
    }
    open_conn(s, fd, login_timeout_ms);
    trace("newsockfd is %d\n", slots[s].conn.fd);
    trace("client is %d\n", s);
    trace("newsockfd[%d]=%d\n", s, slots[s].conn.fd);
    return s;
}

namespace {

const char kHelp[] =
    "usage: starhopd [--listen ADDRESS] [--grace SECONDS] [--turn-limit SECONDS] port-no\n"
    "The game-room server of starhop: listens on TCP port port-no (1 to 65535) and passes\n"
    "every line typed on its standard input to every logged-in client; it ends when its\n"
    "standard input ends. The trace of what it does goes to standard output.\n"
    "\n"
    "  --listen ADDRESS      listen on this IPv4 or IPv6 address only (:: for every address\n"
    "                        of both); by default every IPv4 address\n"
    "  --grace SECONDS       hold the seat of a player whose connection ends for this long\n"
    "                        (clients that opted in may rejoin); 0 turns it off; 120\n"
    "  --turn-limit SECONDS  give each turn this long, then take the player as a leaver;\n"
    "                        0 (the default) for no limit\n"
    "  --help                show this text and stop\n"
    "  --version             show the version and stop\n"
    "\n"
    "See starhopd(6).\n";

constexpr int kMostSeconds = 24 * 60 * 60;

// The command line: options, then the port. false (after saying why on standard error) for
// anything else.
bool read_command_line(int argc, char **argv, const char *&address, int &port,
                       ExtensionSettings &extension)
{
    const char *port_text = nullptr;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--listen" || arg == "--grace" || arg == "--turn-limit") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "%s: %s wants a value\n", argv[0], argv[i]);
                return false;
            }
            const char *value = argv[++i];
            int seconds = 0;
            Listen probe;
            if (arg == "--listen") {
                if (!listen_address(value, 1, probe)) {
                    std::fprintf(stderr, "%s: not a numeric IPv4 or IPv6 address: '%s'\n",
                                 argv[0], value);
                    return false;
                }
                address = value;
            } else if (!protocol::parse_decimal(value, 5, seconds) || seconds > kMostSeconds) {
                std::fprintf(stderr, "%s: %s wants seconds from 0 to %d: '%s'\n", argv[0],
                             argv[i - 1], kMostSeconds, value);
                return false;
            } else if (arg == "--grace") {
                extension.grace_ms = seconds * 1000;
            } else {
                extension.turn_limit_ms = seconds * 1000;
            }
            continue;
        }
        ++positional;
        port_text = argv[i];
    }
    // Digits only, 1 to 65535: a sign, blanks or a typo of an option is no port, and port 0
    // would let the system pick one that nobody is told of.
    if (positional != 1)
        return false;
    if (!protocol::parse_port(port_text, port)) {
        std::fprintf(stderr, "%s: not a port (a number from 1 to 65535): '%s'\n", argv[0],
                     port_text);
        return false;
    }
    return true;
}

}  // namespace

int server_main(int argc, char **argv)
{
    if (protocol::answer_help_or_version(argc, argv, "starhopd", kHelp))
        return 0;
    int port = 0;
    const char *address = nullptr;
    Settings settings;
    if (!read_command_line(argc, argv, address, port, settings.extension)) {
        trace("usage: %s port-no\n", argv[0]);
        return 1;
    }
    // A peer that has gone makes writes fail; it must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // This machine's address, for the operator's eyes only.
    char host_name[kHostSize] = "";
    char host_ip[kHostSize] = "";
    gethostname(host_name, sizeof host_name);
    host_name[sizeof host_name - 1] = '\0';
    hostname_to_ip_addr(host_name, host_ip);
    trace("local_ip_addr = %s\n", host_ip);
    trace("serv_tcp_port = %d\n", port);
    Listen where;
    listen_address(address, port, where);
    if (address != nullptr)
        trace("listening on %s\n", address);
    open_listening_socket(where);
    return serve(settings);
}

int serve(const Settings &settings)
{
    init();
    extension_settings() = settings.extension;
    // The first client: nothing else (not even the operator's input) is served before it logs in.
    for (;;) {
        pollfd fd = {listening_fd, POLLIN, 0};
        if (wait_polled(&fd, 1, -1) > 0 && accept_new_client(true, settings.login_timeout_ms))
            break;
        if (accept_was_short())
            poll(nullptr, 0, kAcceptRestMs);  // the connection waits on: rest, as the loop does
    }
    log_in_first_client(1);
    trace("user data :\n");
    trace("cli_no : %d\n", 1);
    trace("host_addr[%d]: %s\n", 1, slots[1].host);
    trace("user_name[%d]: %s\n", 1, slots[1].name);

    const int status = run_loop(settings);
    // Replies still queued get one last chance to go out before the connections close.
    for (int s = 1; s <= kMaxIndex; ++s) {
        flush_conn(s);
        close_conn(s);
    }
    return status;
}

}  // namespace starhopd
