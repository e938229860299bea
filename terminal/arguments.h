// The command line of starhop-client, read into what main() needs; no I/O.
#pragma once

#include <string>

#include "engine/engine.h"

namespace terminal {

struct Arguments {
    enum class What { kPlay, kHelp, kVersion, kBad };
    What what = What::kBad;
    std::string host;
    std::string port;  // as given: 1 to 65535 in decimal
    std::string name;  // fit for the login line
    bool colour = true;  // false with --no-color
    bool bot = false;    // --bot LEVEL: a computer player (bot_loop.h) in place of the console
    engine::Level level = engine::Level::medium;
    // --seed N: the bot's searches are seeded from N (else from a new random seed every run);
    // --nodes N: each search stops after N nodes in place of the level's time. Both: the bot
    // plays the same moves in the same game on every run and every machine (but at expert,
    // whose threads share what they find as they go).
    bool seeded = false;
    unsigned seed = 0;
    int nodes = 0;
    std::string error;   // kBad: what is wrong, in one line
};

Arguments parse_arguments(int argc, const char *const *argv);

// The usage line, and the whole text --help shows.
std::string usage_line(const std::string &program);
std::string help_text(const std::string &program);

}  // namespace terminal
