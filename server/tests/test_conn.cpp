// Connection buffers: input taken from a descriptor, its end and its failure; pending output is
// bounded. The framer's own cases are in protocol/tests/test_framer.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "server/conn.h"
#include "server/tables.h"
#include "server/outlet.h"
#include "server/tests/trace_recorder.h"

using namespace starhopd;

namespace {

// Feeds bytes through a non-blocking pipe in the pieces given and collects take() results.
std::vector<std::string> lines_of(const std::vector<std::string> &pieces, bool end)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Without this, the fill that finds the pipe empty would block for good, since this same
    // thread holds the write end.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    LineBuffer in;
    std::vector<std::string> got;
    char line[kLineSize];
    auto drain = [&] {
        int n;
        // A positive result is a length and 0 adds the "<end>" mark. A negative one adds nothing,
        // so a part line still waiting for its newline does not show in the results.
        while ((n = in.take(line, kLineSize)) > 0)
            got.emplace_back(line, static_cast<size_t>(n));
        if (n == 0)
            got.emplace_back("<end>");
    };
    for (const std::string &piece : pieces) {
        EXPECT_EQ(write(fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        while (in.fill(fds[0]) > 0)
            drain();
        drain();
    }
    if (end) {
        // The write end must close before this last fill, or the read would find an empty pipe
        // instead of its end.
        close(fds[1]);
        in.fill(fds[0]);
        drain();
    } else {
        close(fds[1]);
    }
    close(fds[0]);
    return got;
}

}  // namespace

TEST(LineBuffer, LongLineComesInPiecesOf511LikeReadline)
{
    // The line is 601 bytes: the first take gives 511, the second the other 89 letters and the
    // newline. The write boundary at 300 leaves no mark.
    const std::string line = std::string(600, 'q') + "\n";
    EXPECT_EQ(lines_of({line.substr(0, 300), line.substr(300)}, false),
              (std::vector<std::string>{line.substr(0, 511), line.substr(511)}));
    // Here the newline is byte 512, so it comes alone as a second piece.
    const std::string exact = std::string(511, 'w');
    EXPECT_EQ(lines_of({exact + "\n"}, false), (std::vector<std::string>{exact, "\n"}));
}

TEST(LineBuffer, EndOfInputGivesThePartThenTheEnd)
{
    EXPECT_EQ(lines_of({"ab"}, true), (std::vector<std::string>{"ab", "<end>"}));
    EXPECT_EQ(lines_of({}, true), (std::vector<std::string>{"<end>"}));
    EXPECT_EQ(lines_of({"x\n"}, true), (std::vector<std::string>{"x\n", "<end>"}));
}

TEST(LineBuffer, FailedReadGivesMinusOneAfterTheCompleteLines)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    LineBuffer in;
    EXPECT_EQ(in.fill(fds[1]), -1);  // a write end cannot be read from
    char line[kLineSize];
    // A failure gives -1, while an ordinary end gives the 0 that lines_of turns into "<end>".
    EXPECT_EQ(in.take(line, kLineSize), -1);
    close(fds[0]);
    close(fds[1]);
}

TEST(PendingOutput, ClientThatStopsReadingIsDoomedNotWaitedFor)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const int s = 5;
    open_conn(s, fds[0]);
    const std::string chunk(4000, 'z');
    int sent = 0;
    // Nobody reads fds[1], so the socket fills first and then the queue. The loop ends only
    // because send_bytes refuses once the bound is reached.
    while (send_bytes(s, chunk.data(), static_cast<int>(chunk.size())))
        ++sent;  // never blocks: what the socket does not take waits in the queue
    EXPECT_TRUE(slots[s].conn.doomed);
    EXPECT_GT(sent, 0);
    // Once doomed, the connection refuses even a single byte.
    EXPECT_FALSE(send_bytes(s, "x", 1));
    close_conn(s);
    close(fds[1]);
}

TEST(PendingOutput, QueuedBytesGoOutInOrderOnceTheClientReads)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const int s = 6;
    open_conn(s, fds[0]);
    std::string all;
    // The numbers make each piece recognisable, and the loop stops at the first one the socket
    // does not take whole.
    for (int i = 0; !has_pending_output(s); ++i) {
        const std::string piece = std::to_string(i) + ",";
        ASSERT_TRUE(send_bytes(s, piece.data(), static_cast<int>(piece.size())));
        all += piece;
    }
    // These are sent while older bytes wait, so they must queue behind them.
    for (int i = 0; i < 10; ++i) {
        const std::string piece = "more" + std::to_string(i);
        ASSERT_TRUE(send_bytes(s, piece.data(), static_cast<int>(piece.size())));
        all += piece;
    }
    std::string got;
    char buf[65536];
    while (got.size() < all.size()) {
        const ssize_t n = read(fds[1], buf, sizeof buf);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
        // Each read makes room that this flush refills. Without it the next read would block once
        // the socket was empty.
        flush_conn(s);
    }
    EXPECT_EQ(got, all);
    EXPECT_FALSE(slots[s].conn.doomed);
    close_conn(s);
    close(fds[1]);
}

TEST(PendingOutput, ReaderThatStaysALittleBehindHoldsNoMoreThanTheBound)
{
    // The reader takes a little less than is sent, round after round: what waits grows slowly
    // and never drains, while megabytes pass. Once, the bytes already sent stayed in the queue
    // until it drained, so it grew by all of them.
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const int small = 4096;
    // A small send buffer makes the backlog show in the connection's queue instead of staying in
    // the kernel.
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const int s = 8;
    open_conn(s, fds[0]);
    std::string sent, got;
    std::size_t most_held = 0;
    char buf[1000];
    for (int round = 0; round < 4000; ++round) {
        char chunk[1000];
        // Each round starts seven letters further on ('a', then 'h'), so a lost or swapped chunk
        // changes the text.
        for (std::size_t i = 0; i < sizeof chunk; ++i)
            chunk[i] = static_cast<char>('a' + (round * 7 + static_cast<int>(i)) % 26);
        ASSERT_TRUE(send_bytes(s, chunk, sizeof chunk)) << "round " << round;
        sent.append(chunk, sizeof chunk);
        // At most 997 of each 1000 bytes are read, so the backlog grows by at least 3 a round, to
        // 12000 or more after 4000 rounds.
        const ssize_t n = read(fds[1], buf, sizeof buf - 3);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
        flush_conn(s);
        // Capacity counts the memory really held, including room taken by bytes already sent,
        // which size could hide.
        most_held = std::max(most_held, slots[s].conn.out.capacity());
    }
    EXPECT_TRUE(has_pending_output(s)) << "the reader never fell behind";
    EXPECT_LE(most_held, kMaxPendingOutput);
    while (got.size() < sent.size()) {
        const ssize_t n = read(fds[1], buf, sizeof buf);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
        flush_conn(s);
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing both four-million-byte strings.
    EXPECT_TRUE(got == sent) << "bytes lost or out of order";
    EXPECT_FALSE(slots[s].conn.doomed);
    close_conn(s);
    close(fds[1]);
}

TEST(PendingOutput, WriteToAGonePeerFailsWithoutASignal)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Writing to a socket whose peer has closed raises SIGPIPE by default, which would end the
    // whole test program, so reaching the checks below is part of the proof.
    close(fds[1]);
    const int s = 7;
    open_conn(s, fds[0]);
    TraceRecorder recorder;
    EXPECT_EQ(send_reply(s, "0050", "1"), 0);
    // The attempt is traced before its outcome: code 0050, body 1 and the line's own newline, then
    // the error.
    EXPECT_EQ(recorder.take(), "write to client: 00501\n\nerror on write to client");
    EXPECT_TRUE(slots[s].conn.doomed);
    close_conn(s);
}
