// starhop-client: a terminal client for starhopd.
//
// Reads the command line, connects, and runs the loop (client_loop.h) with the session
// (text_session.h: the client's words over the room model of room/) and a console: readline on a
// terminal, plain lines through pipes; or, with --bot, the bot's loop (bot_loop.h) with no
// console. This file only picks those pieces. Start at main().
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "protocol/codes.h"
#include "protocol/command_line.h"
#include "terminal/arguments.h"
#include "terminal/bot_loop.h"
#include "terminal/client_loop.h"
#include "terminal/readline_console.h"

namespace {

const char kProgram[] = "starhop-client";

// Colour only on a terminal, and never against the user's NO_COLOR.
bool want_colour(const terminal::Arguments &arguments)
{
    const char *no_colour = std::getenv("NO_COLOR");
    return arguments.colour && isatty(STDOUT_FILENO) && (no_colour == nullptr || *no_colour == '\0');
}

}  // namespace

int main(int argc, char **argv)
{
    const terminal::Arguments arguments = terminal::parse_arguments(argc, argv);
    switch (arguments.what) {
    case terminal::Arguments::What::kHelp:
        std::fputs(terminal::help_text(kProgram).c_str(), stdout);
        return 0;
    case terminal::Arguments::What::kVersion:
        std::fputs(protocol::version_line(kProgram).c_str(), stdout);
        return 0;
    case terminal::Arguments::What::kBad:
        std::fprintf(stderr, "%s: %s\n%s\n", kProgram, arguments.error.c_str(),
                     terminal::usage_line(kProgram).c_str());
        return 2;
    case terminal::Arguments::What::kPlay: break;
    }
    if (arguments.name.size() > static_cast<std::size_t>(protocol::kNameChars))
        std::fprintf(stderr, "%s: note: the server keeps only the first %d characters of the name\n",
                     kProgram, protocol::kNameChars);
    std::setlocale(LC_CTYPE, "");
    std::signal(SIGPIPE, SIG_IGN);

    terminal::ServerLink link;
    std::string error;
    if (!link.connect(arguments.host, arguments.port, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    if (arguments.bot) {
        terminal::ComputerSettings computer;
        computer.level = arguments.level;
        computer.seed = arguments.seeded ? arguments.seed
                                         : (static_cast<std::uint64_t>(std::random_device()()) << 32) ^
                                               std::random_device()();
        computer.nodes = arguments.nodes;
        terminal::Bot bot(arguments.name, link.local_address(), computer);
        bot.use_extension();
        terminal::LoopSettings settings;
        settings.server = arguments.host + " port " + arguments.port;
        return terminal::run_bot(link, bot, settings, stdout);
    }
    terminal::Style style;
    style.colour = want_colour(arguments);
    style.charset = terminal::locale_charset();
    terminal::Session session(arguments.name, link.local_address(), style);
    session.use_extension();
    std::unique_ptr<terminal::Console> console;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        console = std::make_unique<terminal::ReadlineConsole>(terminal::default_history_path());
    else
        console = std::make_unique<terminal::LineConsole>();
    terminal::LoopSettings settings;
    settings.server = arguments.host + " port " + arguments.port;
    return terminal::run_client(link, session, *console, settings);
}
