// The terminal front end of starhop-client: GNU readline in its callback interface, so that the
// loop goes on waiting on the server while the user types.
//
// Text from the server is written above the line being typed: the prompt and the half-typed
// line are taken off the screen, the text is written, and both are drawn again as they were.
// Typed lines go into the history, which is read from and written back to a file (the user's
// ~/.starhop_client_history); Tab completes command words; Ctrl-C throws the typed line away
// and Ctrl-D on an empty line ends the input, as in a shell. SIGTERM and SIGHUP end it too, so
// that the terminal is always given back as it was. readline has one state per process: make
// one at a time. Start reading at read_input().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "terminal/console.h"

namespace terminal {

class ReadlineConsole : public Console {
public:
    // history_path "": no history file.
    explicit ReadlineConsole(std::string history_path);
    ~ReadlineConsole() override;
    ReadlineConsole(const ReadlineConsole &) = delete;
    ReadlineConsole &operator=(const ReadlineConsole &) = delete;

    int input_fd() const override;
    bool read_input(std::vector<std::string> &lines) override;
    void show(const std::string &text) override;
    void set_prompt(const std::string &prompt) override;
    bool handle_signals() override;

    // Called by readline with each typed line (nullptr at the end of the input).
    void take_line(char *line);

private:
    void remove_handler();

    std::string history_path_;
    std::string prompt_;
    std::vector<std::string> lines_;
    bool installed_ = false;
    bool ended_ = false;
};

// The history file under the user's home ($HOME), "" when HOME is not set.
std::string default_history_path();

}  // namespace terminal
