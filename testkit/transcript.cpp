// A program's transcript read with a cursor (see transcript.h).
#include "testkit/transcript.h"

namespace testkit {

// read_more() reads nothing until started_ is true, so after a failed start the waits end at once
// instead of running to their deadlines.
bool Transcript::start(const std::vector<std::string> &args, const Streams &streams)
{
    started_ = process_.start(args, streams);
    return started_;
}

// The text collected so far is searched before anything is read, so output that came earlier is
// found even with a wait of 0. On failure the cursor stays where it was.
bool Transcript::expect(const std::string &text, int wait_ms)
{
    const Deadline deadline(wait_ms);
    for (;;) {
        // Each round searches from the cursor again, not from the newly read bytes, so a text
        // split between two reads is still found.
        const std::size_t at = transcript_.find(text, cursor_);
        if (at != std::string::npos) {
            cursor_ = at + text.size();
            return true;
        }
        if (!read_more(deadline))
            return false;
    }
}

int Transcript::expect_one_of(const std::vector<std::string> &texts, int wait_ms)
{
    const Deadline deadline(wait_ms);
    for (;;) {
        std::size_t first = std::string::npos;
        int which = -1;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::size_t at = transcript_.find(texts[i], cursor_);
            // npos is the largest value, so a missing text never wins, and of two texts at the
            // same place the one listed first does. With "b" and "a" sought in "xab", "a" at 1
            // beats "b" at 2.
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

std::string Transcript::until(const std::string &marker, int wait_ms)
{
    const std::size_t from = cursor_;
    if (!expect(marker, wait_ms))
        return "no '" + marker + "' in:\n" + transcript_;
    return transcript_.substr(from, cursor_ - from);
}

std::string Transcript::lines_after(const std::string &marker, int lines, int wait_ms)
{
    if (!expect(marker, wait_ms))
        return "no '" + marker + "' in:\n" + transcript_;
    // A fresh deadline: the marker and the lines after it may each take up to wait_ms.
    const Deadline deadline(wait_ms);
    for (;;) {
        std::size_t end = transcript_.find('\n', cursor_);
        // The newline that ends the marker's own line; the wanted lines begin just behind it. With
        // that newline at 3 and the next ones at 5 and 7, two lines are the 4 characters from 4 to
        // 7, and the cursor goes to 8.
        const std::size_t start = end;
        int n = 0;
        while (end != std::string::npos && n < lines) {
            end = transcript_.find('\n', end + 1);
            ++n;
        }
        if (end != std::string::npos) {
            cursor_ = end + 1;
            return transcript_.substr(start + 1, end - start);
        }
        if (!read_more(deadline))
            return "no " + std::to_string(lines) + " lines after '" + marker + "' in:\n" +
                   transcript_;
    }
}

int Transcript::status(int wait_ms)
{
    const Deadline deadline(wait_ms);
    while (!process_.wait(0)) {
        if (deadline.passed())
            return -1;
        // Short slices let the loop notice the process's end soon. Once the output has ended
        // read_more() returns at once, and the sleep keeps the loop from spinning.
        if (!read_more(Deadline(50)))
            sleep_ms(2);
    }
    // Takes in what the process wrote just before it ended, so that text() has it too.
    while (read_more(Deadline(0))) {
    }
    return process_.exit_status();
}

bool Transcript::read_more(const Deadline &deadline)
{
    if (!started_ || process_.output_ended())
        return false;
    return process_.read_output(transcript_, deadline.left_ms());
}

}  // namespace testkit
