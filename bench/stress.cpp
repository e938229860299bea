// starhop-stress: a real starhopd for minutes, with bots (`starhop-client --bot`) that are
// killed and started again at random, and inviting clients that keep forming rounds with the
// bots that are free; it counts the rounds started, ended and stalled.
//
// The inviting clients run in this program, each a room::Room (the model every client of ours
// plays through) over a line client, playing their own seat with the engine and ending a round
// that nobody else plays in any more, as the bot does. The bots are the real program, their
// logs read as they come; a bot that stops (its round is over) is started again at once, as
// its manual suggests, and one is killed with SIGKILL every few seconds and started again a
// moment later. A round counts from its start (the inviter's 0040) until all
// its members are out of it: the inviter left it, and every bot seated in it has stopped or
// been killed. It has stalled when nothing of it (a move, a turn) has come for --stall-seconds
// while a member is still in it; the first time it does, the program writes down who is still
// in it and the last lines of their logs. Exit status 1 when a round stalled. With
// --extension no every client is a classic one: the inviters do not opt in, and the bots reach
// the server through a relay that drops their opt-in (1100), as a server without the extension
// ignores it. Start reading at main().
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "protocol/numbers.h"
#include "protocol/requests.h"
#include "room/room.h"
#include "terminal/computer_move.h"
#include "testkit/clock.h"
#include "testkit/cut_proxy.h"
#include "testkit/line_client.h"
#include "testkit/process.h"
#include "testkit/server_process.h"

namespace {

struct Options {
    std::string server, client;
    int seconds = 600;
    int bots = 8;
    int inviters = 2;
    double kill_every = 20;  // seconds between kills, on average
    int stall_seconds = 360;
    unsigned seed = 1;
    int abandon_percent = 0;  // of the rounds an inviter ends with a bare 1060 and stays on line
    bool extension = true;    // the clients opt in to the protocol's extension
};

double now_s() { return testkit::now_ms() / 1000.0; }

// ---- the bots ------------------------------------------------------------------------------

struct Bot {
    std::string name;
    std::unique_ptr<testkit::Process> process;
    int generation = 0;   // a new one at every start
    int slot = 0;         // as its log says
    int round = 0;        // the round it says it plays, 0 for none
    int seat = 0;         // and its seat there
    double restart_at = -1;
    std::string pending;  // a line not complete yet
    std::vector<std::string> tail;  // its last lines
};

// ---- the rounds ----------------------------------------------------------------------------

struct Member {
    int bot;
    int generation;
};

struct Round {
    int number = 0;
    int inviter = 0;
    bool inviter_in = true;
    std::vector<Member> bots;
    double started = 0, progress = 0, ended = -1;
    int moves = 0;
    bool stalled = false;
    bool to_abandon = false;  // drawn at the start
    bool abandoned = false;
    bool ended_alone = false;  // by its inviter, once nobody else played in it
};

struct Inviter {
    std::unique_ptr<room::Room> room;
    testkit::LineClient link;
    int round = -1;             // index into rounds while in one
    double next_invite = 0;
    double listed_at = -1;      // a who is out: look at the listing after a moment
    int searches = 0;
    std::vector<int> invited;   // the slots of the invitation out
};

class Stress {
public:
    explicit Stress(const Options &options) : o_(options), rng_(options.seed) {}
    int run();

private:
    bool start_bot(Bot &bot);
    void serve_bots(double now);
    void bot_line(int index, const std::string &line, double now);
    void kill_one(double now);
    bool connect(Inviter &inviter);
    void serve_inviter(int index, double now);
    void carry_out(int index, const room::Output &output, double now);
    void look_at_rounds(double now);
    bool member_in(const Member &m) const;
    void report_stall(const Round &round, double now);
    void report_members(const Round &round);

    const Options &o_;
    std::mt19937 rng_;
    testkit::ServerProcess server_;
    testkit::CutProxy classic_relay_;  // the bots' way in without the extension
    int bot_port_ = 0;
    std::vector<Bot> bots_;
    std::vector<Inviter> inviters_;
    std::vector<Round> rounds_;
    int kills_ = 0, bot_starts_ = 0, bot_ends_ok_ = 0, bot_ends_failed_ = 0;
    double start_ = 0;
    double next_kill_ = 0;
    double longest_quiet_ = 0;
};

bool Stress::start_bot(Bot &bot)
{
    bot.process = std::make_unique<testkit::Process>();
    ++bot.generation;
    bot.slot = bot.round = bot.seat = 0;
    bot.pending.clear();
    bot.restart_at = -1;
    ++bot_starts_;
    return bot.process->start({o_.client, "--bot", "easy", "127.0.0.1",
                               std::to_string(bot_port_), bot.name});
}

void Stress::bot_line(int index, const std::string &line, double now)
{
    Bot &bot = bots_[static_cast<std::size_t>(index)];
    bot.tail.push_back(line);
    if (bot.tail.size() > 8)
        bot.tail.erase(bot.tail.begin());
    int value = 0, players = 0, seat = 0;
    if (std::sscanf(line.c_str(), "logged in as user %d", &value) == 1) {
        bot.slot = value;
    } else if (std::sscanf(line.c_str(), "round %d starts: %d players, seat %d", &value, &players,
                           &seat) == 3) {
        bot.round = value;
        bot.seat = seat;
    } else if (std::sscanf(line.c_str(), "seat %d moves ", &seat) == 1) {
        // Every member logs every move: each is counted by its mover.
        for (Round &round : rounds_)
            if (round.ended < 0 && round.number == bot.round)
                for (const Member &m : round.bots)
                    if (m.bot == index && m.generation == bot.generation) {
                        round.progress = now;
                        round.moves += seat == bot.seat;
                    }
    }
}

void Stress::serve_bots(double now)
{
    for (std::size_t i = 0; i < bots_.size(); ++i) {
        Bot &bot = bots_[i];
        if (bot.process) {
            std::string text;
            while (bot.process->read_output(text, 0)) {
            }
            bot.pending += text;
            for (std::size_t nl; (nl = bot.pending.find('\n')) != std::string::npos;) {
                bot_line(static_cast<int>(i), bot.pending.substr(0, nl), now);
                bot.pending.erase(0, nl + 1);
            }
            if (!bot.process->running()) {
                (bot.process->exit_status() == 0 ? bot_ends_ok_ : bot_ends_failed_)++;
                bot.process.reset();
                bot.restart_at = now;  // as `while starhop-client --bot ...; do :; done`
            }
        }
        if (!bot.process && bot.restart_at >= 0 && now >= bot.restart_at)
            start_bot(bot);
    }
}

void Stress::kill_one(double now)
{
    std::vector<std::size_t> running;
    for (std::size_t i = 0; i < bots_.size(); ++i)
        if (bots_[i].process)
            running.push_back(i);
    if (running.empty())
        return;
    Bot &bot = bots_[running[std::uniform_int_distribution<std::size_t>(0, running.size() - 1)(rng_)]];
    bot.process->kill_now(SIGKILL);
    bot.process.reset();
    ++kills_;
    bot.restart_at = now + std::uniform_real_distribution<double>(0.5, 3.0)(rng_);
}

bool Stress::connect(Inviter &inviter)
{
    if (!inviter.link.connect_to(server_.port()))
        return false;
    return inviter.link.send(inviter.room->login_line() + "\n");
}

void Stress::carry_out(int index, const room::Output &output, double now)
{
    Inviter &inviter = inviters_[static_cast<std::size_t>(index)];
    for (const std::string &line : output.sends)
        inviter.link.send(line + "\n");
    for (const room::Notice &n : output.notices) {
        Round *round = inviter.round >= 0 ? &rounds_[static_cast<std::size_t>(inviter.round)]
                                          : nullptr;
        switch (n.kind) {
        case room::Kind::kRoundStarted: {
            Round r;
            r.number = n.round;
            r.inviter = index;
            r.started = r.progress = now;
            r.to_abandon = std::uniform_int_distribution<int>(1, 100)(rng_) <= o_.abandon_percent;
            for (int slot : inviter.invited)
                for (std::size_t b = 0; b < bots_.size(); ++b)
                    if (bots_[b].process && bots_[b].slot == slot)
                        r.bots.push_back({static_cast<int>(b), bots_[b].generation});
            rounds_.push_back(r);
            inviter.round = static_cast<int>(rounds_.size()) - 1;
            break;
        }
        case room::Kind::kMoved:
        case room::Kind::kMoveApplied:
        case room::Kind::kTurn:
        case room::Kind::kMemberLeft:
            if (round != nullptr) {
                round->progress = now;
                round->moves += n.kind == room::Kind::kMoved;
            }
            break;
        default: break;
        }
    }
    if (inviter.round >= 0 && inviter.room->phase() != room::Phase::kPlaying) {
        rounds_[static_cast<std::size_t>(inviter.round)].inviter_in = false;
        inviter.round = -1;
        inviter.next_invite = now + 0.5;
    }
}

void Stress::serve_inviter(int index, double now)
{
    Inviter &inviter = inviters_[static_cast<std::size_t>(index)];
    room::Room &room = *inviter.room;
    for (;;) {
        const long got = inviter.link.fill();
        if (got == 0 || got == -2) {
            std::fprintf(stderr, "starhop-stress: inviter %d lost its connection\n", index);
            std::exit(2);
        }
        if (got < 0)
            break;
    }
    std::string line;
    while (inviter.link.take_line(line))
        carry_out(index, room.on_server_line(line), now);
    carry_out(index, room.tick(static_cast<long long>(now * 1000)), now);
    if (!room.logged_in())
        return;
    if (inviter.round >= 0 && room.phase() == room::Phase::kPlaying && !room.rejoining() &&
        !room.others_playing()) {
        // Everyone else has left or finished: end the round as the bot does. Played on alone
        // it may never end (the pieces of a seat that left stay where they were, maybe in our
        // target), its moves still coming, and this inviter would invite no more.
        rounds_[static_cast<std::size_t>(inviter.round)].ended_alone = true;
        carry_out(index, room.end(), now);
        return;
    }
    if (room.my_turn() && inviter.round >= 0) {
        Round &round = rounds_[static_cast<std::size_t>(inviter.round)];
        if (round.to_abandon && !round.abandoned && round.moves >= 4) {
            // As a client that ends its round and tells nobody: 1060 alone. The room is taken
            // out of the round without a word to the server.
            round.abandoned = true;
            inviter.link.send(protocol::end_round_line(room.round()) + "\n");
            room.leave();
            carry_out(index, room::Output(), now);
            return;
        }
    }
    if (room.my_turn()) {
        terminal::ComputerSettings settings;
        settings.level = engine::Level::easy;
        settings.nodes = 3000;
        settings.seed = o_.seed * 1000 + static_cast<unsigned>(index);
        carry_out(index, room.move(terminal::computer_move(room, settings, ++inviter.searches)),
                  now);
        return;
    }
    if (room.phase() != room::Phase::kIdle || now < inviter.next_invite)
        return;
    if (inviter.listed_at < 0) {
        carry_out(index, room.who(), now);
        inviter.listed_at = now;
        return;
    }
    if (now - inviter.listed_at < 0.3)
        return;
    inviter.listed_at = -1;
    // Bots that are free, and a game as big as they allow.
    std::vector<int> free;
    for (const protocol::UserEntry &user : room.users())
        if (!user.playing && user.name.rfind("bot", 0) == 0)
            free.push_back(user.slot);
    std::shuffle(free.begin(), free.end(), rng_);
    std::vector<int> sizes;
    for (int others : {1, 2, 3, 5})
        if (static_cast<int>(free.size()) >= others)
            sizes.push_back(others);
    if (sizes.empty()) {
        inviter.next_invite = now + 1;
        return;
    }
    const int others = sizes[std::uniform_int_distribution<std::size_t>(0, sizes.size() - 1)(rng_)];
    inviter.invited.assign(free.begin(), free.begin() + others);
    carry_out(index, room.invite(inviter.invited), now);
    inviter.next_invite = now + 1;
}

bool Stress::member_in(const Member &m) const
{
    const Bot &bot = bots_[static_cast<std::size_t>(m.bot)];
    return bot.process && bot.generation == m.generation;
}

void Stress::report_stall(const Round &round, double now)
{
    std::printf("STALL: round %d (started %.0f s in, %d moves) has had nothing for %.0f s\n",
                round.number, round.started - start_, round.moves, now - round.progress);
    report_members(round);
}

// Who is still in a round, and what they last said.
void Stress::report_members(const Round &round)
{
    if (round.inviter_in) {
        const room::Room &room = *inviters_[static_cast<std::size_t>(round.inviter)].room;
        std::printf("  inviter %d still in it: seat %d, turn %d\n", round.inviter, room.seat(),
                    room.turn());
    }
    for (const Member &m : round.bots)
        if (member_in(m)) {
            std::printf("  %s still in it; its last lines:\n",
                        bots_[static_cast<std::size_t>(m.bot)].name.c_str());
            for (const std::string &line : bots_[static_cast<std::size_t>(m.bot)].tail)
                std::printf("    %s\n", line.c_str());
        }
    std::fflush(stdout);
}

void Stress::look_at_rounds(double now)
{
    for (Round &round : rounds_) {
        if (round.ended >= 0)
            continue;
        bool in = round.inviter_in;
        for (const Member &m : round.bots)
            in = in || member_in(m);
        if (!in) {
            round.ended = now;
            continue;
        }
        longest_quiet_ = std::max(longest_quiet_, now - round.progress);
        if (!round.stalled && now - round.progress >= o_.stall_seconds) {
            round.stalled = true;
            report_stall(round, now);
        }
    }
}

int Stress::run()
{
    if (!server_.start(o_.server)) {
        std::fprintf(stderr, "starhop-stress: %s does not listen: %s\n", o_.server.c_str(),
                     server_.why().c_str());
        return 2;
    }
    bot_port_ = server_.port();
    if (!o_.extension) {
        classic_relay_.drop_client_lines(protocol::code_text(protocol::kOptIn));
        if (!classic_relay_.start(server_.port())) {
            std::fprintf(stderr, "starhop-stress: the bots' relay cannot listen\n");
            return 2;
        }
        bot_port_ = classic_relay_.port();
    }
    start_ = now_s();
    bots_.resize(static_cast<std::size_t>(o_.bots));
    for (int i = 0; i < o_.bots; ++i) {
        bots_[static_cast<std::size_t>(i)].name = "bot" + std::to_string(i + 1);
        if (!start_bot(bots_[static_cast<std::size_t>(i)])) {
            std::fprintf(stderr, "starhop-stress: cannot start %s\n", o_.client.c_str());
            return 2;
        }
    }
    inviters_.resize(static_cast<std::size_t>(o_.inviters));
    for (int i = 0; i < o_.inviters; ++i) {
        Inviter &inviter = inviters_[static_cast<std::size_t>(i)];
        inviter.room = std::make_unique<room::Room>("host" + std::to_string(i + 1), "127.0.0.1");
        if (o_.extension)
            inviter.room->use_extension();
        inviter.next_invite = start_ + 1;
        if (!connect(inviter)) {
            std::fprintf(stderr, "starhop-stress: an inviter cannot connect\n");
            return 2;
        }
    }
    std::exponential_distribution<double> kill_wait(1.0 / o_.kill_every);
    next_kill_ = start_ + kill_wait(rng_);
    double next_look = start_, next_line = start_ + 60;
    const double end = start_ + o_.seconds;
    auto figures = [&](double now) {
        int ended = 0, stalled = 0;
        for (const Round &round : rounds_) {
            ended += round.ended >= 0;
            stalled += round.stalled;
        }
        std::printf("%4.0f s: rounds started %zu, ended %d, stalled %d; bots killed %d\n",
                    now - start_, rounds_.size(), ended, stalled, kills_);
        std::fflush(stdout);
        return stalled;
    };
    for (double now = start_; now < end; now = now_s()) {
        serve_bots(now);
        for (int i = 0; i < o_.inviters; ++i)
            serve_inviter(i, now);
        if (o_.kill_every > 0 && now >= next_kill_) {
            kill_one(now);
            next_kill_ = now + kill_wait(rng_);
        }
        if (now >= next_look) {
            look_at_rounds(now);
            next_look = now + 1;
        }
        if (now >= next_line) {
            figures(now);
            next_line += 60;
        }
        testkit::sleep_ms(10);
    }
    const double now = now_s();
    look_at_rounds(now);
    int ended = 0, stalled = 0, still = 0, moves = 0, abandoned = 0, alone = 0;
    std::vector<double> lengths;
    for (const Round &round : rounds_) {
        moves += round.moves;
        abandoned += round.abandoned;
        alone += round.ended_alone;
        stalled += round.stalled;
        // A stalled round may end after all; the ones still played are those that did neither.
        still += round.ended < 0 && !round.stalled;
        if (round.ended >= 0) {
            ++ended;
            lengths.push_back(round.ended - round.started);
        }
    }
    std::sort(lengths.begin(), lengths.end());
    std::printf("\nstarhop-stress: %d s, %d bots, %d inviting clients, a bot killed every %.0f s "
                "on average, %d %% of the rounds abandoned (seed %u), %s\n",
                o_.seconds, o_.bots, o_.inviters, o_.kill_every, o_.abandon_percent, o_.seed,
                o_.extension ? "with the extension" : "classic clients");
    std::printf("rounds started   %zu (%d of them ended by their inviter with a bare 1060)\n",
                rounds_.size(), abandoned);
    std::printf("rounds ended     %d (median length %.0f s; %d ended by their inviter when "
                "nobody else played)\n",
                ended, lengths.empty() ? 0.0 : lengths[lengths.size() / 2], alone);
    std::printf("rounds stalled   %d (nothing for %d s while a member was in it)\n", stalled,
                o_.stall_seconds);
    std::printf("still played     %d\n", still);
    std::printf("moves            %d\n", moves);
    std::printf("longest quiet    %.0f s (the longest a round went without a move or a turn)\n",
                longest_quiet_);
    std::printf("bots killed      %d; bots started %d; bots that stopped by themselves: %d with "
                "status 0, %d with status 1\n",
                kills_, bot_starts_, bot_ends_ok_, bot_ends_failed_);
    // A round still played at the end: how long, and who is in it (a round that never ends
    // shows here, its moves still coming).
    for (const Round &round : rounds_)
        if (round.ended < 0 && !round.stalled) {
            std::printf("\nstill played: round %d, started %.0f s in, %d moves, the last %.0f s "
                        "ago\n",
                        round.number, round.started - start_, round.moves, now - round.progress);
            report_members(round);
        }
    for (Bot &bot : bots_)
        if (bot.process)
            bot.process->kill_now(SIGTERM, 2000);
    for (Inviter &inviter : inviters_)
        inviter.link.close_now();
    server_.stop(5000);
    return stalled == 0 ? 0 : 1;
}

// The folder of this program, to find the other programs of the build beside it.
std::string own_folder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string text(path, static_cast<std::size_t>(n));
    return text.substr(0, text.rfind('/'));
}

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        int number = 0;
        const bool numeric = protocol::parse_decimal(value, 9, number);
        if (arg == "--server") o.server = value;
        else if (arg == "--client") o.client = value;
        else if (arg == "--seconds" && numeric && number > 0) o.seconds = number;
        else if (arg == "--bots" && numeric && number >= 1 && number <= 90) o.bots = number;
        else if (arg == "--inviters" && numeric && number >= 1 && number <= 8) o.inviters = number;
        else if (arg == "--kill-every" && numeric) o.kill_every = number;
        else if (arg == "--stall-seconds" && numeric && number > 0) o.stall_seconds = number;
        else if (arg == "--seed" && numeric) o.seed = static_cast<unsigned>(number);
        else if (arg == "--abandon" && numeric && number <= 100) o.abandon_percent = number;
        else if (arg == "--extension" && (value == "yes" || value == "no"))
            o.extension = value == "yes";
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    const std::string folder = own_folder();
    options.server = folder + "/../server/starhopd";
    options.client = folder + "/../terminal/starhop-client";
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--seconds N] [--bots N] [--inviters N] [--kill-every SECONDS] "
                     "[--stall-seconds N] [--abandon PERCENT] [--seed N] [--extension yes|no] "
                     "[--server PATH] [--client PATH]\n",
                     argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    return Stress(options).run();
}
