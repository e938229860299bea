// What every starhop program answers before anything else: --help and --version, on standard
// output with status 0, so that neither needs a display, a port or a server.
#pragma once

#include <string>

namespace protocol {

// The --version line, "PROGRAM (starhop) VERSION" and its newline.
std::string version_line(const char *program);

// When --help or --version stands anywhere in argv (the first of them counts), prints help or
// the version line and returns true: the program then ends with status 0.
bool answer_help_or_version(int argc, char **argv, const char *program, const char *help);

}  // namespace protocol
