// starhop-load: drives starhopd and the bare relay with the same game load and prints figures.
//
// For each server binary: start it on a free loopback port with its trace going to a file, log
// in the clients, form six-seat and two-seat rounds with 1030/1040, then play every round at
// once as real clients would: the seat to move sends 1050 and 1055; the other members wait for
// their 0060 (and the empty line after it) and everybody waits for the 0050 that names the next
// seat, which then moves. Every relayed text and every turn notice is checked. Prints moves per
// second, the latency of a move (1050 sent to the last member's 0060), CPU seconds and peak
// resident memory of the server, and the ratios starhopd / relay. With --extension, starhopd's
// clients opt in to the protocol's extension (their rounds keep their moves, their seats get
// tokens) and the idle client, if any, watches the first round; --fill-kept measures instead
// the server's memory with 99 rounds whose kept moves are at their bound. Start reading at
// main().
#include "bench/support.h"
#include "protocol/extension.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "rules/rules.h"
#include "testkit/clock.h"
#include "testkit/server_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

using bench::LineClient;

// Load keeps a reference to this object, so it must outlive every run. With the defaults, 12
// six-seat rounds take 72 of the 99 clients, the other 27 make 13 two-seat rounds, and one client
// stays idle.
struct Options {
    std::string server, relay, trace_dir = "/tmp";
    int clients = 99;
    int six_seat_rounds = 12;
    long moves = 20000;
    int text_bytes = 12;
    int repeat = 3;
    bool extension = false;  // starhopd's clients opt in, and one watches
    bool fill_kept = false;  // only the memory of 99 rounds at the kept moves' bound
};

// ok turns true at the very end of Load::run(), so any early return leaves a result that reads as
// failed, with the reason in failure.
struct Figures {
    bool ok = false;
    std::string failure;
    // The latencies p50, p99 and max are in milliseconds, as testkit::now_ms() counts; cpu_s is in
    // seconds.
    double moves_per_s = 0, p50 = 0, p99 = 0, max = 0, cpu_s = 0;
    long peak_kib = 0, trace_bytes = 0, moves = 0;
};

// seats and member run in parallel: entry k of one belongs to entry k of the other, and mover
// indexes both.
struct Round {
    int number = 0;
    std::vector<int> seats;           // in play, in seat order
    std::vector<size_t> member;       // client index per entry of seats
    size_t mover = 0;                 // index into seats
    std::string text;
    double sent_at = 0;
    // Lines still owed for the current move, counted over all members. A six-seat move starts with
    // 5 and 6, because the mover gets no 0060 but does get the 0050.
    int waiting_0060 = 0, waiting_0050 = 0;
    long done = 0;  // its completed moves
};

struct Player {
    std::unique_ptr<LineClient> client;
    int slot = 0;
    // A client that keeps -1 after form_rounds() is the idle one; on_line() treats a line for it
    // as a failure unless it is watching.
    int round = -1;      // index into rounds, -1 for none
    int seat = 0;
    // Set by a 0060 and cleared by the next line, which on_line() requires to be empty before it
    // looks at codes again.
    bool blank_due = false;  // an empty line follows every 0060
    bool watching = false;   // watches the first round
    long watched = 0;        // the moves it was shown
};

// Plays one load against one server process. The counters, rounds and latencies are never reset,
// so each run needs a new object.
class Load {
public:
    Load(const Options &o, const std::string &binary, const std::string &trace, bool extension)
        : opt_(o), binary_(binary), trace_(trace), extension_(extension) {}

    // The order of the steps is fixed: log_in() gets the slots that form_rounds() needs, watch()
    // needs the first round's number and must know who has no seat, and play() polls the watcher
    // along with the players. The first step to fail ends the run.
    Figures run()
    {
        if (!server_.start(binary_, trace_)) {
            failed("the server did not start listening: " + server_.why());
            return figures_;
        }
        if (!log_in() || !form_rounds() || !watch() || !play())
            return figures_;
        // The peak is read while the server is still up; CPU times and trace size are taken after
        // stop(), so that they cover its shutdown too.
        figures_.peak_kib = server_.peak_rss_kib();
        server_.stop(10000);
        const struct rusage &usage = server_.process().usage();
        // User plus system time: 1 s 500000 us of user time and 0 s 250000 us of system time give
        // 1.75.
        figures_.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        // A trace that cannot be examined leaves trace_bytes at 0 and does not fail the run.
        struct stat st{};
        if (stat(trace_.c_str(), &st) == 0)
            figures_.trace_bytes = st.st_size;
        figures_.ok = true;
        return figures_;
    }

private:
    // Records why the run failed; false, for the callers to return.
    bool failed(const std::string &why)
    {
        figures_.ok = false;
        figures_.failure = why;
        return false;
    }

    // Clients log in one after the other, so players_ is in login order, and a single refusal or
    // timeout fails the whole run. The 10000 is the time limit in milliseconds for each step.
    bool log_in()
    {
        players_.resize(static_cast<size_t>(opt_.clients));
        for (size_t i = 0; i < players_.size(); ++i) {
            Player &p = players_[i];
            p.client = std::make_unique<LineClient>();
            if (!p.client->connect_to(server_.port(), 10000)) {
                failed("client " + std::to_string(i) + " could not connect");
                return false;
            }
            p.slot = bench::login(*p.client, "user" + std::to_string(i), "127.0.0.1", 10000);
            if (p.slot <= 0) {
                failed("client " + std::to_string(i) + " got no 0010");
                return false;
            }
            std::string line;
            // Without the extension the condition stops at its first operand and nothing is sent.
            // Otherwise the reply must start with 0100, and it is read here so that it cannot turn
            // up later as an unexpected line in on_line().
            if (extension_ && (!bench::send_line(*p.client, protocol::opt_in_line()) ||
                               p.client->read_line(line, 10000) != LineClient::Got::line ||
                               line.compare(0, 4, "0100") != 0)) {
                failed("client " + std::to_string(i) + " could not opt in: '" + line + "'");
                return false;
            }
        }
        return true;
    }

    // With the extension, the client that plays in no round watches the first one.
    bool watch()
    {
        if (!extension_)
            return true;
        // The first client without a seat becomes the watcher. If all have seats, as with 98
        // clients (72 in six-seat rounds and 26 in pairs), the loop finds nobody and the run goes
        // on without one.
        for (Player &p : players_) {
            if (p.round >= 0)
                continue;
            std::string line;
            if (!bench::send_line(*p.client, protocol::watch_line(rounds_.front().number)))
                return failed("the watcher could not send");
            // Lines ahead of the 0169 are dropped. The loop ends either at the 0169 or at a failed
            // read, and the check after it tells the two apart. Waiting here ensures that the
            // watcher is in place before the first move, which the count at the end of play()
            // depends on.
            while (p.client->read_line(line, 10000) == LineClient::Got::line &&
                   line.compare(0, 4, "0169") != 0) {
            }
            if (line.compare(0, 4, "0169") != 0)
                return failed("the watcher got no state but '" + line + "'");
            p.watching = true;
            return true;
        }
        return true;
    }

    // Hands out clients in index order, first to six-seat rounds while six are left, then in
    // pairs. An odd client at the end keeps round -1.
    bool form_rounds()
    {
        // Index of the first client without a seat; make() advances it through its reference
        // capture.
        size_t next = 0;
        auto make = [&](int players) {
            Round r;
            int seats[rules::kSeats];
            // seats_in_play() fills the array and returns how many entries count. The loop below
            // reads one entry per player, so that number must not be smaller than players.
            r.seats.assign(seats, seats + rules::seats_in_play(players, seats));
            std::vector<LineClient *> members;
            std::vector<int> slots;
            for (int k = 0; k < players; ++k, ++next) {
                r.member.push_back(next);
                members.push_back(players_[next].client.get());
                slots.push_back(players_[next].slot);
                // The round is not in rounds_ yet, so the present size is the index it will get
                // from push_back below. If forming it fails, the run ends and the index is not
                // used.
                players_[next].round = static_cast<int>(rounds_.size());
                players_[next].seat = r.seats[static_cast<size_t>(k)];
            }
            std::string why;
            r.number = bench::form_round(members, slots, 10000, &why);
            if (r.number <= 0) {
                failed("round " + std::to_string(rounds_.size() + 1) + ": " + why);
                return false;
            }
            rounds_.push_back(r);
            return true;
        };
        // With 20 clients this stops after three rounds although 12 were asked for, since 18 + 6
        // exceeds 20; the loop below then makes one pair of the last two.
        for (int i = 0; i < opt_.six_seat_rounds && next + 6 <= players_.size(); ++i)
            if (!make(6))
                return false;
        while (next + 2 <= players_.size())
            if (!make(2))
                return false;
        return !rounds_.empty() || failed("too few clients for a round");
    }

    // Builds the text from two-digit cells that depend on the move's number, so that a text left
    // over from the move before does not pass the comparison in on_line(). For 12 bytes, n = 0
    // gives 000204060810 and n = 1 gives 010305070911. The modulo keeps a cell at two digits, and
    // the final resize cuts an odd length.
    std::string move_text(long n) const
    {
        std::string text;
        while (static_cast<int>(text.size()) < opt_.text_bytes) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "%02ld", (n + static_cast<long>(text.size())) % 97);
            text += cell;
        }
        text.resize(static_cast<size_t>(opt_.text_bytes));
        return text;
    }

    // Sets up all that on_line() will compare the replies with, then sends. The round must have no
    // move in progress, because its counters are overwritten.
    bool start_move(Round &r)
    {
        Player &mover = players_[r.member[r.mover]];
        // The number of moves started so far serves as this move's number, so the text is made
        // before the counter goes up.
        r.text = move_text(started_);
        r.waiting_0060 = static_cast<int>(r.seats.size()) - 1;
        r.waiting_0050 = static_cast<int>(r.seats.size());
        ++started_;
        // Taken before the first write, so the latency includes the mover's own sending.
        r.sent_at = testkit::now_ms();
        // Two lines, two writes, as an interactive client sends them.
        return bench::send_line(*mover.client, protocol::move_line(r.number, r.text)) &&
               bench::send_line(*mover.client,
                                protocol::turn_result_line(r.number, mover.seat, false));
    }

    // Checks one received line against the state of its round and starts the round's next move
    // when the current one is complete. The watcher is handled first because it has no round, and
    // a due empty line comes before any code. Returns false once a failure is recorded, which ends
    // play().
    bool on_line(Player &p, const std::string &line)
    {
        if (p.watching) {
            // A 0162 counts as one move shown; a 0163 is accepted without counting.
            if (line.compare(0, 4, "0162") == 0)
                ++p.watched;
            else if (line.compare(0, 4, "0163") != 0)
                return failed("the watcher got '" + line + "'");
            return true;
        }
        if (p.round < 0)
            return failed("slot " + std::to_string(p.slot) + " in no round got '" + line + "'");
        Round &r = rounds_[static_cast<size_t>(p.round)];
        std::string where = "round " + std::to_string(r.number) + " seat " + std::to_string(p.seat);
        if (p.blank_due) {
            p.blank_due = false;
            if (!line.empty())
                return failed(where + ": no empty line after 0060 but '" + line + "'");
            return true;
        }
        if (line.compare(0, 4, "0060") == 0) {
            // A 0060 is refused when none is owed, when it reaches the mover itself, or when its
            // text differs from the sent one in any byte.
            if (r.waiting_0060 <= 0 || p.seat == r.seats[r.mover] || line.substr(4) != r.text)
                return failed(where + ": unexpected '" + line + "'");
            p.blank_due = true;
            // Only the last member's 0060 yields a sample, so there is one latency per move, not
            // one per receiver.
            if (--r.waiting_0060 == 0)
                latencies_.push_back(testkit::now_ms() - r.sent_at);
            return true;
        }
        if (line.compare(0, 4, "0050") == 0) {
            // All zeros, because no player finishes during this load: start_move() passes false in
            // every turn result.
            const int nobody_finished[rules::kSeats + 1] = {};
            int want = rules::next_player_no(static_cast<int>(r.seats.size()), r.seats[r.mover],
                                             nobody_finished);
            // The whole line is compared, so extra characters after the seat number fail as well.
            if (r.waiting_0050 <= 0 || line != "0050" + std::to_string(want))
                return failed(where + ": '" + line + "' instead of 0050" + std::to_string(want));
            if (--r.waiting_0050 > 0)
                return true;
            // A member's 0060 is expected ahead of its 0050 on the same connection. Once the last
            // 0050 is in, a count above zero therefore means a lost text, not a late one.
            if (r.waiting_0060 != 0)
                return failed(where + ": a 0060 went missing");
            ++completed_;
            ++r.done;
            // Moves on only now, because the expected seat and the mover check above refer to the
            // seat that just moved. The next index must be the seat the 0050 named, since that
            // client sends the next move.
            r.mover = (r.mover + 1) % r.seats.size();
            // opt_.moves is a budget shared by all rounds. Once it is used up, a round stops after
            // its current move, and faster rounds may have played more than slower ones.
            if (started_ < opt_.moves && !start_move(r))
                return failed(where + ": the mover could not send");
            return true;
        }
        return failed(where + ": unexpected '" + line + "'");
    }

    // Each round has at most one move under way, and a reply triggers the next one, so the rate
    // measured is what the server sustains with that many moves in parallel.
    bool play()
    {
        int ep = epoll_create1(EPOLL_CLOEXEC);
        for (size_t i = 0; i < players_.size(); ++i) {
            if (players_[i].round < 0 && !players_[i].watching)
                continue;
            epoll_event ev{};
            ev.events = EPOLLIN;
            // The index into players_ comes back with each event and leads straight to the client.
            ev.data.u64 = i;
            epoll_ctl(ep, EPOLL_CTL_ADD, players_[i].client->fd(), &ev);
        }
        double begin = testkit::now_ms(), progress_at = begin;
        bool ok = true;
        // Gives each round its opening move while the budget lasts; with 10 moves and 25 rounds,
        // 15 rounds stay silent.
        for (Round &r : rounds_)
            if (started_ < opt_.moves && !start_move(r)) {
                ok = false;
                failed("a first move could not be sent");
                break;
            }
        epoll_event ready[256];
        std::string line;
        // on_line() raises started_ in the same call that raises completed_, so the two meet only
        // when no round has a move under way.
        while (ok && completed_ < started_) {
            // The one-second limit lets the loop wake up without input, so that the 15-second
            // check below can take effect.
            int n = epoll_wait(ep, ready, 256, 1000);
            double now = testkit::now_ms();
            if (n > 0)
                progress_at = now;
            else if (now - progress_at > 15000) {
                ok = false;
                failed("no reply for 15 s after " + std::to_string(completed_) + " moves");
            }
            for (int i = 0; ok && i < n; ++i) {
                Player &p = players_[ready[i].data.u64];
                long got = p.client->fill();
                // All complete lines are taken before the next wait, because epoll reports data in
                // the socket and not lines already held by the client. It also means that lines
                // received just before a disconnect are still checked.
                while (ok && p.client->take_line(line))
                    ok = on_line(p, line);
                if (ok && (got == 0 || got == -2)) {
                    ok = false;
                    failed("slot " + std::to_string(p.slot) + ": the server ended the connection");
                }
            }
        }
        // Stopped before the watcher catches up below, so that its reading does not lower the
        // throughput.
        double elapsed = testkit::now_ms() - begin;
        close(ep);
        if (!ok)
            return false;
        // The watcher was shown every move of its round (it may still be reading the last).
        for (Player &p : players_) {
            std::string line;
            const double until = testkit::now_ms() + 5000;
            // For players other than the watcher both checks are false at once. The watcher gets
            // up to 5 s to reach the round's move count, and its lines still go through on_line(),
            // so a wrong code fails here too.
            while (p.watching && p.watched < rounds_.front().done && testkit::now_ms() < until &&
                   p.client->read_line(line, 1000) == LineClient::Got::line)
                if (!on_line(p, line))
                    return false;
            if (p.watching && p.watched != rounds_.front().done)
                return failed("the watcher was shown " + std::to_string(p.watched) + " of " +
                              std::to_string(rounds_.front().done) + " moves");
        }
        figures_.moves = completed_;
        figures_.moves_per_s = elapsed > 0 ? static_cast<double>(completed_) * 1000.0 / elapsed : 0;
        std::sort(latencies_.begin(), latencies_.end());
        // Picks the nearest sample in sorted order: with 200 samples, 0.99 * 199 + 0.5 = 197.51
        // selects index 197. It must not be called on an empty list, where size() - 1 would wrap
        // around.
        auto at = [&](double q) {
            size_t i = static_cast<size_t>(q * static_cast<double>(latencies_.size() - 1) + 0.5);
            return latencies_[std::min(i, latencies_.size() - 1)];
        };
        if (!latencies_.empty()) {
            figures_.p50 = at(0.50);
            figures_.p99 = at(0.99);
            figures_.max = latencies_.back();
        }
        return true;
    }

    const Options &opt_;
    std::string binary_, trace_;
    bool extension_;
    testkit::ServerProcess server_;
    std::vector<Player> players_;
    // Complete before play() starts and not resized after that, so the Round references in use
    // there and the indexes in Player::round stay valid.
    std::vector<Round> rounds_;
    std::vector<double> latencies_;
    // completed_ never exceeds started_; the difference is the number of moves under way.
    long started_ = 0, completed_ = 0;
    Figures figures_;
};

void usage(const char *name)
{
    std::fprintf(stderr,
                 "usage: %s --server STARHOPD [--relay RELAY] [--moves N] [--clients N]\n"
                 "          [--six-seat-rounds N] [--text-bytes N] [--trace-dir DIR] [--repeat N]\n"
                 "          [--extension]\n"
                 "       %s --server STARHOPD --fill-kept\n",
                 name, name);
}

// Returns false for an unknown option, a missing value or a figure out of range. A word given as a
// number becomes 0 through atoi or atol, so a bad --moves or --repeat is caught by the checks at
// the end.
bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The two flags take no value and must be handled before the check for a following
        // argument, or a flag at the end of the command line would be refused.
        if (arg == "--extension" || arg == "--fill-kept") {
            (arg == "--extension" ? o.extension : o.fill_kept) = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        std::string value = argv[++i];
        if (arg == "--server") o.server = value;
        else if (arg == "--relay") o.relay = value;
        else if (arg == "--moves") o.moves = std::atol(value.c_str());
        else if (arg == "--clients") o.clients = std::atoi(value.c_str());
        else if (arg == "--six-seat-rounds") o.six_seat_rounds = std::atoi(value.c_str());
        else if (arg == "--text-bytes") o.text_bytes = std::atoi(value.c_str());
        else if (arg == "--trace-dir") o.trace_dir = value;
        else if (arg == "--repeat") o.repeat = std::atoi(value.c_str());
        else return false;
    }
    // Each client occupies a slot, hence the upper limit; two clients are the least that make a
    // round.
    return !o.server.empty() && o.moves > 0 && o.clients >= 2 && o.clients <= protocol::kMaxSlot &&
           o.text_bytes >= 0 && o.text_bytes <= 400 &&
           o.repeat >= 1;
}

// The column widths match the heading and the ratio row printed in main(); change them together.
void print_row(const char *name, const Figures &f)
{
    std::printf("%-22s %9.0f %8.3f %8.3f %8.3f %8.2f %9ld\n", name, f.moves_per_s, f.p50, f.p99,
                f.max, f.cpu_s, f.peak_kib);
}

// The median of each figure over the runs (peak memory: the highest).
Figures median(const std::vector<Figures> &runs)
{
    // Fields not set below, such as moves and trace_bytes, stay those of the first run. runs must
    // not be empty.
    Figures m = runs.front();
    // Each field is sorted on its own, so the row may combine figures of different runs. For an
    // even number the upper middle is taken: of four runs, the third smallest.
    auto mid = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures &f : runs)
            v.push_back(f.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    m.moves_per_s = mid(&Figures::moves_per_s);
    m.p50 = mid(&Figures::p50);
    m.p99 = mid(&Figures::p99);
    m.max = mid(&Figures::max);
    m.cpu_s = mid(&Figures::cpu_s);
    for (const Figures &f : runs)
        m.peak_kib = std::max(m.peak_kib, f.peak_kib);
    return m;
}

// One run of the load against a binary; prints its row. false when it failed.
bool measure(const Options &opt, const std::string &binary, const std::string &trace,
             const std::string &name, std::vector<Figures> *runs)
{
    // The binary's path decides who opts in, so the relay gets plain clients even with
    // --extension. The Load is a temporary, gone at the end of this statement and so before the
    // next run begins.
    Figures f = Load(opt, binary, trace, opt.extension && binary == opt.server).run();
    if (!f.ok) {
        std::printf("%s failed: %s\n", name.c_str(), f.failure.c_str());
        return false;
    }
    print_row(name.c_str(), f);
    runs->push_back(f);
    return true;
}

// A figure of /proc/PID/status in KiB ("VmRSS", "VmHWM"), -1 when unreadable.
long status_kib(pid_t pid, const char *field)
{
    const std::string status = testkit::read_file("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find(std::string(field) + ":");
    // Skips the name and its colon; atol then passes over the blanks and stops at the unit, so a
    // VmRSS value of 3120 kB comes back as 3120.
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(field) + 1);
}

// --fill-kept: two clients that opted in form 99 two-seat rounds (each lists both) and play
// the most moves a round keeps in every one, each text as long as the bound on their bytes
// allows, so that all 99 rounds keep their moves at the bound. Prints the server's memory on
// the way. Its trace goes nowhere.
int fill_kept(const Options &opt)
{
    testkit::ServerProcess server;
    if (!server.start(opt.server, "/dev/null")) {
        std::printf("the server did not start: %s\n", server.why().c_str());
        return 1;
    }
    LineClient a, b;
    int slot_a = 0, slot_b = 0;
    std::string line;
    // The pairs hold pointers, so the slot obtained here lands in slot_a or slot_b, where
    // form_round() below needs it.
    for (auto [client, slot] : {std::pair{&a, &slot_a}, std::pair{&b, &slot_b}}) {
        if (!client->connect_to(server.port(), 10000) ||
            (*slot = bench::login(*client, "fill", "127.0.0.1", 10000)) <= 0 ||
            !bench::send_line(*client, protocol::opt_in_line()) ||
            client->read_line(line, 10000) != LineClient::Got::line) {
            std::printf("a client could not log in and opt in\n");
            return 1;
        }
    }
    const auto show = [&](const char *when) {
        std::printf("%-44s VmRSS %6ld KiB, VmHWM %6ld KiB\n", when,
                    status_kib(server.pid(), "VmRSS"), status_kib(server.pid(), "VmHWM"));
    };
    show("two clients logged in:");
    std::vector<int> numbers;
    std::string why;
    for (int r = 0; r < protocol::kMaxRound; ++r) {
        const int number = bench::form_round({&a, &b}, {slot_a, slot_b}, 10000, &why);
        if (number <= 0) {
            std::printf("round %d: %s\n", r + 1, why.c_str());
            return 1;
        }
        numbers.push_back(number);
    }
    show("99 rounds started, no move:");
    // The integer division rounds down, so the texts of a full round add up to the byte bound or
    // slightly less, never more. Bounds of 1000 bytes and 30 moves, say, would give 33 characters,
    // 990 in all.
    const std::string text(protocol::kMaxKeptMoveBytes / protocol::kMaxKeptMoves, 'm');
    for (const int number : numbers) {
        // Starts again at the first member for each round, as none of them has had a move yet.
        size_t mover = 0;
        if (!bench::play_moves({&a, &b}, number, protocol::kMaxKeptMoves, 10000, &mover, &why, text)) {
            std::printf("round %d: %s\n", number, why.c_str());
            return 1;
        }
    }
    std::printf("%d moves of %zu characters in each round\n", protocol::kMaxKeptMoves, text.size());
    show("99 rounds keeping their moves at the bound:");
    server.stop(10000);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    if (!parse(argc, argv, opt)) {
        usage(argv[0]);
        return 2;
    }
    if (opt.fill_kept)
        return fill_kept(opt);
    // Repeats the arithmetic of form_rounds() for the heading alone: 99 clients give min(12, 16) =
    // 12 and (99 - 72) / 2 = 13.
    int six = std::min(opt.six_seat_rounds, opt.clients / 6);
    int two = (opt.clients - 6 * six) / 2;
    std::printf("starhop-load: %d clients, %d six-seat and %d two-seat rounds, %ld moves, "
                "move text %d bytes, %d runs each%s\n",
                opt.clients, six, two, opt.moves, opt.text_bytes, opt.repeat,
                opt.extension ? ", starhopd's clients opted in to the extension, one watching"
                              : "");
    std::printf("%-22s %9s %8s %8s %8s %8s %9s\n", "", "moves/s", "p50 ms", "p99 ms", "max ms",
                "cpu s", "peak KiB");
    std::vector<Figures> relay_runs, server_runs;
    bool ok = true;
    // All starhopd runs use this one path, and the size printed at the end is that of the last
    // run.
    std::string trace = opt.trace_dir + "/starhopd.trace";
    // Runs alternate, so that a neighbour's burst on the shared machine hits both alike.
    for (int run = 1; run <= opt.repeat && ok; ++run) {
        std::string n = opt.repeat > 1 ? " #" + std::to_string(run) : "";
        if (!opt.relay.empty())
            ok = measure(opt, opt.relay, opt.trace_dir + "/starhop-relay.trace", "bare relay" + n,
                         &relay_runs);
        // A failed relay run skips this one, and the loop condition then ends the series. Past the
        // check below, server_runs therefore holds one entry per run and is not empty.
        ok = ok && measure(opt, opt.server, trace, "starhopd" + n, &server_runs);
    }
    if (!ok)
        return 1;
    Figures server = median(server_runs);
    if (opt.repeat > 1)
        print_row("starhopd, median", server);
    if (!relay_runs.empty()) {
        Figures relay = median(relay_runs);
        if (opt.repeat > 1)
            print_row("bare relay, median", relay);
        // A zero divisor gives 0.0 instead of a division by zero.
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-22s %9.2f %8.2f %8.2f %8.2f %8.2f %9.2f\n", "starhopd / relay",
                    ratio(server.moves_per_s, relay.moves_per_s), ratio(server.p50, relay.p50),
                    ratio(server.p99, relay.p99), ratio(server.max, relay.max),
                    ratio(server.cpu_s, relay.cpu_s),
                    ratio(static_cast<double>(server.peak_kib), static_cast<double>(relay.peak_kib)));
        // The verdicts are printed only; the exit status stays 0 when a target is missed. The
        // memory target is an absolute figure, taken from the highest peak of the runs.
        std::printf("targets: throughput ratio >= 0.70 %s, p99 ratio <= 2.00 %s, "
                    "peak < 4096 KiB %s\n",
                    ratio(server.moves_per_s, relay.moves_per_s) >= 0.7 ? "met" : "MISSED",
                    ratio(server.p99, relay.p99) <= 2.0 ? "met" : "MISSED",
                    server.peak_kib < 4096 ? "met" : "MISSED");
    }
    std::printf("trace (trace on): %s (%ld bytes, %.0f bytes per move)\n", trace.c_str(),
                server_runs.back().trace_bytes,
                static_cast<double>(server_runs.back().trace_bytes) /
                    static_cast<double>(std::max(1L, server_runs.back().moves)));
    return 0;
}
