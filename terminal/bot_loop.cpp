// The bot mode's client of the loop (see bot_loop.h).
#include "terminal/bot_loop.h"

namespace terminal {

namespace {

// The log as the loop's console: no input, every line written at once.
class LogConsole : public Console {
public:
    explicit LogConsole(std::FILE *log) : log_(log) {}
    // With no descriptor the loop polls the server's socket alone and never enters its console
    // branch, so read_input() below is not reached from there.
    int input_fd() const override { return -1; }
    bool read_input(std::vector<std::string> &) override { return true; }
    void show(const std::string &text) override
    {
        std::fwrite(text.data(), 1, text.size(), log_);
        // Flushed after every text, so that whoever follows the log sees each line when it happens
        // and not when a buffer fills.
        std::fflush(log_);
    }

private:
    std::FILE *log_;
};

class BotClient : public LoopClient {
public:
    explicit BotClient(Bot &bot) : bot_(bot) {}
    std::string login_line() const override { return bot_.login_line(); }
    bool logged_in() const override { return bot_.room().logged_in(); }
    void on_server_line(const std::string &line, Effects &out) override
    {
        carry(bot_.on_server_line(line), out);
    }
    void on_user_line(const std::string &, Effects &) override {}
    void tick(long long now_ms, Effects &out) override { carry(bot_.tick(now_ms), out); }
    long long next_tick() const override { return bot_.next_tick(); }
    bool replies_due() const override { return bot_.replies_due(); }
    void connection_lost(long long now_ms, Effects &out) override
    {
        carry(bot_.connection_lost(now_ms), out);
    }
    bool rejoining() const override { return bot_.room().rejoining(); }
    void reconnected(Effects &out) override { carry(bot_.reconnected(), out); }
    void connect_failed(long long now_ms, Effects &out) override
    {
        carry(bot_.connect_failed(now_ms), out);
    }
    void closing(Effects &out) override { carry(bot_.closing(), out); }

private:
    // Turns one BotStep into the loop's Effects. Sends and log lines are added to out, but quit,
    // status and connect are overwritten: a second carry into the same Effects would wipe out a
    // quit set by the first. The loop passes a fresh Effects to each call, which keeps this right.
    static void carry(const BotStep &step, Effects &out)
    {
        out.sends.insert(out.sends.end(), step.sends.begin(), step.sends.end());
        for (const std::string &entry : step.log)
            out.show(entry);
        out.quit = step.done;
        out.status = step.status;
        out.connect = step.connect;
    }

    Bot &bot_;
};

}  // namespace

int run_bot(ServerLink &link, Bot &bot, const LoopSettings &settings, std::FILE *log)
{
    LoopSettings bot_settings = settings;
    // Loop::run() prints the farewell only when it is not empty, so clearing it in a copy keeps
    // the goodbye out of the log and leaves the caller's settings alone.
    bot_settings.farewell.clear();
    BotClient client(bot);
    LogConsole console(log);
    return run_loop(link, client, console, bot_settings);
}

}  // namespace terminal
