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

    ServerLink &link_;
    LoopClient &client_;
    Console &console_;
    const LoopSettings &settings_;
    long long login_deadline_ = 0;
    bool quit_ = false;
    int status_ = 0;
};

int Loop::give_up(const std::string &why)
{
    console_.show(why + "\n");
    status_ = 1;
    return 1;
}

bool Loop::carry_out(const Effects &effects)
{
    console_.show(effects.shown);
    for (const std::string &line : effects.sends) {
        if (!link_.send_line(line)) {
            give_up("the server has not read the last " +
                    std::to_string(ServerLink::kOutputBound / 1024) +
                    " KiB this client sent: giving up the connection");
            return false;
        }
    }
    if (!link_.flush()) {
        give_up("lost the connection to the server");
        return false;
    }
    if (effects.quit && !quit_) {
        quit_ = true;
        status_ = effects.status;
    }
    return true;
}

bool Loop::serve_server()
{
    std::vector<std::string> lines;
    int dropped = 0;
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
        if (quit_)
            return true;
    }
    if (state == ServerLink::Read::kClosed) {
        give_up("the server closed the connection");
        return false;
    }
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
    return carry_out(effects);
}

bool Loop::timeout(int &ms)
{
    const long long now = now_ms();
    long long until = -1;
    if (!client_.logged_in()) {
        if (now >= login_deadline_)
            return false;
        until = login_deadline_;
    }
    const long long tick = client_.next_tick();
    if (tick != room::QuietWatch::kNever)
        until = until < 0 ? tick : std::min(until, tick);
    ms = until < 0 ? -1 : static_cast<int>(std::clamp<long long>(until - now, 0, 60000));
    return true;
}

void Loop::finish()
{
    const long long end = now_ms() + settings_.drain_wait_ms;
    while (link_.unsent() > 0 || client_.replies_due()) {
        const long long left = end - now_ms();
        if (left <= 0)
            break;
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
    if (!carry_out(Effects{{client_.login_line()}, "", false, 0}))
        return status_;
    login_deadline_ = now_ms() + settings_.login_wait_ms;
    while (!quit_) {
        if (!tick())
            return status_;
        console_.set_prompt(client_.prompt());
        int wait = -1;
        if (!timeout(wait))
            return give_up("starhop-client: " + settings_.server +
                           " took the connection but sent no welcome within " +
                           std::to_string(settings_.login_wait_ms / 1000) +
                           " seconds: is it a starhopd server?");
        pollfd fds[2] = {
            {link_.fd(), static_cast<short>(POLLIN | (link_.unsent() > 0 ? POLLOUT : 0)), 0},
            {console_.input_fd(), POLLIN, 0},
        };
        const nfds_t count = console_.input_fd() >= 0 ? 2 : 1;
        const int ready = poll(fds, count, wait);
        if (!console_.handle_signals())
            break;
        if (ready < 0) {
            if (errno != EINTR)
                return give_up(std::string("poll failed: ") + std::strerror(errno));
            continue;
        }
        if ((fds[0].revents & POLLOUT) != 0 && !link_.flush())
            return give_up("lost the connection to the server");
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !serve_server())
            return status_;
        if (!quit_ && count == 2 && fds[1].revents != 0 && !serve_console())
            return status_;
    }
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
    std::string prompt() const override { return session_.prompt(); }

private:
    Session &session_;
};

}  // namespace

int run_loop(ServerLink &link, LoopClient &client, Console &console, const LoopSettings &settings)
{
    return Loop(link, client, console, settings).run();
}

int run_client(ServerLink &link, Session &session, Console &console, const LoopSettings &settings)
{
    SessionClient client(session);
    return run_loop(link, client, console, settings);
}

}  // namespace terminal
