// --help and --version (see command_line.h).
#include "protocol/command_line.h"

#include <cstdio>
#include <cstring>

namespace protocol {

// Scans the arguments in order and prints the first match, so "--version --help" gives the
// version; exiting is left to the caller.
std::string version_line(const char *program)
{
    return std::string(program) + " (starhop) " + STARHOP_VERSION + "\n";
}

bool answer_help_or_version(int argc, char **argv, const char *program, const char *help)
{
    // Starts at 1 because argv[0] holds the program's own name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(help, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(version_line(program).c_str(), stdout);
            return true;
        }
    }
    return false;
}

}  // namespace protocol
