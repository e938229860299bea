// The bounded output ring: bytes come out in the order they went in whatever the write sizes,
// the bound refuses whole appends, and a reader that never catches up costs at most the bound.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocol/outbox.h"

using protocol::Outbox;

namespace {

// Writes up to n bytes of the front, as a descriptor that takes n would.
std::string write_out(Outbox &box, std::size_t n)
{
    std::string written;
    while (written.size() < n && !box.empty()) {
        const std::string_view front = box.front();
        const std::size_t take = std::min(front.size(), n - written.size());
        written.append(front.substr(0, take));
        box.consume(take);
    }
    return written;
}

}  // namespace

TEST(Outbox, BytesComeOutInOrderWhateverTheWriteSizes)
{
    std::mt19937 random(7);
    Outbox box(3000);
    std::string expected;  // what went in and has not come out, in order
    std::string got;
    std::string sent;
    for (int step = 0; step < 20000; ++step) {
        std::string bytes(random() % 700, '\0');
        for (char &c : bytes)
            c = static_cast<char>('a' + random() % 26);
        const bool fits = box.pending() + bytes.size() <= box.bound();
        ASSERT_EQ(box.append(bytes), fits) << "step " << step;
        if (fits)
            sent += bytes;
        got += write_out(box, random() % 900);
        ASSERT_LE(box.capacity(), box.bound()) << "step " << step;
        ASSERT_EQ(box.pending(), sent.size() - got.size()) << "step " << step;
    }
    got += write_out(box, sent.size());
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(box.empty());
}

TEST(Outbox, TheBoundRefusesWholeAppendsAndCountsOnlyWhatWaits)
{
    Outbox box(10);
    EXPECT_TRUE(box.append("0123456"));
    EXPECT_FALSE(box.append("789ab"));  // 12 would wait: nothing of it is taken
    EXPECT_EQ(box.pending(), 7u);
    EXPECT_TRUE(box.append("789"));
    EXPECT_FALSE(box.append("x"));
    EXPECT_EQ(write_out(box, 4), "0123");
    EXPECT_TRUE(box.append("abcd"));  // written bytes no longer count
    EXPECT_EQ(write_out(box, 100), "456789abcd");
    EXPECT_TRUE(box.append(""));
    EXPECT_TRUE(box.empty());
}

// A reader that takes a little less than comes, and so is never drained, keeps the memory of
// its queue within the bound: the bytes already written are not kept until it catches up.
TEST(Outbox, AReaderAlwaysBehindCostsNoMoreThanTheBound)
{
    const std::size_t bound = 64 * 1024;
    Outbox box(bound);
    const std::string line(100, 'l');
    std::size_t written = 0;
    for (int i = 0; i < 100000 && box.append(line); ++i) {
        written += write_out(box, 99).size();
        ASSERT_LE(box.capacity(), bound);
    }
    EXPECT_GT(written, 10 * bound);  // it got far beyond one bound's worth before filling up
    EXPECT_FALSE(box.append(std::string(box.bound() - box.pending() + 1, 'x')));
}
