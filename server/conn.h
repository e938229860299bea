// Per-connection buffers: input read without blocking and cut into lines exactly as readline()
// cuts them (the protocol framer's kCut policy at 511 bytes), and pending output kept up to a
// bound so no write ever blocks the loop.
//
// A connection that fails a write, or whose pending output passes the bound, is marked doomed;
// the loop closes it (and it departs) at a safe point, never inside a handler.
#pragma once

#include <cstddef>
#include <string>

#include "protocol/framer.h"
#include "protocol/outbox.h"
#include "server/lineio.h"

namespace starhopd {

// Room for one whole line and more: a line is complete at a newline or at kLineSize - 1 bytes.
// Two lines' worth is enough (a read happens only when no complete line is waiting) and keeps
// the 99 connections' buffers at a quarter of the pages they took at 4 KiB each.
constexpr int kInputCapacity = 2 * kLineSize;
// Pending output per connection; a client that lets more pile up is not reading.
constexpr std::size_t kMaxPendingOutput = 64 * 1024;
// A connection must send its login line within this time (the program's; tests choose theirs).
constexpr int kLoginTimeoutMs = 30 * 1000;

// take() when no complete line is there yet.
constexpr int kNoLine = -2;

// The descriptor of a connection that has none: its client is code of this same process (a test,
// a fuzzer), which sends with feed_conn() and reads what the server sent with take_output().
constexpr int kInMemory = -1;

class LineBuffer {
public:
    // One read() of whatever is there: bytes read, 0 at end of input, -1 on failure, kNoLine
    // when nothing could be read now (or a complete line is already waiting).
    int fill(int fd);
    // The same from bytes a client has sent in memory: takes what fits from the front of
    // source; ended says the client has hung up after them.
    int fill_from(std::string &source, bool ended);
    // The next line into line (size bytes, terminated), as readline() would return it: its
    // length, 0 at end of input, -1 after a failed read, kNoLine when it is not complete yet.
    int take(char *line, int size);
    bool has_line() const { return framer_.has_line() || failed_ || ended_; }
    void clear();

private:
    int room() const;  // bytes a fill may take now

    protocol::Framer framer_{protocol::LongLines::kCut, protocol::kMaxLineBytes};
    bool ended_ = false;
    bool failed_ = false;
};

struct Conn {
    int fd = -1;  // its descriptor (kInMemory for one in memory); stays after it is closed
    bool open = false;
    bool logged_in = false;
    bool doomed = false;
    const char *doom_reason = "";
    int doom_errno = 0;  // the failed write's errno, 0 for other reasons
    long long login_deadline_ms = 0;
    LineBuffer in;
    // Pending output: a ring that never holds more than the bound, however long the client
    // stays a little behind without ever catching up.
    protocol::Outbox out{kMaxPendingOutput};
    unsigned long serial = 0;   // new at every open: tells one slot's connections apart
    // In memory only: what the client sent that the server has not read, and its hang-up.
    std::string memory_in;
    bool memory_hung_up = false;
};

// The server's one clock, in milliseconds from some fixed moment: the system's steady clock
// unless a test or the fuzzer puts in its own (nullptr: the system's again).
long long now_ms();
void set_clock(long long (*clock)());

// Every function below works on slot s's connection (its Conn in the slot table).

// Takes the descriptor (or kInMemory) into slot s and makes it non-blocking; its
// login line is due within login_timeout_ms.
void open_conn(int s, int fd, int login_timeout_ms = kLoginTimeoutMs);
// Closes the slot's descriptor and forgets its buffers.
void close_conn(int s);
void doom_conn(int s, const char *reason);
// Some open connection is doomed (settling has work to do).
bool any_doomed();

// Queues n bytes for slot s and writes what the connection takes now. false when the bytes
// cannot go: no connection, doomed, a failed write or the pending bound passed (then doomed).
bool send_bytes(int s, const char *buf, int n);
// Writes pending output without blocking; a failed write dooms the connection (in memory:
// output to a client that has hung up).
void flush_conn(int s);
// Reads what has arrived for slot s into its line buffer, as LineBuffer::fill() does.
int fill_conn(int s);

// ---- the client's side of an in-memory connection ----
void feed_conn(int s, const char *bytes, std::size_t n);
void hang_up_conn(int s);          // its input ends after what it sent; writes to it fail
std::string take_output(int s);    // everything sent to it and not yet taken
void skip_output(int s);           // the same, let go unread (no copy)
bool has_pending_output(int s);


}  // namespace starhopd
