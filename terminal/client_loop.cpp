// The poll loop of starhop-client and its bot mode (see client_loop.h).
#include "terminal/client_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "room/quiet_watch.h"

namespace terminal {

namespace {

// The program's one clock: steady milliseconds.
long long now_ms()
{
    using namespace std::chrono;
    // A steady clock does not jump when the system time is set, so deadlines stay right; its
    // values mean nothing outside this run.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class Loop {
public:
    Loop(ServerLink &link, LoopClient &client, Console &console, const LoopSettings &settings)
        : link_(link), client_(client), console_(console), settings_(settings)
    {
    }

    int run();

private:
    // Carries out what the client asked for; false once the connection is given up.
    bool carry_out(const Effects &effects);
    bool serve_server();
    bool serve_console();
    bool tick();
    // The poll timeout for the login's deadline and the client's next tick; false when the
    // login has taken too long.
    bool timeout(int &ms);
    // Gives the queued lines and the replies still due a last, bounded chance.
    void finish();
    int give_up(const std::string &why);
    // The connection ended: false when there is nothing to get back (given up with why).
    bool lost(const std::string &why);
    // A new connection, as the client asked; and its outcome once the socket says.
    bool reconnect();
    bool reconnect_done();
    // The descriptor alone is not enough: while a new connection is being made there is one
    // already, but lines must not be sent on it yet.
    bool up() const { return link_.fd() >= 0 && !link_.reconnecting(); }

    ServerLink &link_;
    LoopClient &client_;
    Console &console_;
    const LoopSettings &settings_;
    // Set once the login line is out and again after each reconnection; timeout() looks at it only
    // while the link is up and the client is not logged in.
    long long login_deadline_ = 0;
    bool quit_ = false;
    int status_ = 0;
    std::string lost_why_;  // how the connection that is being replaced ended
};

// Reports the reason and sets the failure status. It does not set quit_: the callers pass false up
// to run(), which returns at once and so skips the closing step and finish().
int Loop::give_up(const std::string &why)
{
    console_.show(why + "\n");
    status_ = 1;
    return 1;
}

// The text is shown first, so the user sees it even when the sending then fails. While the link is
// down or still connecting the sends are dropped, not kept for the next connection.
bool Loop::carry_out(const Effects &effects)
{
    console_.show(effects.shown);
    if (up()) {
        for (const std::string &line : effects.sends) {
            if (!link_.send_line(line)) {
                give_up("the server has not read the last " +
                        std::to_string(ServerLink::kOutputBound / 1024) +
                        " KiB this client sent: giving up the connection");
                return false;
            }
        }
        // Tries to write at once; what the socket does not take stays in the queue, and run() asks
        // for POLLOUT as long as unsent() is above 0.
        if (!link_.flush())
            return lost("lost the connection to the server");
    }
    // The first quit fixes the status; a later one, as from closing(), cannot change it.
    if (effects.quit && !quit_) {
        quit_ = true;
        status_ = effects.status;
    }
    if (effects.connect && !quit_)
        return reconnect();
    return true;
}

// Closes the link before the client is told, so up() is false from here on. Only the text of
// connection_lost() is used; a new connection is started by a later call whose effects ask for it.
// True means the loop goes on without a link, so callers must check up() before they use it again.
bool Loop::lost(const std::string &why)
{
    link_.close();
    Effects effects;
    client_.connection_lost(now_ms(), effects);
    console_.show(effects.shown);
    if (!client_.rejoining()) {
        // The first reason wins: if the server closed the connection and its replacement then
        // fails to log in within the time, the user is told of the close, which is what began the
        // trouble.
        give_up(lost_why_.empty() ? why : lost_why_);
        return false;
    }
    if (lost_why_.empty())
        lost_why_ = why;
    return true;
}

bool Loop::reconnect()
{
    std::string error;
    if (link_.start_reconnect(error))
        return true;
    Effects effects;
    // A failure at the start goes to the client like a later one. carry_out() may come back here
    // if the client asks again at once, so the recursion ends only when a start succeeds or the
    // client stops asking.
    client_.connect_failed(now_ms(), effects);
    return carry_out(effects);
}

bool Loop::reconnect_done()
{
    std::string error;
    Effects effects;
    if (link_.finish_reconnect(error)) {
        // The new connection must be welcomed too, and the old deadline may have passed long ago;
        // it is renewed before timeout() next looks at it.
        login_deadline_ = now_ms() + settings_.login_wait_ms;
        client_.reconnected(effects);
    } else {
        client_.connect_failed(now_ms(), effects);
    }
    return carry_out(effects);
}

bool Loop::serve_server()
{
    std::vector<std::string> lines;
    int dropped = 0;
    // The state is acted on after the lines, so that lines which arrived together with the close
    // still reach the client.
    const ServerLink::Read state = link_.read(lines, dropped);
    if (dropped > 0)
        console_.show("warning: " + std::to_string(dropped) +
                      " line(s) from the server longer than " +
                      std::to_string(ServerLink::kMaxLine) + " characters dropped\n");
    for (const std::string &line : lines) {
        Effects effects;
        client_.on_server_line(line, effects);
        if (!carry_out(effects))
            return false;
        // Carrying out a line may have quit, or lost the link and returned true because the client
        // is rejoining. The rest of the batch belongs to the old connection, and going on to the
        // check below could report the same loss twice.
        if (quit_ || !up())
            return true;
    }
    if (state == ServerLink::Read::kClosed)
        return lost("the server closed the connection");
    return true;
}

bool Loop::serve_console()
{
    std::vector<std::string> lines;
    const bool open = console_.read_input(lines);
    for (const std::string &line : lines) {
        Effects effects;
        client_.on_user_line(line, effects);
        if (!carry_out(effects))
            return false;
        if (quit_)
            return true;
    }
    if (!open)
        quit_ = true;
    return true;
}

bool Loop::tick()
{
    Effects effects;
    client_.tick(now_ms(), effects);
    if (!carry_out(effects))
        return false;
    // Not rejoining means one of two things: with no descriptor the client has given up and the
    // loop ends with the first reason; with one, all is well and the reason is forgotten, so that
    // a later loss reports its own.
    if (!client_.rejoining()) {
        // The client gave up getting back what the lost connection took.
        if (link_.fd() < 0) {
            give_up(lost_why_);
            return false;
        }
        lost_why_.clear();
    }
    return true;
}

bool Loop::timeout(int &ms)
{
    const long long now = now_ms();
    long long until = -1;
    // No login deadline runs while a connection is still being made, since up() is false then.
    if (up() && !client_.logged_in()) {
        if (now >= login_deadline_)
            return false;
        until = login_deadline_;
    }
    const long long tick = client_.next_tick();
    if (tick != room::QuietWatch::kNever)
        until = until < 0 ? tick : std::min(until, tick);
    // A tick already 250 ms overdue gives 0, so poll returns at once; one two hours away gives
    // 60000, and the loop merely wakes early and works it out again. The cap also keeps the value
    // within an int. With nothing to wait for, -1 lets poll wait without limit.
    ms = until < 0 ? -1 : static_cast<int>(std::clamp<long long>(until - now, 0, 60000));
    return true;
}

void Loop::finish()
{
    if (!up())
        return;
    // One end for the whole drain: each pass waits only for what is left, so a server that keeps
    // sending cannot stretch it.
    const long long end = now_ms() + settings_.drain_wait_ms;
    while (link_.unsent() > 0 || client_.replies_due()) {
        const long long left = end - now_ms();
        if (left <= 0)
            break;
        // POLLOUT is asked for only with bytes queued; an idle socket is nearly always writable,
        // and the loop would spin while it waits for replies. After an interrupted poll revents is
        // still 0, so the pass does nothing more.
        pollfd fd = {link_.fd(),
                     static_cast<short>(POLLIN | (link_.unsent() > 0 ? POLLOUT : 0)), 0};
        if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        if ((fd.revents & POLLOUT) != 0 && !link_.flush())
            break;
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::vector<std::string> lines;
            int dropped = 0;
            const ServerLink::Read state = link_.read(lines, dropped);
            for (const std::string &line : lines) {
                Effects effects;
                client_.on_server_line(line, effects);
                console_.show(effects.shown);  // what it would send now goes nowhere
            }
            if (state == ServerLink::Read::kClosed)
                break;
        }
    }
    if (link_.unsent() > 0)
        console_.show("note: " + std::to_string(link_.unsent()) +
                      " bytes for the server could not be sent\n");
}

int Loop::run()
{
    if (!carry_out(Effects{{client_.login_line()}, "", false, 0, false}))
        return status_;
    login_deadline_ = now_ms() + settings_.login_wait_ms;
    while (!quit_) {
        // Ticked before the timeout is worked out, so next_tick() is asked in its newest state,
        // and a connection the tick started or closed is seen by the poll below.
        if (!tick())
            return status_;
        console_.set_prompt(client_.prompt());
        int wait = -1;
        if (!timeout(wait)) {
            const std::string why = "starhop-client: " + settings_.server +
                                    " took the connection but sent no welcome within " +
                                    std::to_string(settings_.login_wait_ms / 1000) +
                                    " seconds: is it a starhopd server?";
            if (!client_.rejoining())
                return give_up(why);
            // During a rejoin a silent server counts as one more lost connection: it is closed,
            // and the client may ask for another.
            if (!lost(why))
                return status_;
            continue;
        }
        const bool linked = link_.fd() >= 0;
        // A connection in progress reports its outcome by becoming writable; there is nothing to
        // read before that.
        const short server_events =
            link_.reconnecting()
                ? POLLOUT
                : static_cast<short>(POLLIN | (link_.unsent() > 0 ? POLLOUT : 0));
        pollfd fds[2] = {
            {linked ? link_.fd() : -1, server_events, 0},
            {console_.input_fd(), POLLIN, 0},
        };
        const int ready = poll(fds, console_.input_fd() >= 0 ? 2 : 1, wait);
        // Looked at before the result of poll, because a signal is what usually makes it fail with
        // EINTR. A stop asked for here still goes through the closing steps below.
        if (!console_.handle_signals())
            break;
        if (ready < 0) {
            if (errno != EINTR)
                return give_up(std::string("poll failed: ") + std::strerror(errno));
            continue;
        }
        if (linked && link_.reconnecting()) {
            if (fds[0].revents != 0 && !reconnect_done())
                return status_;
        } else if (linked) {
            // When the flush fails but the client is rejoining, lost() returns true and the link
            // is closed; up() on the next test then keeps the old events from starting a read.
            if ((fds[0].revents & POLLOUT) != 0 && !link_.flush() &&
                !lost("lost the connection to the server"))
                return status_;
            if (up() && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !serve_server())
                return status_;
        }
        // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the end of
        // the input has to be read to be noticed.
        if (!quit_ && console_.input_fd() >= 0 && fds[1].revents != 0 && !serve_console())
            return status_;
    }
    // The user quits (the command, the end of the input, a signal): a seat the server would
    // hold is left first, so that the others need not wait out the grace.
    Effects closing;
    client_.closing(closing);
    // The result is not needed: if the link is gone, finish() finds it down and returns at once.
    carry_out(closing);
    finish();
    if (!settings_.farewell.empty())
        console_.show(settings_.farewell + "\n");
    return status_;
}

// The session as the loop's client.
class SessionClient : public LoopClient {
public:
    explicit SessionClient(Session &session) : session_(session) {}
    std::string login_line() const override { return session_.login_line(); }
    bool logged_in() const override { return session_.room().logged_in(); }
    void on_server_line(const std::string &line, Effects &out) override
    {
        session_.on_server_line(line, out);
    }
    void on_user_line(const std::string &line, Effects &out) override
    {
        session_.on_user_line(line, out);
    }
    void tick(long long now_ms, Effects &out) override { session_.tick(now_ms, out); }
    long long next_tick() const override { return session_.room().next_tick(); }
    bool replies_due() const override { return session_.room().replies_due(); }
    void connection_lost(long long now_ms, Effects &out) override
    {
        session_.connection_lost(now_ms, out);
    }
    bool rejoining() const override { return session_.room().rejoining(); }
    void reconnected(Effects &out) override { session_.reconnected(out); }
    void connect_failed(long long now_ms, Effects &out) override
    {
        session_.connect_failed(now_ms, out);
    }
    void closing(Effects &out) override { session_.closing(out); }
    // Asked for on every pass of the loop, before the wait, so the prompt follows the state of the
    // session.
    std::string prompt() const override { return session_.prompt(); }

private:
    Session &session_;
};

}  // namespace

int run_loop(ServerLink &link, LoopClient &client, Console &console, const LoopSettings &settings)
{
    // The Loop keeps references only, settings included; all four arguments must live until run()
    // returns.
    return Loop(link, client, console, settings).run();
}

int run_client(ServerLink &link, Session &session, Console &console, const LoopSettings &settings)
{
    SessionClient client(session);
    return run_loop(link, client, console, settings);
}

}  // namespace terminal
