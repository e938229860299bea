// Line framing: lines split across reads, over-long lines dropped whole, and what is left.
#include <gtest/gtest.h>

#include "terminal/line_buffer.h"

TEST(LineBuffer, LinesArriveWhateverTheReadBoundaries)
{
    const std::string stream = "0010002  1\n0060 11,3 10,4\n\n00501\npartial";
    for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        LineBuffer buffer(64);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            const std::string piece = stream.substr(i, chunk);
            buffer.append(piece.data(), piece.size());
            std::string line;
            while (buffer.next(line))
                lines.push_back(line);
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"0010002  1", "0060 11,3 10,4", "", "00501"}))
            << "chunk " << chunk;
        std::string rest;
        EXPECT_TRUE(buffer.rest(rest));
        EXPECT_EQ(rest, "partial");
    }
}

TEST(LineBuffer, OverlongLineIsDroppedWholeAndTheNextOneSurvives)
{
    LineBuffer buffer(8);
    const std::string stream = "12345678\n" + std::string(100000, 'z') + "\nok\n123456789";
    buffer.append(stream.data(), stream.size());
    std::string line;
    ASSERT_TRUE(buffer.next(line));
    EXPECT_EQ(line, "12345678");  // exactly the limit is kept
    ASSERT_TRUE(buffer.next(line));
    EXPECT_EQ(line, "ok");
    EXPECT_FALSE(buffer.next(line));
    EXPECT_EQ(buffer.take_dropped(), 2);  // the long one, and the unfinished one past the limit
    EXPECT_FALSE(buffer.rest(line));
    EXPECT_EQ(buffer.take_dropped(), 0);
}
