// starhop-client's options and its three arguments.
#include "terminal/arguments.h"

#include <cstring>
#include <vector>

#include "engine/level_names.h"
#include "protocol/codes.h"
#include "protocol/numbers.h"
#include "protocol/requests.h"
#include "terminal/printable.h"

namespace terminal {

namespace {

// Setting the error is enough, because a new Arguments already has what at kBad.
Arguments bad(const std::string &error)
{
    Arguments a;
    a.error = error;
    return a;
}

// An argument in a message: its first 20 characters, control characters as '?'.
std::string shown(const std::string &arg)
{
    // The cut comes before the conversion, so a very long argument cannot flood the message.
    return printable(arg.substr(0, 20), Charset::kAscii);
}

}  // namespace

Arguments parse_arguments(int argc, const char *const *argv)
{
    // The result stays kBad until every check below has passed, so an early return cannot be taken
    // for a playable command line.
    Arguments a;
    std::vector<std::string> plain;
    // After "--" an argument that begins with '-' is plain, which lets a user name begin with a
    // dash.
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument has to count as plain: it keeps its place among the three, and an
        // empty host gets its own message below. A single "-" goes on to the option tests and ends
        // as unknown.
        if (options_end || arg.empty() || arg[0] != '-') {
            plain.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help returns at once, so the host, port and name may be absent. A mistake earlier on
            // the line is still reported first.
            a.what = Arguments::What::kHelp;
            return a;
        } else if (arg == "--version") {
            a.what = Arguments::What::kVersion;
            return a;
        } else if (arg == "--no-color" || arg == "--no-colour") {
            a.colour = false;
        } else if (arg == "--bot") {
            if (i + 1 >= argc)
                return bad("--bot needs a level: levels are " + engine::level_list_text());
            // The next argument is taken as the level whatever it looks like, so "--bot --seed"
            // complains about the level "--seed". The index has moved on by then, and the message
            // shows the same argument.
            if (!engine::parse_level(argv[++i], a.level))
                return bad("'" + shown(argv[i]) + "' is no level: levels are " +
                           engine::level_list_text());
            a.bot = true;
        } else if (arg == "--seed" || arg == "--nodes") {
            // At most nine digits: any seed the bot needs, and far more nodes than a level's
            // time ever searches.
            int value = 0;
            // The number is looked at before i moves, and skipped once it is good. Zero is refused
            // for --nodes because nodes == 0 stands for the option not being given.
            if (i + 1 >= argc || !protocol::parse_decimal(argv[i + 1], 9, value) ||
                (arg == "--nodes" && value == 0))
                return bad(arg + (arg == "--seed" ? " needs a number 0 to 999999999"
                                                  : " needs a number 1 to 999999999"));
            ++i;
            if (arg == "--seed") {
                // A flag of its own is needed since 0 is a valid seed.
                a.seeded = true;
                a.seed = static_cast<unsigned>(value);
            } else {
                a.nodes = value;
            }
        } else {
            return bad("unknown option '" + shown(arg) + "'");
        }
    }
    // Tested after the loop so that --seed and --nodes may come before --bot as well as after it.
    if ((a.seeded || a.nodes > 0) && !a.bot)
        return bad("--seed and --nodes are for the bot: give --bot LEVEL too");
    if (plain.size() != 3)
        return bad("give the server's host and port and your name");
    if (plain[0].empty())
        return bad("the server's host is empty: give its name or address");
    // The number serves the check alone; the port is handed on as the text that was given.
    int port = 0;
    if (!protocol::parse_port(plain[1], port))
        return bad("'" + shown(plain[1]) + "' is no port: give a number 1 to 65535");
    std::string error;
    if (!protocol::check_user_name(plain[2], error))
        return bad(error);
    // Every check has passed, and this is the one place that sets kPlay.
    a.what = Arguments::What::kPlay;
    a.host = plain[0];
    a.port = plain[1];
    a.name = plain[2];
    return a;
}

// The second line is indented by the seven characters of "usage: " so that the program names line
// up. There is no newline at the end; help_text() adds it.
std::string usage_line(const std::string &program)
{
    return "usage: " + program + " [--no-color] HOST PORT NAME\n"
           "       " + program + " --bot LEVEL [--seed N] [--nodes N] HOST PORT NAME";
}

std::string help_text(const std::string &program)
{
    // The kept name length and the level list come from the protocol and the engine, so the help
    // follows them when they change.
    return usage_line(program) +
           "\n"
           "Plays Chinese checkers on the starhopd server at HOST, PORT, as NAME: type help there\n"
           "for the commands. NAME is 1 to 99 characters without control characters, '@' or ','\n"
           "(the server keeps " + std::to_string(protocol::kNameChars) + ").\n"
           "\n"
           "  --no-color   the board without colours (so does a non-empty NO_COLOR)\n"
           "  --bot LEVEL  play as the computer at LEVEL (" + engine::level_list_text() + "):\n"
           "               accept every invitation, play the round to its end, then stop\n"
           "  --seed N     the bot's searches seeded from N, not from a new random seed\n"
           "  --nodes N    the bot searches N nodes a move, not the level's time; with\n"
           "               --seed it plays the same game every time (but at expert)\n"
           "  --help       show this text and stop\n"
           "  --version    show the version and stop\n"
           "\n"
           "On a terminal, lines are edited as in other readline programs and kept in\n"
           "~/.starhop_client_history. See starhop-client(6).\n";
}

}  // namespace terminal
