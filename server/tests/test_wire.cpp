// Login line, request fields and every reply text, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server/wire.h"

namespace {

// The newline at the end of a request counts towards the length, as it does for a line read from a
// client.
int len(const char *s) { return static_cast<int>(std::strlen(s)); }

std::string text_of(int (*format)(char *), int expected_length = -1)
{
    // With the default of -1 the length is not checked, so 0 remains usable as an expected length.
    // The result is returned as a string, since the buffer ends with the call.
    char out[kLineSize];
    const int n = format(out);
    if (expected_length >= 0) {
        EXPECT_EQ(n, expected_length);
    }
    return out;
}

}  // namespace

TEST(FieldDecimal, ReadsLikeTheCLibraryWithinTheField)
{
    // Leading blanks and a sign are accepted, reading stops at the first other character, and a
    // field without digits gives 0. So "1x2" reads as 1, and a caller cannot tell a missing number
    // from a real 0.
    const struct {
        const char *line;
        int pos, width, value;
    } rows[] = {
        {"1040  1", 4, 3, 1},    {"1040 12", 4, 3, 12},   {"1040123", 4, 3, 123},
        {"1040 -1", 4, 3, -1},   {"1040 +7", 4, 3, 7},    {"1040abc", 4, 3, 0},
        {"10401x2", 4, 3, 1},    {"1040", 4, 3, 0},       {"1040 5", 4, 3, 5},
        {"10401234", 4, 3, 123},  // the field ends after three characters
        {"1040\n", 4, 3, 0},     {"1030 ", 4, 1, 0},      {"10300", 4, 1, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(field_decimal(row.line, len(row.line), row.pos, row.width), row.value)
            << "line \"" << row.line << "\" at " << row.pos;
}

TEST(FieldDecimal, NeverReadsPastTheLengthGiven)
{
    const char line[] = "1060  7";
    // The 7 is really there in memory, two places beyond the length given, so a reader that
    // ignored the length would return 7 here.
    EXPECT_EQ(field_decimal(line, 5, 4, 3), 0);  // only the blank at 4 is the line's
    EXPECT_EQ(field_decimal(line, 7, 4, 3), 7);
    // A position before the line gives 0 and nothing is read.
    EXPECT_EQ(field_decimal(line, 7, -2, 3), 0);
}

TEST(LoginLine, TakesNameAndHostByTheirLengths)
{
    LoginLine login;
    const char line[] = "03ann09127.0.0.1trailing\n";
    parse_login(line, len(line), &login);
    // The digits are kept as text beside their value, so the leading zero is not lost. What
    // follows the nine characters of the host is ignored.
    EXPECT_STREQ(login.name_length_text, "03");
    EXPECT_EQ(login.name_length, 3);
    EXPECT_STREQ(login.name, "ann");
    EXPECT_EQ(login.host_length, 9);
    EXPECT_STREQ(login.host, "127.0.0.1");
}

TEST(LoginLine, MalformedLinesStayInsideTheirFields)
{
    // A field's place follows from the length as stated, not as stored: in the row with 25 letters
    // the name is cut to 19, yet the host "hh" is still found after the full 25. A blank in place
    // of a leading zero is accepted too.
    const struct {
        const char *line;
        const char *name;
        const char *host;
    } rows[] = {
        {"05bob\n", "bob", ""},                        // shorter than its name length says
        {"03ann20short\n", "ann", "short"},            // shorter than its host length says
        {"xxann05host1\n", "", ""},                    // no digits: empty name, host field "an"
        {"-1abc\n", "", ""},                           // negative length reads as empty
        {"\n", "", ""},
        {"", "", ""},
        {"25abcdefghijklmnopqrstuvwxy02hh\n", "abcdefghijklmnopqrs", "hh"},  // name cut to 19
        {"01a35123456789012345678901234567890123456\n", "a",
         "12345678901234567890123456789"},             // host cut to 29
        {" 2ab 3xyz", "ab", "xyz"},
    };
    for (const auto &row : rows) {
        LoginLine login;
        parse_login(row.line, len(row.line), &login);
        EXPECT_STREQ(login.name, row.name) << "line \"" << row.line << "\"";
        EXPECT_STREQ(login.host, row.host) << "line \"" << row.line << "\"";
    }
}

TEST(RequestFields, EveryFixedWidthFieldAtItsPosition)
{
    const char create[] = "10302  2  5\n";
    // The count is the single digit in column 4, and the slots follow in fields of three from
    // column 5, so slot k starts at 5 + 3k. For k = 2 that is column 11, which holds just the
    // newline.
    EXPECT_EQ(request_player_count(create, len(create)), 2);
    EXPECT_EQ(request_listed_slot(create, len(create), 0), 2);
    EXPECT_EQ(request_listed_slot(create, len(create), 1), 5);
    EXPECT_EQ(request_listed_slot(create, len(create), 2), 0);  // past the line

    const char six[] = "10306  1  2  3  4  5 99\n";
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(request_listed_slot(six, len(six), k), k + 1);
    // The last field starts at column 20, and a slot of two digits fills it without moving the
    // others.
    EXPECT_EQ(request_listed_slot(six, len(six), 5), 99);

    const char answer[] = "1040  1   1\n";
    EXPECT_EQ(request_round(answer, len(answer)), 1);
    EXPECT_TRUE(request_accepts(answer, len(answer)));
    // Nothing but a 1 in column 10 accepts: a 0, a letter, the newline and a line that ends too
    // early all count as declining.
    for (const char *declines : {"1040  1   0\n", "1040  1   y\n", "1040  1   \n", "1040  1"})
        EXPECT_FALSE(request_accepts(declines, len(declines))) << declines;

    // The columns are read as round " 12", seat 4 and result 1. In the next line the seat is a
    // letter and the result column holds the newline, so both give 0.
    const char result[] = "1055 1241\n";
    EXPECT_EQ(request_round(result, len(result)), 12);
    EXPECT_EQ(request_seat(result, len(result)), 4);
    EXPECT_EQ(request_result(result, len(result)), 1);
    const char odd[] = "1055  1x\n";
    EXPECT_EQ(request_seat(odd, len(odd)), 0);
    EXPECT_EQ(request_result(odd, len(odd)), 0);

    const char leave[] = "10804\n";
    EXPECT_EQ(request_leave_seat(leave, len(leave)), 4);
}

TEST(RequestFields, MoveTextRunsFromSevenToTheEndAsRead)
{
    const char *text = nullptr;
    const char move[] = "1050  3e5f6\n";
    EXPECT_EQ(request_move_text(move, len(move), &text), 5);
    EXPECT_EQ(std::string(text, 5), "e5f6\n");
    // With seven characters nothing is left after the round, and the text must become an empty
    // string instead of keeping its earlier value. A still shorter line gives 0 too, not 5 - 7 =
    // -2.
    EXPECT_EQ(request_move_text("1050  3", 7, &text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(request_move_text("1050\n", 5, &text), 0);
}

TEST(ReplyTexts, UserCountAndList)
{
    char out[kLineSize];
    // The returned length leaves out the terminating null. The number of users is padded with
    // zeros and the slot with blanks.
    EXPECT_EQ(format_0010(out, 3, 2), 6);
    EXPECT_STREQ(out, "003  2");
    format_0010(out, 1, 2);
    EXPECT_STREQ(out, "001  2");
    format_0010(out, 99, 99);
    EXPECT_STREQ(out, "099 99");
    // The state word is padded to nine columns, "ready" with four blanks and "playing" with two,
    // so that names line up.
    format_0020(out, 2, false, "ann", "10.0.0.7");
    EXPECT_STREQ(out, "002  ready    ann@10.0.0.7");
    format_0020(out, 12, true, "bob", "h");
    EXPECT_STREQ(out, "012  playing  bob@h");
}

TEST(ReplyTexts, InvitationListsEveryMemberInSeatOrder)
{
    // The list has to start as an empty string, because each entry is appended to what is there.
    // Every entry ends in a comma, the last one included.
    char list[kLineSize] = "";
    append_0030_entry(list, {2, "ann", "10.0.0.7"});
    append_0030_entry(list, {5, "bob", "10.0.0.9"});
    char out[kLineSize];
    format_0030(out, 1, list);
    EXPECT_STREQ(out, "  1(  2  )ann@10.0.0.7,(  5  )bob@10.0.0.9,");
}

TEST(ReplyTexts, LongestInvitationFitsItsLine)
{
    // Six members with the longest name and address the tables hold.
    const std::string name(19, 'n'), host(29, 'h');
    char list[kLineSize] = "";
    for (int slot = 94; slot <= 99; ++slot)
        append_0030_entry(list, {slot, name.c_str(), host.c_str()});
    char out[kLineSize];
    const int n = format_0030(out, 99, list);
    // Three characters for the round, then six entries of 57: seven for the bracketed slot, 19 for
    // the name, the @, 29 for the host and the comma. That makes 345, and the code and newline
    // bring the line to 350.
    EXPECT_EQ(n, 3 + 6 * (7 + 19 + 1 + 29 + 1));
    char line[kLineSize];
    EXPECT_EQ(compose_reply(line, kReplyInvitation, out), 4 + n + 1);
}

TEST(ReplyTexts, DeclineStartTurnEndLeave)
{
    char out[kLineSize];
    format_0035(out, "bob", "10.0.0.9");
    EXPECT_STREQ(out, "Player bob@10.0.0.9 don't want to join the game!");
    // The round takes three columns, then player count and seat take one digit each, so round 42
    // with six players and seat 6 is " 4266".
    format_0040(out, 1, 2, 1);
    EXPECT_STREQ(out, "  121");
    format_0040(out, 42, 6, 6);
    EXPECT_STREQ(out, " 4266");
    format_0050(out, 1);
    EXPECT_STREQ(out, "1");
    format_0050(out, 0);
    EXPECT_STREQ(out, "0");
    EXPECT_EQ(text_of(format_0070, 0), "");
    format_0080(out, 4);
    EXPECT_STREQ(out, "4");
}

TEST(ReplyTexts, MoveReplyKeepsTheRequestsNewline)
{
    const char move[] = "1050  3e5f6\n";
    const char *text = nullptr;
    const int n = request_move_text(move, len(move), &text);
    char out[kLineSize];
    // The newline of the request is one of the five characters. compose_reply adds its own
    // regardless, hence the two at the end of the line.
    EXPECT_EQ(format_0060(out, text, n), 5);
    char line[kLineSize];
    compose_reply(line, kReplyMove, out);
    EXPECT_STREQ(line, "0060e5f6\n\n");
}

TEST(ReplyTexts, ExampleLinesWithTheirCodes)
{
    const struct {
        const char *code;
        const char *text;
        const char *line;
    } rows[] = {
        {kReplyUsers, "003  2", "0010003  2\n"},
        {kReplyListEntry, "002  ready    ann@h", "0020002  ready    ann@h\n"},
        {kReplyStart, "  121", "0040  121\n"},
        {kReplyTurn, "1", "00501\n"},
        {kReplyEnded, "", "0070\n"},
    };
    // A line is the code, the text and one newline with nothing between them, so an empty text
    // still gives a complete line, "0070\n".
    for (const auto &row : rows) {
        char line[kLineSize];
        compose_reply(line, row.code, row.text);
        EXPECT_STREQ(line, row.line);
    }
}
