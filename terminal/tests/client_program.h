// The terminal client as the tests run it: a real starhop-client with its standard input on a
// pipe or on a pseudo-terminal of its own, both its output streams collected into a transcript
// that the test reads with a cursor. Shared by the network, hostile-server and terminal tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/board_view.h"
#include "testing/clock.h"
#include "testing/process.h"

namespace client_test {

constexpr int kWaitMs = 15000;  // shared, noisy machines: generous, and only paid on failure

// The program under test, as ctest names it.
inline std::string client_binary()
{
    const char *client = std::getenv("STARHOP_CLIENT_BINARY");
    return client != nullptr ? client : "";
}

class ClientProgram {
public:
    explicit ClientProgram(const std::vector<std::string> &args,
                           const testing::Streams &streams = testing::Streams())
    {
        started_ = process_.start(args, streams);
        EXPECT_TRUE(started_) << process_.error();
    }

    // A typed line, its newline added; on a pseudo-terminal type_keys() says "\r" instead.
    void type(const std::string &line)
    {
        ASSERT_TRUE(process_.write_input(line + "\n")) << "the client no longer reads its input";
    }
    void type_keys(const std::string &keys)
    {
        ASSERT_TRUE(process_.write_input(keys)) << "the client no longer reads its input";
    }

    void close_input() { process_.close_input(); }

    // Waits for text after the cursor and moves the cursor past it.
    bool expect(const std::string &text, int wait_ms = kWaitMs)
    {
        const testing::Deadline deadline(wait_ms);
        for (;;) {
            const std::size_t at = transcript_.find(text, cursor_);
            if (at != std::string::npos) {
                cursor_ = at + text.size();
                return true;
            }
            if (!read_more(deadline))
                return false;
        }
    }

    // Waits for the first of texts to come after the cursor and moves the cursor past it; its
    // index, -1 when none came.
    int expect_one_of(const std::vector<std::string> &texts, int wait_ms = kWaitMs)
    {
        const testing::Deadline deadline(wait_ms);
        for (;;) {
            std::size_t first = std::string::npos;
            int which = -1;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const std::size_t at = transcript_.find(texts[i], cursor_);
                if (at < first) {
                    first = at;
                    which = static_cast<int>(i);
                }
            }
            if (which >= 0) {
                cursor_ = first + texts[static_cast<std::size_t>(which)].size();
                return which;
            }
            if (!read_more(deadline))
                return -1;
        }
    }

    // The board printed after the line that holds marker: its lines.
    std::string board_after(const std::string &marker)
    {
        if (!expect(marker))
            return "no '" + marker + "' in:\n" + transcript_;
        const testing::Deadline deadline(kWaitMs);
        for (;;) {
            std::size_t end = transcript_.find('\n', cursor_);
            const std::size_t start = end;
            int lines = 0;
            while (end != std::string::npos && lines < terminal::kPictureLines) {
                end = transcript_.find('\n', end + 1);
                ++lines;
            }
            if (end != std::string::npos) {
                cursor_ = end + 1;
                return transcript_.substr(start + 1, end - start);
            }
            if (!read_more(deadline))
                return "no board after '" + marker + "' in:\n" + transcript_;
        }
    }

    // Everything shown from the cursor up to and including marker.
    std::string until(const std::string &marker)
    {
        const std::size_t from = cursor_;
        if (!expect(marker))
            return "no '" + marker + "' in:\n" + transcript_;
        return transcript_.substr(from, cursor_ - from);
    }

    // The exit status, or -1 when the process has not ended within the wait. What it still
    // shows is read meanwhile, so that a full pipe cannot hold it up.
    int status(int wait_ms = kWaitMs)
    {
        const testing::Deadline deadline(wait_ms);
        while (!process_.wait(0)) {
            if (deadline.passed())
                return -1;
            if (!read_more(testing::Deadline(50)))
                testing::sleep_ms(2);
        }
        while (read_more(testing::Deadline(0))) {
        }
        return process_.exit_status();
    }

    const std::string &transcript() const { return transcript_; }
    std::string rest() const { return transcript_.substr(cursor_); }
    testing::Process &process() { return process_; }

private:
    bool read_more(const testing::Deadline &deadline)
    {
        if (!started_ || process_.output_ended())
            return false;
        return process_.read_output(transcript_, deadline.left_ms());
    }

    testing::Process process_;
    bool started_ = false;
    std::string transcript_;
    std::size_t cursor_ = 0;
};

}  // namespace client_test
