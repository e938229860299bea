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

Arguments bad(const std::string &error)
{
    Arguments a;
    a.error = error;
    return a;
}

}  // namespace

Arguments parse_arguments(int argc, const char *const *argv)
{
    Arguments a;
    std::vector<std::string> plain;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_end || arg.empty() || arg[0] != '-') {
            plain.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--help" || arg == "-h") {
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
            if (!engine::parse_level(argv[++i], a.level))
                return bad("'" + printable(std::string(argv[i]).substr(0, 20), Charset::kAscii) +
                           "' is no level: levels are " + engine::level_list_text());
            a.bot = true;
        } else {
            return bad("unknown option '" + arg + "'");
        }
    }
    if (plain.size() != 3)
        return bad("give the server's host and port and your name");
    int port = 0;
    if (!protocol::parse_port(plain[1], port))
        return bad("'" + plain[1] + "' is no port: give a number 1 to 65535");
    std::string error;
    if (!protocol::check_user_name(plain[2], error))
        return bad(error);
    a.what = Arguments::What::kPlay;
    a.host = plain[0];
    a.port = plain[1];
    a.name = plain[2];
    return a;
}

std::string usage_line(const std::string &program)
{
    return "usage: " + program + " [--no-color] HOST PORT NAME\n"
           "       " + program + " --bot LEVEL HOST PORT NAME";
}

std::string help_text(const std::string &program)
{
    return usage_line(program) +
           "\n"
           "Plays Chinese checkers on the starhopd server at HOST, PORT, as NAME: type help there\n"
           "for the commands. NAME is 1 to 99 characters without control characters, '@' or ','\n"
           "(the server keeps " + std::to_string(protocol::kNameChars) + ").\n"
           "\n"
           "  --no-color   the board without colours (so does a non-empty NO_COLOR)\n"
           "  --bot LEVEL  play as the computer at LEVEL (" + engine::level_list_text() + "):\n"
           "               accept every invitation, play the round to its end, then stop\n"
           "  --help       show this text and stop\n"
           "  --version    show the version and stop\n"
           "\n"
           "On a terminal, lines are edited as in other readline programs and kept in\n"
           "~/.starhop_client_history. See starhop-client(6).\n";
}

}  // namespace terminal
