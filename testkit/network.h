// Loopback ports for tests: a free one, a listener on one, and whether one listens.
#pragma once

namespace testkit {

// A port on which nothing listened a moment ago (the kernel's pick for an ephemeral bind); 0
// when none could be had.
int free_port();

// A listening TCP socket on a loopback port the kernel picks (blocking, close-on-exec): its
// descriptor, with port set, or -1. receive_buffer > 0 gives every connection it accepts that
// receive buffer (fixed before the connection is made).
int listen_loopback(int &port, int backlog = 8, int receive_buffer = 0);

// True when the kernel's table shows a listening TCP socket on the port, IPv4 or IPv6. Read
// from /proc rather than probed: a probing connection would become the server's client.
bool listening_on(int port);

// Bytes that arrived for the connection from remote_port to local_port and wait unread in the
// kernel (its receive queue), also before the server has accepted it; -1 when there is no
// such connection.
long unread_bytes(int local_port, int remote_port);
// Bytes the connection from local_port to remote_port has written that its peer has not yet
// taken (its send queue); -1 when there is no such connection.
long unsent_bytes(int local_port, int remote_port);

}  // namespace testkit
