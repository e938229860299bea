// The code table: one name and one text per code, and the strict reading of a received code.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "protocol/codes.h"

using namespace protocol;

TEST(CodeTable, EveryCodeHasOneTextThatSpellsItsNumber)
{
    std::set<int> codes;
    std::set<std::string> texts;
    for (const CodeEntry &entry : kCodes) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(entry.code));
        EXPECT_STREQ(entry.text, digits);
        EXPECT_STREQ(code_text(entry.code), entry.text);
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.text << " twice";
        EXPECT_TRUE(texts.insert(entry.text).second) << entry.text << " twice";
        // Replies start with 0; requests do not, and of them only 1500 reaches a client.
        EXPECT_EQ(entry.to_client, entry.code < 1000 || entry.code == kPassOn) << entry.text;
    }
    // Nine requests and nine replies, and the extension's five requests and 18 replies.
    EXPECT_EQ(codes.size(), 18u + 5u + 18u);
    EXPECT_STREQ(code_text(kNoCode), "");
    EXPECT_STREQ(code_text(static_cast<Code>(1234)), "");
}

TEST(CodeTable, AReceivedLineHasACodeOnlyWhenItsFirstFourCharactersSpellOne)
{
    for (const CodeEntry &entry : kCodes) {
        const std::string line = std::string(entry.text) + "text";
        EXPECT_EQ(reply_code(line), entry.to_client ? entry.code : kNoCode) << line;
        EXPECT_EQ(reply_code(entry.text), entry.to_client ? entry.code : kNoCode) << entry.text;
    }
    for (const char *line : {"", "0", "001", "0011", "0090", " 010", "+010", "10", "abcd",
                             "9999", "O010"})
        EXPECT_EQ(reply_code(line), kNoCode) << "'" << line << "'";
}
