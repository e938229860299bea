// readline, writen, signal_code, write_to_client, the error text and the host look-up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "server/tests/drain.h"
#include "server/lineio.h"
#include "testkit/process.h"
#include "server/tests/trace_recorder.h"

using namespace starhopd;

namespace {

// A pipe whose read end holds exactly the given bytes, then end of input.
int pipe_with(const std::string &bytes)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // The bytes are written before anybody reads, so they must fit in the pipe's buffer or this
    // write would block; the longest input here is 601 bytes.
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With the write end closed, a reader that has used up the bytes meets end of input; left
    // open, it would wait for more without end. The caller closes the returned read end.
    close(fds[1]);
    return fds[0];
}

}  // namespace

TEST(Readline, LineKeepsItsNewlineAndIsTerminated)
{
    const int fd = pipe_with("ab\nrest");
    char buf[kLineSize];
    // The filling makes a missing terminating null show: the string comparison below would run on
    // into the x's.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(readline(fd, buf, kLineSize), 3);
    EXPECT_STREQ(buf, "ab\n");
    // The byte after the newline was not consumed: the next call sees it.
    EXPECT_EQ(readline(fd, buf, kLineSize), 4);
    EXPECT_STREQ(buf, "rest");
    // Only now, with the unfinished last line already handed over, does the result become 0.
    EXPECT_EQ(readline(fd, buf, kLineSize), 0);
    close(fd);
}

// A last line without a newline still counts as data: the result is its length, and the missing
// newline is the only sign that the input ended there.
TEST(Readline, EndOfInputAfterPartLineGivesThePart)
{
    const int fd = pipe_with("ab");
    char buf[kLineSize];
    EXPECT_EQ(readline(fd, buf, kLineSize), 2);
    EXPECT_STREQ(buf, "ab");
    close(fd);
}

// On 0 not even a terminating null is stored, so a caller that looks at the buffer after end of
// input sees its old contents.
TEST(Readline, ImmediateEndOfInputLeavesBufferUntouched)
{
    const int fd = pipe_with("");
    char buf[8] = "keep";
    EXPECT_EQ(readline(fd, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "keep");
    close(fd);
}

// One byte of the buffer is kept for the terminating null. The 601 bytes here come as 511 without
// a newline and then 90, the last 89 q's and the newline, so one call is not always one whole
// line.
TEST(Readline, LongLineComesInPiecesOf511)
{
    const std::string line = std::string(600, 'q') + "\n";
    const int fd = pipe_with(line);
    char buf[kLineSize];
    EXPECT_EQ(readline(fd, buf, kLineSize), 511);
    EXPECT_EQ(std::string(buf), line.substr(0, 511));
    EXPECT_EQ(readline(fd, buf, kLineSize), 90);
    EXPECT_EQ(std::string(buf), line.substr(511));
    close(fd);
}

TEST(Readline, FailingReadGivesMinusOne)
{
    char buf[kLineSize];
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A write end cannot be read from: read() fails with EBADF.
    EXPECT_EQ(readline(fds[1], buf, kLineSize), -1);
    close(fds[0]);
    close(fds[1]);
}

TEST(Writen, CountOfZeroWritesNothing)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(writen(fds[1], "abc", 0), 0);
    // A negative count is taken like zero: the result is 0, not an error.
    EXPECT_EQ(writen(fds[1], "abc", -3), 0);
    EXPECT_EQ(writen(fds[1], "xyz", 3), 3);
    close(fds[1]);
    // Had either call before written something, it would stand in front of xyz here.
    EXPECT_EQ(drain(fds[0]), "xyz");
    close(fds[0]);
}

TEST(Writen, FailedWriteGivesItsResult)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(writen(fds[0], "abc", 3), -1);  // a read end cannot be written to
    close(fds[0]);
    close(fds[1]);
}

// At most four characters count, so 10501 gives 1050. A leading blank or sign uses up one of the
// four, and reading stops at the first character that is no digit, so "12 3" gives 12. Text
// without a number gives 0, which cannot be told from a code of 0.
TEST(SignalCode, ReadsTheFirstFourCharactersAsTheCLibraryDoes)
{
    const struct {
        const char *line;
        int code;
    } rows[] = {
        {"0010", 10},        {"1050  3e5f6\n", 1050}, {"1500hello", 1500}, {"12 3", 12},
        {"abcd", 0},         {"", 0},                 {"7", 7},            {"15\n", 15},
        {" 101", 101},       {"-123", -123},          {"+9xx", 9},         {"10501", 1050},
    };
    for (const auto &row : rows)
        EXPECT_EQ(signal_code(row.line), row.code) << "line \"" << row.line << "\"";
}

TEST(WriteToClient, EmptyTextSendsCodeAndNewlineOnly)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    TraceRecorder recorder;
    EXPECT_EQ(write_to_client(fds[0], "0070", ""), 1);
    // The trace holds the reply with its own newline and then one more; the client gets just the
    // first.
    EXPECT_EQ(recorder.take(), "write to client: 0070\n\n");
    close(fds[0]);
    EXPECT_EQ(drain(fds[1]), "0070\n");
    close(fds[1]);
}

// The read end of a pipe refuses the write. The reply is traced before the attempt, so it appears
// although nothing was sent, and the result is 0 rather than the -1 of writen.
TEST(WriteToClient, FailedWriteIsReportedAndGivesZero)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TraceRecorder recorder;
    EXPECT_EQ(write_to_client(fds[0], "0050", "1"), 0);
    EXPECT_EQ(recorder.take(),
              "write to client: 00501\n\nerror on write to client");
    close(fds[0]);
    close(fds[1]);
}

// The limit covers code, text and newline together: 4 + 506 + 1 = 511, which leaves the last byte
// of the line for the null. Of the 700 t's 194 are dropped, but the newline keeps its place, so
// the reader still finds the end of the reply.
TEST(ComposeReply, OverlongTextIsCutAndStillEndsInItsNewline)
{
    char line[kLineSize];
    const std::string text(700, 't');
    EXPECT_EQ(compose_reply(line, "0060", text.c_str()), 511);
    EXPECT_EQ(std::strlen(line), 511u);
    EXPECT_EQ(line[510], '\n');
    EXPECT_EQ(compose_reply(line, "0050", "4"), 6);
    EXPECT_STREQ(line, "00504\n");
}

TEST(SysErrStr, KeepsToItsThreeCases)
{
    errno = 0;
    EXPECT_STREQ(sys_err_str(), "");
    errno = EINTR;
    EXPECT_EQ(std::string(sys_err_str()), "(" + std::string(std::strerror(EINTR)) + ")");
    // The count itself is the first number past the known errors, so this row tests the upper edge
    // and the -5 below the lower one.
    errno = sys_err_count();
    EXPECT_EQ(std::string(sys_err_str()), "(errno = " + std::to_string(sys_err_count()) + ")");
    errno = -5;
    EXPECT_STREQ(sys_err_str(), "(errno = -5)");
}

// err_sys ends its process, so it runs in a forked child whose exit status and error output are
// looked at here. errno is set inside the child, right before the call that reads it.
TEST(ErrorReports, ErrSysWritesMessageBlankTextAndExitsWithOne)
{
    const testkit::Forked got = testkit::run_forked([] {
        errno = EINTR;
        err_sys("select error");
    });
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "select error (" + std::string(std::strerror(EINTR)) + ")\n");
}

TEST(ErrorReports, ErrDumpAbortsAfterTheSameReport)
{
    const testkit::Forked got = testkit::run_forked([] {
        errno = 0;
        err_dump("server: bind %d", 7);
    });
    // Death by a signal is given as 128 plus its number, which sets an abort apart from the plain
    // exit with 1.
    EXPECT_EQ(got.status, 128 + SIGABRT);
    EXPECT_EQ(got.err, "server: bind 7 \n");  // errno 0: the text is empty, the blank stays
}

namespace {

// A resolver that knows one name (starhop-host, 10.1.2.3) and one reverse entry (10.1.2.3), and
// counts what it is asked.
int forward_asked = 0;
int reverse_asked = 0;

// The address is stored only for the known name; on failure out is not touched.
bool fake_address_of(const char *name, in_addr *out)
{
    ++forward_asked;
    if (std::strcmp(name, "starhop-host") != 0)
        return false;
    inet_pton(AF_INET, "10.1.2.3", out);
    return true;
}

bool fake_knows_address(const in_addr &address)
{
    ++reverse_asked;
    in_addr known{};
    inet_pton(AF_INET, "10.1.2.3", &known);
    // Both sides are in network byte order, so they compare without conversion.
    return address.s_addr == known.s_addr;
}

}  // namespace

TEST(HostLookup, NamesAskForwardDottedAddressesAskBackAndFailuresAreTraced)
{
    const Resolver fake = {fake_address_of, fake_knows_address};
    struct Case {
        const char *name;
        int found;
        const char *out;      // what out holds afterwards
        int forward, reverse;  // questions asked
    } const cases[] = {
        {"starhop-host", 1, "10.1.2.3", 1, 0},
        {"10.1.2.3", 1, "10.1.2.3", 0, 1},
        {"10.9.9.9", 0, "unchanged", 0, 1},   // a dotted address nobody has a name for
        {"elsewhere", 0, "unchanged", 1, 0},
        {"10.1.2", 0, "unchanged", 1, 0},     // not a dotted quad: taken as a name
    };
    for (const Case &c : cases) {
        char out[32] = "unchanged";
        // The counters are shared by all cases and start again at zero, so each case sees its own
        // questions only.
        forward_asked = reverse_asked = 0;
        TraceRecorder recorder;
        EXPECT_EQ(hostname_to_ip_addr(c.name, out, fake), c.found) << c.name;
        const std::string trace = recorder.take();
        EXPECT_EQ(trace, c.found ? "" : "host information for " + std::string(c.name) + " not found\n")
            << c.name;
        EXPECT_STREQ(out, c.out) << c.name;
        EXPECT_EQ(forward_asked, c.forward) << c.name;
        EXPECT_EQ(reverse_asked, c.reverse) << c.name;
    }
}

// The system resolver itself, with a question it cannot answer on any machine.
TEST(HostLookup, UnknownHostIsReportedAndLeavesOutAlone)
{
    char out[32] = "unchanged";
    TraceRecorder recorder;
    // A name that is not a valid host name fails in the resolver without asking the network.
    EXPECT_EQ(hostname_to_ip_addr("no such host!", out), 0);
    EXPECT_EQ(recorder.take(),
              "host information for no such host! not found\n");
    EXPECT_STREQ(out, "unchanged");
}
