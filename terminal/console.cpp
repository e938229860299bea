// The line console: standard input and output as they are.
#include "terminal/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace terminal {

int LineConsole::input_fd() const { return STDIN_FILENO; }

bool LineConsole::read_input(std::vector<std::string> &lines)
{
    char chunk[4096];
    ssize_t n;
    // A signal may interrupt the read before anything came; without the retry that would be taken
    // for the end of the input.
    do {
        n = read(STDIN_FILENO, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        in_.append(chunk, static_cast<std::size_t>(n));
    std::string line;
    while (in_.next(line))
        lines.push_back(line);
    // At the end of the input, a last line without its newline still counts.
    if (n <= 0 && in_.rest(line))
        lines.push_back(line);
    const int dropped = in_.take_dropped();
    if (dropped > 0)
        show("warning: " + std::to_string(dropped) + " line(s) from the keyboard longer than " +
             std::to_string(kMaxLine) + " characters dropped\n");
    // A read error ends the input just as its real end does, and the loop then quits.
    return n > 0;
}

void LineConsole::show(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace terminal
