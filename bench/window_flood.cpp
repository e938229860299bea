// starhop-window-flood: the game window under a server that floods it, in figures.
//
// The real widget tree in-process on a private Xvfb (client/tests/hostile_rig.h), connected to
// a server end of the benchmark's own, which writes on a thread as fast as the window reads:
// first 100,000 lines of the mixed flood (operator text, chat, listings, declines, turns, ends
// and empty lines), then a burst of 50 MB of operator text. For each it prints how long the
// window took to read and show everything, how long the Game menu took to post and go while
// the server was writing, and the peak resident memory of the process (VmHWM). Figures in
// bench/README.md; run it from an optimised build.
#include <X11/Intrinsic.h>
#include <Xm/Text.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "client/tests/hostile_rig.h"

namespace {

long peak_rss_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

std::string last_message(client::HostileRig &rig)
{
    Widget text = rig.find("*room*messages");
    char *got = text ? XmTextGetString(text) : nullptr;
    std::string all = got ? got : "";
    XtFree(got);
    const std::size_t at = all.rfind('\n');
    return at == std::string::npos ? all : all.substr(at + 1);
}

// Writes the lines make() gives until bytes have gone, reading what the window sends meanwhile;
// posts the Game menu once a tenth has gone, then waits for the window to show the end mark
// (the flood is still coming while the window has not shown it).
void run(client::HostileRig &rig, const char *what, long bytes,
         const std::function<std::string(long)> &make)
{
    testkit::LineClient &server = rig.server();
    std::atomic<long> sent{0};
    std::atomic<bool> done{false};
    const double start = testkit::now_ms();
    std::thread writer([&] {
        long lines = 0;
        while (sent < bytes) {
            std::string chunk;
            while (chunk.size() < 4096)
                chunk += make(lines++);
            if (!server.send(chunk, 60000))
                break;
            sent += static_cast<long>(chunk.size());
            std::string ignored;
            server.fill();
            while (server.take_line(ignored)) {
            }
        }
        server.send("The end of the flood\n", 60000);
        done = true;
    });
    rig.until([&] { return sent > bytes / 10; }, 600000);
    const double asked = testkit::now_ms();
    const bool posted = rig.menu_posts(600000);
    const double menu_ms = testkit::now_ms() - asked;
    const bool still = last_message(rig) != "Server: The end of the flood";
    rig.until([&] { return done && last_message(rig) == "Server: The end of the flood"; }, 600000);
    const double took = testkit::now_ms() - start;
    writer.join();
    std::printf("%s: %.1f MB read and shown in %.1f s; the Game menu posted and went in %.0f ms"
                "%s%s; peak RSS %.1f MiB\n",
                what, static_cast<double>(sent) / 1e6, took / 1000.0, menu_ms,
                posted ? "" : " (it did not)", still ? " with the flood still coming" : "",
                static_cast<double>(peak_rss_kib()) / 1024.0);
}

}  // namespace

int main()
{
    client::HostileRig rig;
    if (!rig.start()) {
        std::fprintf(stderr, "starhop-window-flood: no Xvfb or no main window\n");
        return 1;
    }
    const std::string why = rig.connect();
    if (!why.empty()) {
        std::fprintf(stderr, "starhop-window-flood: %s\n", why.c_str());
        return 1;
    }
    std::printf("logged in; peak RSS %.1f MiB\n", static_cast<double>(peak_rss_kib()) / 1024.0);
    long mixed_bytes = 0;
    for (long n = 0; n < 100000; ++n)
        mixed_bytes += static_cast<long>(client::flood_line(n).size());
    run(rig, "100,000 lines of the mixed flood", mixed_bytes, client::flood_line);
    const std::string text(90, 'x');
    run(rig, "a 50 MB burst of operator text", 50 * 1000 * 1000,
        [&text](long n) { return "Operator " + std::to_string(n) + " " + text + "\n"; });
    return 0;
}
