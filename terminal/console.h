// The user's side of starhop-client: where typed lines come from and shown text goes.
//
// The loop (client_loop.h) knows only this interface. LineConsole reads standard input line by
// line and writes standard output as it is, for pipes and files; a terminal gets the readline
// front end (readline_console.h), which edits lines, keeps a history and redraws the prompt and
// the half-typed line under every text shown. Other front ends (a computer player) fit here.
#pragma once

#include <string>
#include <vector>

#include "protocol/framer.h"

namespace terminal {

class Console {
public:
    virtual ~Console() = default;

    // The descriptor to wait on for input; -1 when there is none.
    virtual int input_fd() const = 0;
    // Takes what the input has: whole typed lines into lines. false once the input has ended
    // (the lines taken with it still count).
    virtual bool read_input(std::vector<std::string> &lines) = 0;
    // Text made of whole lines.
    virtual void show(const std::string &text) = 0;
    virtual void set_prompt(const std::string &prompt) { (void)prompt; }
    // Deals with the signals that came since the last call (after every wait): false when
    // one of them asks the client to stop.
    virtual bool handle_signals() { return true; }
};

// Standard input read as lines, as they come; standard output written as it is, no prompt.
class LineConsole : public Console {
public:
    static constexpr std::size_t kMaxLine = 1024;  // longer typed lines are dropped whole

    int input_fd() const override;
    bool read_input(std::vector<std::string> &lines) override;
    void show(const std::string &text) override;

private:
    protocol::Framer in_{protocol::LongLines::kDrop, kMaxLine + 1};
};

}  // namespace terminal
