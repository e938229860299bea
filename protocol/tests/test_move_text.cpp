// Move text: round trips, and texts that must be refused with a reason.
#include <gtest/gtest.h>

#include "protocol/move_text.h"

using protocol::encode_move;
using protocol::parse_move;

TEST(MoveText, EncodeThenParseGivesTheSamePath)
{
    // The paths include cells on the board's edges, row 0 and row 24, column 0 and column 16, and
    // one path of more than two cells.
    const rules::Path paths[] = {
        {{11, 3}, {10, 4}},
        {{0, 4}, {24, 4}},
        {{12, 0}, {12, 16}},
        {{12, 2}, {12, 4}, {10, 6}, {14, 10}},
    };
    for (const rules::Path &path : paths) {
        const std::string text = encode_move(path);
        rules::Path back;
        std::string error;
        ASSERT_TRUE(parse_move(text, back, error)) << text << ": " << error;
        EXPECT_EQ(back, path) << text;
    }
    // A round trip alone would pass with any format that both functions agree on, so the exact
    // text is pinned here too.
    EXPECT_EQ(encode_move({{11, 3}, {10, 4}}), "11,3 10,4");
}

TEST(MoveText, LongestPathRoundTripsAndOneMoreCellIsRefused)
{
    rules::Path path;
    // The remainders keep each cell on the board of 25 rows and 17 columns, so only the number of
    // cells can cause a refusal.
    for (int i = 0; i < rules::kMaxPathCells; ++i)
        path.push_back(rules::Cell{i % 25, i % 17});
    rules::Path back;
    std::string error;
    ASSERT_TRUE(parse_move(encode_move(path), back, error)) << error;
    EXPECT_EQ(back, path);
    // The added cell is itself valid. The path still holds the result of the successful parse, so
    // finding it empty afterwards shows that a refusal clears it.
    path.push_back(rules::Cell{1, 1});
    EXPECT_FALSE(parse_move(encode_move(path), back, error));
    EXPECT_TRUE(back.empty());
    EXPECT_NE(error.find("at most 29"), std::string::npos) << error;
}

TEST(MoveText, RelayedAndTypedSpacingReadsTheSame)
{
    // Extra blanks before, between and after cells are skipped, and so is a carriage return at the
    // end. A newline or a tab is not: both are refused in the next test.
    const char *texts[] = {"11,3 10,4", "  11,3   10,4  ", "11,3 10,4\r", "11,3 10,4 "};
    for (const char *text : texts) {
        rules::Path path;
        std::string error;
        ASSERT_TRUE(parse_move(text, path, error)) << "'" << text << "': " << error;
        EXPECT_EQ(path, (rules::Path{{11, 3}, {10, 4}})) << text;
    }
}

TEST(MoveText, MalformedTextsAreRefusedWithAReason)
{
    struct Row {
        const char *text;
        const char *reason;
    };
    // Shape is checked before range: "99,99" looks like a cell and is off the board, while "011,3"
    // has a three-digit row and is no cell at all. A lone cell is refused because a move needs
    // somewhere to go.
    const Row rows[] = {
        {"", "at least one hole"},
        {"11,3", "at least one hole"},
        {"11,3 10", "not a cell"},
        {"11;3 10,4", "not a cell"},
        {"11,3,1 10,4", "not a cell"},
        {"-1,3 10,4", "not a cell"},
        {"+1,3 10,4", "not a cell"},
        {"11, 3 10,4", "not a cell"},
        {"011,3 10,4", "not a cell"},
        {"25,3 10,4", "off the board"},
        {"11,17 10,4", "off the board"},
        {"99,99 10,4", "off the board"},
        {"11,3\t10,4", "not a cell"},
        {"e5f6", "not a cell"},
        {"11,3 10,4\n", "not a cell"},
        {"a,b c,d", "not a cell"},
    };
    for (const Row &row : rows) {
        // The path starts with a cell in it, so the emptiness check below can fail if a refusal
        // leaves old content behind.
        rules::Path path{{1, 1}};
        std::string error;
        EXPECT_FALSE(parse_move(row.text, path, error)) << "'" << row.text << "'";
        EXPECT_TRUE(path.empty()) << row.text;
        EXPECT_NE(error.find(row.reason), std::string::npos)
            << "'" << row.text << "' gave: " << error;
    }
}

TEST(MoveText, GarbageOfAnyLengthIsRefusedWithAShortMessage)
{
    std::string garbage(100000, 'x');
    garbage[5] = ',';
    // Since 7 and 256 share no factor, the steps put every byte value into the text, NUL and
    // control bytes included. The comma at index 5 is not overwritten.
    for (int i = 0; i < 100000; i += 7)
        garbage[i] = static_cast<char>(i % 256);
    rules::Path path;
    std::string error;
    EXPECT_FALSE(parse_move(garbage, path, error));
    EXPECT_LT(error.size(), 200u);
    // The message may be shown to a person, so it must not carry raw bytes over from the input.
    for (char c : error)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "unprintable byte in the message";
}
