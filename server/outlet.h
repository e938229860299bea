// The one way out of the request handlers and the session code: bytes to a slot's client and a
// line of the console trace. The program's outlet queues the bytes on the slot's connection and
// prints the trace on standard output; a test or a fuzzer puts in its own (recording the trace,
// or dropping it) and sees exactly what a client or the operator would. Only the connection,
// loop and start-up code touch descriptors.
#pragma once

#include "protocol/codes.h"

namespace starhopd {

class Outlet {
public:
    virtual ~Outlet() = default;
    // n bytes for slot s's client: true when they are on their way, false when they cannot go
    // (no connection, or one that is doomed and departs at the next safe point).
    virtual bool send(int s, const char *bytes, int n);
    // Whether slot s has a connection at all (open, doomed or not).
    virtual bool connected(int s);
    // Trace text as formatted, one or more lines or a piece of one.
    virtual void trace(const char *text, int n);
    // The server is about to wait: the trace so far must reach its reader (standard output
    // to a file or a pipe is block-buffered).
    virtual void flush_trace();
    // false: trace() would drop the text, so it need not be formatted at all.
    virtual bool tracing() const { return true; }
};

// The outlet in use: the program's own unless a test has put in another.
Outlet &outlet();
// Puts in another outlet (nullptr: the program's own again).
void set_outlet(Outlet *replacement);

// Formats a piece of the trace and hands it to the outlet.
void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));

// write_to_client for a slot: composes code + text + newline, traces it, sends it; 1 when it is
// on its way, else 0 after tracing the failure.
int send_reply(int s, const char *code, const char *text);

}  // namespace starhopd
