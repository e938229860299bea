// starhop-client on a terminal (a pseudo-terminal of the test's own) against the test's own
// server end: editing keys, the history and its file, Tab, Ctrl-C, a server line that comes
// while a line is half typed, and the board's colours.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "protocol/requests.h"
#include "terminal/tests/client_program.h"
#include "testkit/line_client.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

namespace {

using client_test::ClientProgram;
using client_test::kWaitMs;

const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDelete = "\x1b[3~";
const std::string kBackspace = "\x7f";
const std::string kEnter = "\r";
const std::string kCtrlA = "\x01";
const std::string kCtrlC = "\x03";
const std::string kCtrlD = "\x04";
const std::string kCtrlE = "\x05";
const std::string kCtrlK = "\x0b";
const std::string kCtrlU = "\x15";
const std::string kCtrlW = "\x17";

class OnATerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(client_test::client_binary().empty()) << "STARHOP_CLIENT_BINARY must be set";
        ASSERT_TRUE(home_.ok());
        ASSERT_TRUE(listener_.listen());
    }

    // The client on a terminal of its own, its home the test's scratch folder; it is logged
    // in and, when seated, plays seat 1 of round 1 and has the turn. extra: more environment.
    void start(bool seated = true, const std::vector<std::string> &options = {},
               const std::vector<std::string> &extra = {})
    {
        testkit::Streams streams;
        streams.pseudo_terminal = true;
        streams.environment = {"HOME=" + home_.path(), "TERM=xterm", "NO_COLOR", "LC_ALL=C"};
        streams.environment.insert(streams.environment.end(), extra.begin(), extra.end());
        std::vector<std::string> args = {client_test::client_binary()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"127.0.0.1", std::to_string(listener_.port()), "ann"});
        client_.reset(new ClientProgram(args, streams));
        conn_.reset(new testkit::LineClient());
        ASSERT_TRUE(listener_.accept(*conn_, kWaitMs)) << "the client did not connect";
        std::string login;
        ASSERT_EQ(conn_->read_line(login, kWaitMs), testkit::LineClient::Got::line);
        ASSERT_EQ(login, protocol::login_line("ann", "127.0.0.1"));
        ASSERT_TRUE(conn_->send(seated ? "0010001  1\n0040  121\n00501\n" : "0010001  1\n"));
        client_test::answer_as_classic_server(*conn_);
        ASSERT_TRUE(client_->expect(seated ? "starhop [round 1, seat 1: your turn]> "
                                           : "starhop> "))
            << client_->transcript();
    }

    // The next line the client sends.
    std::string next_request()
    {
        std::string line;
        const testkit::LineClient::Got got = conn_->read_line(line, kWaitMs);
        return got == testkit::LineClient::Got::line ? line : "(nothing: " + client_->rest() + ")";
    }

    std::string said(const std::string &text)
    {
        return protocol::pass_on_line(protocol::chat_text("ann", text));
    }

    // Ends the client with Ctrl-D on an empty line: it must say bye and end with status 0.
    void end_with_ctrl_d()
    {
        client_->type_keys(kCtrlU + kCtrlD);
        EXPECT_TRUE(client_->expect("bye")) << client_->rest();
        EXPECT_EQ(client_->status(), 0) << client_->transcript();
    }

    testkit::ScratchDir home_;
    testkit::LineListener listener_;
    std::unique_ptr<ClientProgram> client_;
    std::unique_ptr<testkit::LineClient> conn_;
};

}  // namespace

TEST_F(OnATerminal, EditingKeysMakeTheLineThatIsSent)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char *name;
        std::string keys;
        std::string sent;
    } rows[] = {
        {"left arrow", "say helo" + kLeft + "l" + kEnter, said("hello")},
        {"home and end", "ay hell" + kHome + "s" + kEnd + "o" + kEnter, said("hello")},
        {"ctrl-a and ctrl-e", "ay hell" + kCtrlA + "s" + kCtrlE + "o" + kEnter, said("hello")},
        {"right arrow and delete",
         "say hxello" + kHome + kRight + kRight + kRight + kRight + kRight + kDelete + kEnter,
         said("hello")},
        {"backspace", "say helloo" + kBackspace + kEnter, said("hello")},
        {"ctrl-w and ctrl-k", "say hello world" + kCtrlW + kBackspace + " there" + kLeft + kLeft +
                                  kLeft + kLeft + kLeft + kLeft + kCtrlK + kEnter,
         said("hello")},
        {"ctrl-u", "say nothing" + kCtrlU + "say hello" + kEnter, said("hello")},
        {"tab completes a command", "wh\t" + kEnter, "1010"},
        {"ctrl-c throws the line away", "say junk" + kCtrlC + "say hello" + kEnter, said("hello")},
    };
    for (const auto &row : rows) {
        client_->type_keys(row.keys);
        EXPECT_EQ(next_request(), row.sent) << row.name;
        if (row.sent == "1010") {
            EXPECT_EQ(next_request(), "1020") << row.name;
            // Answered as the server would, so that no reply is due when the client ends.
            ASSERT_TRUE(conn_->send("0010001  1\n0020001  ready    ann@127.0.0.1\n"));
        }
    }
    end_with_ctrl_d();
}

// Lines typed come back with the up arrow, in this run and, from the history file in the
// home folder, in the next.
TEST_F(OnATerminal, HistoryIsKeptAndComesBackInTheNextRun)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    client_->type_keys("say one" + kEnter);
    EXPECT_EQ(next_request(), said("one"));
    client_->type_keys("say two" + kEnter);
    EXPECT_EQ(next_request(), said("two"));
    client_->type_keys(kUp + kUp + kEnter);
    EXPECT_EQ(next_request(), said("one"));
    client_->type_keys(kUp + kUp + kUp + kDown + kEnter);  // one two one: down to two
    EXPECT_EQ(next_request(), said("two"));
    end_with_ctrl_d();
    const std::string file = testkit::read_file(home_.file(".starhop_client_history"));
    EXPECT_NE(file.find("say one"), std::string::npos) << file;
    EXPECT_NE(file.find("say two"), std::string::npos) << file;

    start();
    ASSERT_FALSE(HasFatalFailure());
    client_->type_keys(kUp + kUp + kEnter);  // the last was two, the one before it one
    EXPECT_EQ(next_request(), said("one"));
    end_with_ctrl_d();
}

// A history file that readline would wait on (a named pipe), could not use (a folder) or
// would take whole into memory (over 4 MiB) is neither read nor written: the client starts,
// says so, plays, and leaves the file as it was. With a named pipe it waited in open() for
// ever before it even connected.
TEST_F(OnATerminal, AHistoryFileThatIsNoPlainFileIsLeftAlone)
{
    const std::string path = home_.file(".starhop_client_history");
    const std::string big(5 << 20, 'x');
    const struct {
        const char *name;
        void (*make)(const std::string &path, const std::string &big);
        bool (*intact)(const std::string &path, const std::string &big);
    } rows[] = {
        {"a named pipe",
         [](const std::string &p, const std::string &) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string &p, const std::string &) {
             struct stat st;
             return stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"a folder",
         [](const std::string &p, const std::string &) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
         [](const std::string &p, const std::string &) {
             struct stat st;
             return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
         }},
        {"a file over 4 MiB",
         [](const std::string &p, const std::string &text) { std::ofstream(p) << text; },
         [](const std::string &p, const std::string &text) {
             return testkit::read_file(p) == text;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.make(path, big);
        start();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NE(client_->transcript().find("is not used for the history"), std::string::npos)
            << client_->transcript();
        client_->type_keys("say one" + kEnter);
        EXPECT_EQ(next_request(), said("one"));
        end_with_ctrl_d();
        EXPECT_TRUE(row.intact(path, big));
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

// A history file kept as a relative symbolic link (into a folder of dotfiles) is read and
// written through the link, wherever the client is started (the test runs it from its own
// folder, not from the home): readline took the link's text from the folder it was started in
// and lost the history.
TEST_F(OnATerminal, AHistoryFileBehindARelativeLinkIsKept)
{
    ASSERT_EQ(mkdir(home_.file("dotfiles").c_str(), 0700), 0);
    std::ofstream(home_.file("dotfiles/history")) << "say earlier\n";
    ASSERT_EQ(symlink("dotfiles/history", home_.file(".starhop_client_history").c_str()), 0);
    start();
    ASSERT_FALSE(HasFatalFailure());
    client_->type_keys(kUp + kEnter);
    EXPECT_EQ(next_request(), said("earlier")) << "the history came through the link";
    client_->type_keys("say later" + kEnter);
    EXPECT_EQ(next_request(), said("later"));
    end_with_ctrl_d();
    struct stat st;
    ASSERT_EQ(lstat(home_.file(".starhop_client_history").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
    const std::string kept = testkit::read_file(home_.file("dotfiles/history"));
    EXPECT_NE(kept.find("say later"), std::string::npos) << kept;
}

// A line from the server while a line is half typed: it is shown above, the prompt and the
// half-typed line are drawn again under it, and the line goes on where it was.
TEST_F(OnATerminal, AServerLineMidTypingLeavesTheTypedTextIntact)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    client_->type_keys("say hel");
    ASSERT_TRUE(client_->expect("say hel")) << client_->transcript();
    ASSERT_TRUE(conn_->send("look up here\n"));
    ASSERT_TRUE(client_->expect("operator: look up here")) << client_->rest();
    ASSERT_TRUE(client_->expect("starhop [round 1, seat 1: your turn]> say hel"))
        << client_->rest();
    ASSERT_TRUE(conn_->send("0060nonsense\n"));
    ASSERT_TRUE(client_->expect("warning: move of seat 1 ignored")) << client_->rest();
    ASSERT_TRUE(client_->expect("say hel")) << client_->rest();
    client_->type_keys("lo" + kEnter);
    EXPECT_EQ(next_request(), said("hello"));

    // A relayed move and its board while typing: the prompt follows the turn.
    client_->type_keys("move 11,3 10,4" + kEnter);
    EXPECT_EQ(next_request(), "1050  111,3 10,4");
    EXPECT_EQ(next_request(), "1055  110");
    client_->type_keys("say wa");
    ASSERT_TRUE(conn_->send("00504\n006011,13 10,12\n\n00501\n"));
    ASSERT_TRUE(client_->expect("seat 4 moved 11,13 10,12")) << client_->rest();
    ASSERT_TRUE(client_->expect("starhop [round 1, seat 1: your turn]> say wa")) << client_->rest();
    client_->type_keys("it" + kEnter);
    EXPECT_EQ(next_request(), said("wait"));
    end_with_ctrl_d();
}

// On a terminal the board is in colour, unless NO_COLOR or --no-color says otherwise.
TEST_F(OnATerminal, TheBoardIsInColourUnlessTheUserSaysNo)
{
    const struct {
        const char *name;
        std::vector<std::string> options;
        std::vector<std::string> environment;
        bool colour;
    } rows[] = {
        {"a terminal", {}, {}, true},
        {"NO_COLOR", {}, {"NO_COLOR=1"}, false},
        {"an empty NO_COLOR", {}, {"NO_COLOR="}, true},
        {"--no-color", {"--no-color"}, {}, false},
    };
    for (const auto &row : rows) {
        start(false, row.options, row.environment);
        ASSERT_FALSE(HasFatalFailure()) << row.name;
        ASSERT_TRUE(conn_->send("0040  121\n"));
        ASSERT_TRUE(client_->expect("   0123456789012345678901234\r\n             111111111122222"))
            << row.name << ":\n" << client_->transcript();
        const std::string shown = client_->transcript();
        EXPECT_EQ(shown.find("\x1b[1;31m1\x1b[0m") != std::string::npos, row.colour)
            << row.name << ":\n" << shown;
        EXPECT_EQ(shown.find("\x1b[1;32m4\x1b[0m") != std::string::npos, row.colour)
            << row.name << ":\n" << shown;
        end_with_ctrl_d();
    }
}
