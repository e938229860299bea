// Line framing under both policies: lines split across reads, over-long lines cut as the
// server reads them or dropped whole as the terminal client does, and what is left at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/framer.h"

using protocol::Framer;
using protocol::LongLines;

namespace {

// The lines (as framed, newlines kept) that a stream gives when it arrives in pieces of
// chunk bytes, each piece's lines taken before the next piece; then the rest, marked.
std::vector<std::string> frame(LongLines policy, std::size_t max_bytes, const std::string &stream,
                               std::size_t chunk, int *dropped = nullptr)
{
    Framer framer(policy, max_bytes);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < stream.size(); i += chunk) {
        const std::string piece = stream.substr(i, chunk);
        framer.append(piece.data(), piece.size());
        std::string_view line;
        while (framer.next_raw(line))
            lines.emplace_back(line);
    }
    std::string rest;
    if (framer.rest(rest))
        lines.push_back("<rest>" + rest);
    if (dropped != nullptr)
        *dropped = framer.take_dropped();
    return lines;
}

}  // namespace

TEST(Framer, LinesComeOutTheSameWhateverTheReadBoundaries)
{
    const std::string q600 = std::string(600, 'q');
    const struct {
        const char *name;
        LongLines policy;
        std::size_t max_bytes;
        std::string stream;
        std::vector<std::string> lines;
        int dropped;
    } rows[] = {
        {"cut: short lines", LongLines::kCut, 511, "1010\n1020\n\nhalf",
         {"1010\n", "1020\n", "\n", "<rest>half"}, 0},
        // As readline() into a 512-byte buffer: 511 bytes, then the rest with its newline.
        {"cut: long line", LongLines::kCut, 511, q600 + "\nnext\n",
         {q600.substr(0, 511), q600.substr(511) + "\n", "next\n"}, 0},
        {"cut: 511 characters", LongLines::kCut, 511, std::string(511, 'w') + "\n",
         {std::string(511, 'w'), "\n"}, 0},
        {"cut: 510 and the newline", LongLines::kCut, 511, std::string(510, 'w') + "\nx",
         {std::string(510, 'w') + "\n", "<rest>x"}, 0},
        {"drop: short lines", LongLines::kDrop, 65, "0010002  1\n0060 11,3 10,4\n\n00501\npartial",
         {"0010002  1\n", "0060 11,3 10,4\n", "\n", "00501\n", "<rest>partial"}, 0},
        {"drop: exactly the limit is kept", LongLines::kDrop, 9, "12345678\n123456789\nok\n",
         {"12345678\n", "ok\n"}, 1},
        {"drop: long lines and an unfinished one", LongLines::kDrop, 9,
         "ab\n" + q600 + "\n" + q600 + "\nok\n123456789",
         {"ab\n", "ok\n"}, 3},
    };
    for (const auto &row : rows) {
        for (std::size_t chunk = 1; chunk <= row.stream.size(); ++chunk) {
            int dropped = -1;
            EXPECT_EQ(frame(row.policy, row.max_bytes, row.stream, chunk, &dropped), row.lines)
                << row.name << ", pieces of " << chunk;
            EXPECT_EQ(dropped, row.dropped) << row.name << ", pieces of " << chunk;
        }
    }
}

TEST(Framer, CutWaitsForTheNewlineOrTheLimit)
{
    Framer framer(LongLines::kCut, 511);
    const std::string part(510, 'p');
    framer.append(part.data(), part.size());
    EXPECT_FALSE(framer.has_line());
    EXPECT_EQ(framer.pending(), 510u);
    framer.append("pq", 2);  // the 511th byte completes a piece; the 512th waits
    ASSERT_TRUE(framer.has_line());
    std::string_view line;
    ASSERT_TRUE(framer.next_raw(line));
    EXPECT_EQ(line, part + "p");
    EXPECT_FALSE(framer.has_line());
    EXPECT_EQ(framer.pending(), 1u);
}

TEST(Framer, OverlongLineIsDroppedWholeAndTheNextOneSurvives)
{
    Framer framer(LongLines::kDrop, 9);
    const std::string stream = "12345678\n" + std::string(100000, 'z') + "\nok\n123456789";
    framer.append(stream.data(), stream.size());
    std::string line;
    ASSERT_TRUE(framer.next(line));
    EXPECT_EQ(line, "12345678");  // exactly the limit is kept
    ASSERT_TRUE(framer.next(line));
    EXPECT_EQ(line, "ok");
    EXPECT_FALSE(framer.next(line));
    EXPECT_EQ(framer.take_dropped(), 2);  // the long one, and the unfinished one past the limit
    EXPECT_FALSE(framer.rest(line));
    EXPECT_EQ(framer.take_dropped(), 0);
    EXPECT_LT(framer.pending(), 10u);  // a dropped line's bytes are not kept
}

TEST(Framer, RestWaitsUntilTheCompleteLinesAreTakenAndEmptiesTheFramer)
{
    Framer framer(LongLines::kDrop, 100);
    framer.append("a\nb", 3);
    std::string line;
    EXPECT_FALSE(framer.rest(line));  // "a" is still waiting
    ASSERT_TRUE(framer.next(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(framer.rest(line));
    EXPECT_EQ(line, "b");
    EXPECT_EQ(framer.pending(), 0u);
    EXPECT_FALSE(framer.rest(line));
    framer.append("c\n", 2);
    ASSERT_TRUE(framer.next(line));
    EXPECT_EQ(line, "c");
}

TEST(Framer, BytesCanBeTakenAcrossLinesAndFramingGoesOnAfterThem)
{
    for (LongLines policy : {LongLines::kCut, LongLines::kDrop}) {
        Framer framer(policy, 8);
        framer.append("ab\ncdef", 7);
        EXPECT_EQ(framer.take_bytes(4), "ab\nc");
        framer.append("g\n1234567\nxyz", 13);
        std::string_view line;
        ASSERT_TRUE(framer.next_raw(line));
        EXPECT_EQ(line, "defg\n");  // the rest of the line the bytes were taken from
        ASSERT_TRUE(framer.next_raw(line));
        EXPECT_EQ(line, "1234567\n");
        EXPECT_EQ(framer.take_bytes(100), "xyz");
        EXPECT_EQ(framer.pending(), 0u);
        framer.append("12345678\n", 9);  // a line over the limit after the bytes taken
        EXPECT_EQ(framer.next_raw(line), policy == LongLines::kCut);
        EXPECT_EQ(framer.take_dropped(), policy == LongLines::kDrop ? 1 : 0);
    }
}
