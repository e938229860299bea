// starhop: local Chinese checkers for X. Start-up lives in shell.cpp; this runs the loop, with
// the saved game the command line names, if any, opened first.
#include <cstdio>

#include "client/game_files.h"
#include "client/shell.h"
#include "protocol/command_line.h"

namespace {

const char kHelp[] =
    "usage: starhop [-server HOST:PORT] [-name NAME] [-computer SEATS] [-level LEVEL]\n"
    "               [-scale SCALE] [X toolkit options] [FILE]\n"
    "Chinese checkers for two to six players at one screen, or each at their own on a\n"
    "starhopd server (Connect... in the Game menu).\n"
    "\n"
    "  FILE               a saved game to open (Game > Save writes one)\n"
    "  -server HOST:PORT  the server the Connect dialog offers\n"
    "  -name NAME         the user name it offers\n"
    "  -computer SEATS    the seats the computer plays: 2,3,5,6 or 4:hard,1:easy\n"
    "  -level LEVEL       the level of computer seats that name none: easy,\n"
    "                     medium (the default) or hard\n"
    "  -scale SCALE       the board's size, 1 the classic one, 0.5 to 4; without it\n"
    "                     the window fits the screen\n"
    "  -display, -geometry, -xrm and the other X toolkit options as usual\n"
    "  --help             show this text and stop\n"
    "  --version          show the version and stop\n"
    "\n"
    "See starhop(6).\n";

}  // namespace

int main(int argc, char **argv)
{
    // Answered before the toolkit starts, so that they need no display.
    if (protocol::answer_help_or_version(argc, argv, "starhop", kHelp))
        return 0;
    XtAppContext app = client::build_main_window(argc, argv);
    // What the toolkit left: its options are gone. One game is opened; more are said and left.
    for (int i = 2; i < argc; ++i)
        std::fprintf(stderr, "starhop: one saved game at a time: %s is not opened\n", argv[i]);
    if (argc > 1)
        client::open_game_file(argv[1]);
    XtAppMainLoop(app);
    return 0;
}
