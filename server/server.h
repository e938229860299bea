// Start-up and the main loop of starhopd.
//
// start-up: socket, bind, listen, init, the first client and its log-in; then run_loop(),
// which per pass passes operator lines on, serves one line per ready client in slot order,
// closes doomed connections at safe points, expires silent log-ins and accepts newcomers.
#pragma once

#include <poll.h>

#include "server/extended.h"
#include "server/tables.h"

namespace starhopd {

// What the program fixes and a test may choose.
struct Settings {
    int operator_fd = 0;                     // the operator's console: standard input
    int login_timeout_ms = kLoginTimeoutMs;  // for a connection to send its login line
    ExtensionSettings extension;             // the grace period and the turn time limit
};

// The whole program: returns the exit status (usage 1; end of standard input 0).
int server_main(int argc, char **argv);

// Serves from the listening socket listening_fd with fresh tables: the first client, then the loop
// until the operator's input ends. Returns the exit status.
int serve(const Settings &settings);

// Runs passes until the operator's input ends; returns the exit status.
int run_loop(const Settings &settings);

// Accepts one pending connection from listening_fd into a free slot, or refuses it when the house
// is full. The slot taken, 0 when nothing was accepted.
int accept_new_client(bool first, int login_timeout_ms = kLoginTimeoutMs);
// The last accept failed for want of descriptors or memory (the connection still waits): the
// listening socket stays ready, and the loop rests it for kAcceptRestMs instead of trying again
// and again at once.
bool accept_was_short();
constexpr int kAcceptRestMs = 100;
// The accepted connection's part of that (fd may be kInMemory): a free slot, or a refusal.
int admit_client(int fd, const sockaddr_storage &peer, bool first,
                 int login_timeout_ms = kLoginTimeoutMs);

// Logs slot s's connection in from its first line (n as read; 0 or less: it is closed), then
// closes what that doomed.
void log_in_conn(int s, const char *line, int n);

// Serves one line of slot s when it has one (its log-in, a request, or its departure at the end
// of its input; line is the kLineSize buffer to read it into), then closes what that doomed.
// false when the visit of the slots must end for this pass.
bool serve_slot(int s, char *line);

// Closes doomed connections, each departing first while its slot is still taken.
void settle_doomed();

// poll() for every wait of the server: when nothing is ready at once, the trace is flushed
// before it really waits, so the operator's log is current whenever the server is idle, while
// under load (something always ready) the trace still goes out in whole buffers.
int wait_polled(pollfd *fds, nfds_t count, int timeout_ms);

}  // namespace starhopd
