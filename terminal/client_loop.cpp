// The client's poll loop.
#include "terminal/client_loop.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace terminal {

namespace {

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class Loop {
public:
    Loop(ServerLink &link, Session &session, Console &console, const LoopSettings &settings)
        : link_(link), session_(session), console_(console), settings_(settings)
    {
    }

    int run();

private:
    // Carries out what the session asked for; false once the connection is given up.
    bool carry_out(const Effects &effects);
    bool serve_server();
    // false when the client is to stop; status_ says how.
    bool serve_console();
    // Gives queued lines a last chance to reach the server.
    void drain();
    int give_up(const std::string &why);

    ServerLink &link_;
    Session &session_;
    Console &console_;
    const LoopSettings &settings_;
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
    quit_ = quit_ || effects.quit;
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
        session_.on_server_line(line, effects);
        if (!carry_out(effects))
            return false;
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
        session_.on_user_line(line, effects);
        if (!carry_out(effects))
            return false;
        if (quit_)
            return false;
    }
    if (!open)
        quit_ = true;
    return !quit_;
}

void Loop::drain()
{
    link_.drain(settings_.drain_wait_ms);
    if (link_.unsent() > 0)
        console_.show("note: " + std::to_string(link_.unsent()) +
                      " bytes for the server could not be sent\n");
}

int Loop::run()
{
    if (!carry_out(Effects{{session_.login_line()}, "", false}))
        return status_;
    const long long login_deadline = now_ms() + settings_.login_wait_ms;
    for (;;) {
        console_.set_prompt(session_.prompt());
        const bool welcomed = session_.room().logged_in();
        int timeout = -1;
        if (!welcomed) {
            const long long left = login_deadline - now_ms();
            if (left <= 0)
                return give_up("starhop-client: " + settings_.server +
                               " took the connection but sent no welcome within " +
                               std::to_string(settings_.login_wait_ms / 1000) +
                               " seconds: is it a starhopd server?");
            timeout = static_cast<int>(left);
        }
        pollfd fds[2] = {
            {link_.fd(), static_cast<short>(POLLIN | (link_.unsent() > 0 ? POLLOUT : 0)), 0},
            {console_.input_fd(), POLLIN, 0},
        };
        const nfds_t count = console_.input_fd() >= 0 ? 2 : 1;
        const int ready = poll(fds, count, timeout);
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
        if (count == 2 && fds[1].revents != 0 && !serve_console()) {
            if (status_ != 0)
                return status_;
            break;
        }
    }
    drain();
    console_.show("bye\n");
    return 0;
}

}  // namespace

int run_client(ServerLink &link, Session &session, Console &console, const LoopSettings &settings)
{
    return Loop(link, session, console, settings).run();
}

}  // namespace terminal
