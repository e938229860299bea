// The real starhopd for the server's tests: the binary from STARHOPD_BINARY on a free loopback
// port, and the login line that starts every client's connection. Processes, ports and clients
// themselves are testkit/'s.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "protocol/requests.h"
#include "testkit/line_client.h"
#include "testkit/server_process.h"

namespace harness {

using Client = testkit::LineClient;

inline std::string binary()
{
    const char *path = std::getenv("STARHOPD_BINARY");
    return path != nullptr ? path : "";
}

// The login line for a name and host address, with its newline.
inline std::string login_line(const std::string &name, const std::string &host)
{
    return protocol::login_line(name, host) + "\n";
}

// Sends the login line and returns the 0010 reply line, byte for byte.
inline std::string log_in(Client &client, const std::string &name,
                          const std::string &host = "127.0.0.1")
{
    client.send(login_line(name, host));
    return client.next_line();
}

// A starhopd on a free port, its first client connected.
struct Server {
    testkit::ServerProcess process;
    int port = 0;

    // Starts the server and connects the first client to it (the server serves nobody before).
    bool start(Client &first)
    {
        if (!process.start(binary()))
            return false;
        port = process.port();
        return first.connect_to(port);
    }
    void type(const std::string &text) { process.type_line(text); }
    // Ends standard input and waits: the exit status (or 128 + signal), -1 if it had to be killed.
    int finish(int timeout_ms = 10000)
    {
        return process.stop(timeout_ms) ? process.process().exit_status() : -1;
    }
    bool running() { return process.running(); }
    pid_t pid() const { return process.pid(); }
    std::string trace() const { return process.trace(); }
};

}  // namespace harness
