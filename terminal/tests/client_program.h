// The terminal client as the tests run it: a real starhop-client with its standard input on a
// pipe or on a pseudo-terminal of its own, both its output streams collected into a transcript
// that the test reads with a cursor (testkit/transcript.h). Shared by the network,
// hostile-server and terminal tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/extension.h"
#include "protocol/requests.h"
#include "terminal/board_view.h"
#include "testkit/line_client.h"
#include "testkit/process.h"
#include "testkit/transcript.h"

namespace client_test {

constexpr int kWaitMs = 15000;  // shared, noisy machines: generous, and only paid on failure

// The program under test, as ctest names it.
inline std::string client_binary()
{
    const char *client = std::getenv("STARHOP_CLIENT_BINARY");
    return client != nullptr ? client : "";
}

// After its welcome the client asks for the protocol's extension and sends a 1010 whose
// answer tells a classic server: the test's server end answers it as a classic server does
// (the 0010 alone), as slot `slot` of `users`.
inline void answer_as_classic_server(testkit::LineClient &conn, int users = 1, int slot = 1)
{
    std::string line;
    ASSERT_EQ(conn.read_line(line, kWaitMs), testkit::LineClient::Got::line);
    ASSERT_EQ(line, protocol::opt_in_line());
    ASSERT_EQ(conn.read_line(line, kWaitMs), testkit::LineClient::Got::line);
    ASSERT_EQ(line, protocol::user_count_line());
    char answer[16];
    std::snprintf(answer, sizeof answer, "0010%03d%3d\n", users, slot);
    ASSERT_TRUE(conn.send(answer));
}

class ClientProgram {
public:
    explicit ClientProgram(const std::vector<std::string> &args,
                           const testkit::Streams &streams = testkit::Streams())
    {
        EXPECT_TRUE(shown_.start(args, streams)) << shown_.process().error();
    }

    // A typed line, its newline added; on a pseudo-terminal type_keys() says "\r" instead.
    void type(const std::string &line)
    {
        ASSERT_TRUE(shown_.write(line + "\n")) << "the client no longer reads its input";
    }
    void type_keys(const std::string &keys)
    {
        ASSERT_TRUE(shown_.write(keys)) << "the client no longer reads its input";
    }

    void close_input() { shown_.close_input(); }

    // Waits for text after the cursor and moves the cursor past it.
    bool expect(const std::string &text, int wait_ms = kWaitMs)
    {
        return shown_.expect(text, wait_ms);
    }

    // Waits for the first of texts to come after the cursor and moves the cursor past it; its
    // index, -1 when none came.
    int expect_one_of(const std::vector<std::string> &texts, int wait_ms = kWaitMs)
    {
        return shown_.expect_one_of(texts, wait_ms);
    }

    // The board printed after the line that holds marker: its lines.
    std::string board_after(const std::string &marker)
    {
        return shown_.lines_after(marker, terminal::kPictureLines, kWaitMs);
    }

    // Everything shown from the cursor up to and including marker.
    std::string until(const std::string &marker) { return shown_.until(marker, kWaitMs); }

    // The exit status, or -1 when the process has not ended within the wait.
    int status(int wait_ms = kWaitMs) { return shown_.status(wait_ms); }

    const std::string &transcript() const { return shown_.text(); }
    std::string rest() const { return shown_.rest(); }
    testkit::Process &process() { return shown_.process(); }

private:
    testkit::Transcript shown_;
};

}  // namespace client_test
