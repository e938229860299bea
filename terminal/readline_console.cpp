// The readline front end: callbacks, redrawing around shown text, history, signals.
#include "terminal/readline_console.h"

#include <readline/history.h>
#include <readline/readline.h>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/commands.h"

namespace terminal {

namespace {

constexpr int kHistoryLines = 1000;
const char kHistoryFile[] = ".starhop_client_history";
// Far above kHistoryLines lines of what the console takes: readline reads the whole file.
constexpr off_t kMaxHistoryBytes = 4 << 20;

// The history file may be read and written: none yet, or a regular file of a sane size.
// readline would wait in open() for ever on a named pipe, read a device without end and take
// all of a huge file into memory.
bool history_file_usable(const std::string &path, std::string &why)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return true;  // none yet: the end of the run makes it
    if (!S_ISREG(st.st_mode))
        why = "it is not a regular file";
    else if (st.st_size > kMaxHistoryBytes)
        why = "it is too large";
    return why.empty();
}

ReadlineConsole *active = nullptr;  // readline's callbacks know no object

volatile std::sig_atomic_t interrupted = 0;  // Ctrl-C
volatile std::sig_atomic_t stop_asked = 0;   // SIGTERM, SIGHUP
volatile std::sig_atomic_t resized = 0;      // SIGWINCH

extern "C" void on_signal(int sig)
{
    if (sig == SIGINT)
        interrupted = 1;
    else if (sig == SIGWINCH)
        resized = 1;
    else
        stop_asked = 1;
}

extern "C" void on_typed_line(char *line)
{
    if (active != nullptr)
        active->take_line(line);
    else
        std::free(line);
}

// Tab: the command words at the start of the line, nothing else (no file names).
extern "C" char *next_command(const char *text, int state)
{
    static std::vector<std::string> names;
    static std::size_t next;
    if (state == 0) {
        names = command_names();
        next = 0;
    }
    const std::size_t length = std::strlen(text);
    while (next < names.size()) {
        const std::string &name = names[next++];
        if (name.compare(0, length, text) == 0)
            return strdup(name.c_str());
    }
    return nullptr;
}

extern "C" char **complete(const char *text, int start, int end)
{
    (void)end;
    rl_attempted_completion_over = 1;
    return start == 0 ? rl_completion_matches(text, next_command) : nullptr;
}

// Throws the typed line away, as a shell does on Ctrl-C: the line stays on the screen with "^C"
// after it, and a fresh prompt follows.
void discard_line()
{
    std::fputs("^C", rl_outstream);
    rl_crlf();
    rl_replace_line("", 0);
    rl_point = 0;
    rl_on_new_line();
}

extern "C" int discard_key(int count, int key)
{
    (void)count;
    (void)key;
    discard_line();
    return 0;
}

// Ctrl-C is a key while readline has the terminal, so that it comes in order with the other
// keys (a signal would overtake the keys typed after it); the terminal's other signal keys
// stay as they are.
extern "C" void prep_terminal(int meta)
{
    rl_prep_terminal(meta);
    termios mode;
    const int fd = fileno(rl_instream);
    if (tcgetattr(fd, &mode) == 0) {
        mode.c_cc[VINTR] = _POSIX_VDISABLE;
        tcsetattr(fd, TCSADRAIN, &mode);
    }
}

void catch_signal(int sig)
{
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);  // no SA_RESTART: the wait must wake
}

}  // namespace

std::string default_history_path()
{
    const char *home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return "";
    return std::string(home) + "/" + kHistoryFile;
}

ReadlineConsole::ReadlineConsole(std::string history_path)
    : history_path_(std::move(history_path)), prompt_("starhop> ")
{
    active = this;
    rl_readline_name = "starhop-client";
    rl_attempted_completion_function = complete;
    // Signals are ours: readline would take them only while it reads a key.
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_prep_term_function = prep_terminal;
    rl_bind_key(3, discard_key);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH})
        catch_signal(sig);
    using_history();
    stifle_history(kHistoryLines);
    std::string why;
    if (!history_path_.empty() && !history_file_usable(history_path_, why)) {
        // Left as it is: no line of this run is written over what it holds.
        std::fprintf(stderr, "starhop-client: %s is not used for the history: %s\n",
                     history_path_.c_str(), why.c_str());
        history_path_.clear();
    }
    // readline follows a symbolic link to the history file as the link's text says, taken from
    // the folder the client was started in: a relative link (into a person's dotfiles) lost the
    // history whenever that was not the home folder. The file the link names is used instead.
    if (!history_path_.empty()) {
        if (char *real = realpath(history_path_.c_str(), nullptr)) {
            history_path_ = real;
            std::free(real);
        }
        read_history(history_path_.c_str());  // none yet is no error
    }
    rl_callback_handler_install(prompt_.c_str(), on_typed_line);
    installed_ = true;
}

ReadlineConsole::~ReadlineConsole()
{
    if (installed_) {
        rl_clear_visible_line();  // the prompt does not outlive the program
        std::fflush(stdout);
    }
    remove_handler();
    std::string why;
    if (!history_path_.empty() && history_file_usable(history_path_, why))
        write_history(history_path_.c_str());
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH})
        std::signal(sig, SIG_DFL);
    active = nullptr;
}

void ReadlineConsole::remove_handler()
{
    if (installed_)
        rl_callback_handler_remove();
    installed_ = false;
}

int ReadlineConsole::input_fd() const { return STDIN_FILENO; }

void ReadlineConsole::take_line(char *line)
{
    if (line == nullptr) {
        // Ctrl-D on an empty line (readline has moved off the prompt's line): no prompt any more.
        ended_ = true;
        remove_handler();
        return;
    }
    if (*line != '\0') {
        const HIST_ENTRY *last = history_length > 0 ? history_get(history_base + history_length - 1)
                                                    : nullptr;
        if (last == nullptr || std::strcmp(last->line, line) != 0)
            add_history(line);
    }
    lines_.push_back(line);
    std::free(line);
}

bool ReadlineConsole::read_input(std::vector<std::string> &lines)
{
    if (installed_)
        rl_callback_read_char();
    lines.insert(lines.end(), lines_.begin(), lines_.end());
    lines_.clear();
    return !ended_;
}

void ReadlineConsole::show(const std::string &text)
{
    if (text.empty())
        return;
    if (!installed_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    rl_clear_visible_line();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    rl_forced_update_display();
}

void ReadlineConsole::set_prompt(const std::string &prompt)
{
    if (prompt == prompt_)
        return;
    prompt_ = prompt;
    if (!installed_)
        return;
    rl_clear_visible_line();
    rl_set_prompt(prompt_.c_str());
    rl_forced_update_display();
}

bool ReadlineConsole::handle_signals()
{
    if (resized) {
        resized = 0;
        rl_resize_terminal();
    }
    if (interrupted && installed_) {
        // Ctrl-C while readline had not the terminal (between two lines).
        interrupted = 0;
        rl_free_line_state();
        rl_callback_sigcleanup();
        discard_line();
        rl_redisplay();
    }
    if (stop_asked) {
        stop_asked = 0;
        ended_ = true;
    }
    return !ended_;
}

}  // namespace terminal
