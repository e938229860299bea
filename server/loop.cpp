// The main loop: poll over standard input, every open connection and the listening socket.
//
// Nothing in a pass blocks: input is read as far as it is there into per-connection buffers,
// and output waits in per-connection queues. Per pass at most one line per client is served, in
// slot order, and each request is carried out completely (its replies queued) before the next.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "server/conn.h"
#include "server/extended.h"
#include "server/membership.h"
#include "server/outlet.h"
#include "server/server.h"

namespace starhopd {

namespace {

// The operator line goes to every logged-in client, exactly as typed; one cut at the line
// limit still ends in a newline, or the next reply would run into it.
void pass_operator_line(const char *line, int n)
{
    const bool ended = n > 0 && line[n - 1] == '\n';
    for (int s = 1; s <= kMaxIndex; ++s)
        if (slots[s].taken() && send_bytes(s, line, n) && !ended)
            send_bytes(s, "\n", 1);
}

void expire_logins(long long now)
{
    for (int s = 1; s <= kMaxIndex; ++s) {
        Conn &c = slots[s].conn;
        if (c.open && !c.logged_in && now >= c.login_deadline_ms) {
            trace("client %d sent no login line in time: connection closed\n", s);
            close_conn(s);
        }
    }
}

bool any_line_waiting(const LineBuffer &operator_input)
{
    if (operator_input.has_line())
        return true;
    for (int s = 1; s <= kMaxIndex; ++s)
        if (slots[s].conn.open && slots[s].conn.in.has_line())
            return true;
    return false;
}

int poll_timeout(const LineBuffer &operator_input, long long now)
{
    if (any_line_waiting(operator_input))
        return 0;
    long long soonest = next_timer_ms(now);
    if (soonest >= 0)
        soonest += now;
    for (int s = 1; s <= kMaxIndex; ++s) {
        const Conn &c = slots[s].conn;
        if (c.open && !c.logged_in && (soonest < 0 || c.login_deadline_ms < soonest))
            soonest = c.login_deadline_ms;
    }
    if (soonest < 0)
        return -1;
    return soonest <= now ? 0 : static_cast<int>(soonest - now);
}

}  // namespace

void log_in_conn(int s, const char *line, int n)
{
    login(s, line, n);
    // From here on its lines are requests; a slot counts as logged in from login() on.
    if (n > 0)
        slots[s].conn.logged_in = true;
    else
        close_conn(s);
    settle_doomed();
}

bool serve_slot(int s, char *line)
{
    Conn &c = slots[s].conn;
    if (!c.open || c.doomed || !c.in.has_line())
        return true;
    const int n = c.in.take(line, kLineSize);
    if (!c.logged_in) {
        log_in_conn(s, line, n);
        return true;
    }
    trace("newsockfd[%d] = %d, nread = %d\n", s, c.fd, n);
    if (n <= 0) {
        depart(s);
        close_conn(s);
        settle_doomed();
        return false;
    }
    if (signal_code(line) == protocol::kRejoin)  // a token: not for the trace (see send_reply)
        trace("read in message : =%.4s (a token, not shown)\n=\n", line);
    else
        trace("read in message : =%s=\n", line);
    dispatch(s, line, n);
    settle_doomed();
    return true;
}

void settle_doomed()
{
    for (bool again = any_doomed(); again;) {
        again = false;
        for (int s = 1; s <= kMaxIndex; ++s) {
            const Conn &c = slots[s].conn;
            if (!c.open || !c.doomed)
                continue;
            if (c.doom_errno != 0)
                trace("client %d dropped: %s (%s)\n", s, c.doom_reason, std::strerror(c.doom_errno));
            else
                trace("client %d dropped: %s\n", s, c.doom_reason);
            if (slots[s].taken())
                depart(s);  // may doom others in turn: visit the slots again
            close_conn(s);
            again = true;
        }
    }
}

int wait_polled(pollfd *fds, nfds_t count, int timeout_ms)
{
    const int ready = poll(fds, count, 0);
    if (ready != 0 || timeout_ms == 0)
        return ready;
    outlet().flush_trace();
    return poll(fds, count, timeout_ms);
}

int run_loop(const Settings &settings)
{
    char line[kLineSize];  // every line read lands here and is done with before the next
    LineBuffer operator_input;
    // While no descriptor is to be had the listening socket stays ready: it rests till then,
    // or the loop would try (and trace) an accept a hundred thousand times a second.
    long long listen_again_ms = 0;
    for (;;) {
        // ---- wait for something to read (or to write) -------------------------------------
        pollfd fds[kTableSize + 2];
        int slot_fd[kTableSize];
        int nfds = 0;
        const bool operator_polled = !operator_input.has_line();
        if (operator_polled)
            fds[nfds++] = {settings.operator_fd, POLLIN, 0};
        for (int s = 1; s <= kMaxIndex; ++s) {
            slot_fd[s] = -1;
            const Conn &c = slots[s].conn;
            if (!c.open)
                continue;
            short events = c.in.has_line() ? 0 : POLLIN;
            if (has_pending_output(s))
                events |= POLLOUT;
            if (events == 0)
                continue;
            slot_fd[s] = nfds;
            fds[nfds++] = {slots[s].conn.fd, events, 0};
        }
        const long long before = now_ms();
        const bool listening = before >= listen_again_ms;
        const int listen_at = nfds;
        if (listening)
            fds[nfds++] = {listening_fd, POLLIN, 0};
        int timeout = poll_timeout(operator_input, before);
        if (!listening && (timeout < 0 || listen_again_ms - before < timeout))
            timeout = static_cast<int>(listen_again_ms - before);
        if (wait_polled(fds, static_cast<nfds_t>(nfds), timeout) < 0) {
            if (errno == EINTR)
                continue;
            err_sys("select error");
        }

        // ---- operator lines ----------------------------------------------------------------
        if (operator_polled && fds[0].revents != 0) {
            if (fds[0].revents & POLLNVAL)
                err_sys("read error from stdin");
            operator_input.fill(settings.operator_fd);
        }
        if (operator_input.has_line()) {
            const int n = operator_input.take(line, kLineSize);
            if (n == 0)
                return 0;
            if (n < 0)
                err_sys("read error from stdin");
            pass_operator_line(line, n);
            settle_doomed();
        }

        // ---- output that was waiting, and input that arrived --------------------------------
        for (int s = 1; s <= kMaxIndex; ++s) {
            if (slot_fd[s] < 0 || !slots[s].conn.open)
                continue;
            const short got = fds[slot_fd[s]].revents;
            if (got & POLLOUT)
                flush_conn(s);
            if (got & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
                fill_conn(s);
        }
        settle_doomed();

        // ---- one line per client, in slot order ----------------------------------------------
        for (int s = 1; s <= kMaxIndex; ++s)
            if (!serve_slot(s, line))
                break;

        run_timers(now_ms());
        settle_doomed();
        expire_logins(now_ms());
        if (listening && (fds[listen_at].revents & POLLIN)) {
            const int s = accept_new_client(false, settings.login_timeout_ms);
            if (s == 0 && accept_was_short())
                listen_again_ms = now_ms() + kAcceptRestMs;
            // A login line that came with the connection is taken at once, as straight after
            // an accept: the newcomer counts for the next request already.
            if (s != 0) {
                fill_conn(s);
                serve_slot(s, line);
            }
        }
    }
}

}  // namespace starhopd
