// The bot mode's loop (see bot_loop.h).
#include "terminal/bot_loop.h"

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

class BotLoop {
public:
    BotLoop(ServerLink &link, Bot &bot, const LoopSettings &settings, std::FILE *log)
        : link_(link), bot_(bot), settings_(settings), log_(log)
    {
    }

    int run();

private:
    void say(const std::string &line)
    {
        std::fprintf(log_, "%s\n", line.c_str());
        std::fflush(log_);
    }
    int give_up(const std::string &why)
    {
        say(why);
        return 1;
    }
    // Queues the lines and writes what the socket takes; false when the link has failed.
    bool send(const std::vector<std::string> &lines);

    ServerLink &link_;
    Bot &bot_;
    const LoopSettings &settings_;
    std::FILE *log_;
};

bool BotLoop::send(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        if (!link_.send_line(line))
            return false;
    return link_.flush();
}

int BotLoop::run()
{
    if (!send({bot_.login_line()}))
        return give_up("lost the connection to the server");
    const long long login_deadline = now_ms() + settings_.login_wait_ms;
    for (;;) {
        int timeout = -1;
        if (!bot_.room().logged_in()) {
            const long long left = login_deadline - now_ms();
            if (left <= 0)
                return give_up(settings_.server + " took the connection but sent no welcome within " +
                               std::to_string(settings_.login_wait_ms / 1000) +
                               " seconds: is it a starhopd server?");
            timeout = static_cast<int>(left);
        }
        pollfd fd = {link_.fd(),
                     static_cast<short>(POLLIN | (link_.unsent() > 0 ? POLLOUT : 0)), 0};
        if (poll(&fd, 1, timeout) < 0) {
            if (errno == EINTR)
                continue;
            return give_up(std::string("poll failed: ") + std::strerror(errno));
        }
        if ((fd.revents & POLLOUT) != 0 && !link_.flush())
            return give_up("lost the connection to the server");
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        std::vector<std::string> lines;
        int dropped = 0;
        const ServerLink::Read state = link_.read(lines, dropped);
        for (const std::string &line : lines) {
            const BotStep step = bot_.on_server_line(line);
            for (const std::string &entry : step.log)
                say(entry);
            if (!send(step.sends))
                return give_up("the server takes none of our lines: giving up the connection");
            if (step.done) {
                link_.drain(settings_.drain_wait_ms);
                return step.status;
            }
        }
        if (state == ServerLink::Read::kClosed)
            return give_up("the server closed the connection");
    }
}

}  // namespace

int run_bot(ServerLink &link, Bot &bot, const LoopSettings &settings, std::FILE *log)
{
    return BotLoop(link, bot, settings, log).run();
}

}  // namespace terminal
