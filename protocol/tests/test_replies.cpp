// Reply texts byte for byte as the server forms them, read back by the clients' parsers, and
// texts the parsers must refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "protocol/replies.h"

using namespace protocol;

namespace {

// Runs a formatter that needs nothing but the buffer. A negative expected length, the default,
// skips the length check. The returned string is a copy, so it outlives the local buffer.
std::string text_of(int (*format)(char *), int expected_length = -1)
{
    char out[kLineSize];
    const int n = format(out);
    if (expected_length >= 0) {
        EXPECT_EQ(n, expected_length);
    }
    return out;
}

// The reply line a text makes: its code, the text, the newline.
std::string line_of(Code code, const std::string &text)
{
    // Nothing separates the code from the text, so a client must split the line after exactly four
    // characters.
    return code_text(code) + text + "\n";
}

}  // namespace

TEST(ReplyTexts, UserCountAndList)
{
    char out[kLineSize];
    // The count is padded with zeros to three places and the slot with blanks to three, so the
    // text is always six characters for values of this size.
    EXPECT_EQ(format_0010(out, 3, 2), 6);
    EXPECT_STREQ(out, "003  2");
    format_0010(out, 1, 2);
    EXPECT_STREQ(out, "001  2");
    format_0010(out, 99, 99);
    EXPECT_STREQ(out, "099 99");
    // Both status words are padded to 11 characters, so with a three-digit slot the name starts at
    // offset 14 whether the user is ready or playing.
    format_0020(out, 2, false, "ann", "10.0.0.7");
    EXPECT_STREQ(out, "002  ready    ann@10.0.0.7");
    format_0020(out, 12, true, "bob", "h");
    EXPECT_STREQ(out, "012  playing  bob@h");
}

// The user entry is formed without printf: it must say what "%03d%s%s%c%s" says, also for
// slots of more or fewer digits and for pieces that run past the end of the line.
TEST(ReplyTexts, UserEntryIsWhatPrintfWouldForm)
{
    const std::string longest(kLineSize, 'x');
    // The rows cover a slot wider than its field (1000), a negative one, which printf writes as
    // "-05", empty names, and pieces too long for the line. The last row adds up to 3 + 11 + 490 +
    // 1 + 30 = 535 characters.
    const struct {
        int slot;
        bool playing;
        std::string name, host;
    } cases[] = {
        {0, false, "ann", "h"},         {7, true, "", ""},
        {99, true, "bob", "10.0.0.9"},  {999, false, "u", "h"},
        {1000, false, "u", "h"},        {-5, true, "u", "h"},
        {42, false, longest, "h"},      {42, true, "u", longest},
        {42, true, std::string(490, 'n'), std::string(30, 'h')},
    };
    for (const auto &c : cases) {
        char expected[kLineSize];
        const int n = std::snprintf(expected, kLineSize, "%03d%s%s%c%s", c.slot,
                                    c.playing ? "  playing  " : "  ready    ", c.name.c_str(), '@',
                                    c.host.c_str());
        char out[kLineSize];
        // snprintf returns the length the full text would have had, but format_0020 returns what
        // it wrote. A cut text is therefore expected to report kLineSize - 1, the last place being
        // the terminator's.
        EXPECT_EQ(format_0020(out, c.slot, c.playing, c.name.c_str(), c.host.c_str()),
                  n < kLineSize ? n : kLineSize - 1)
            << c.slot << " " << c.name.size() << " " << c.host.size();
        EXPECT_STREQ(out, expected) << c.slot << " " << c.name.size() << " " << c.host.size();
    }
}

TEST(ReplyTexts, InvitationListsEveryMemberInSeatOrder)
{
    // The list must start as an empty string, because each call appends after what is already
    // there. The order of the calls is the order of the members in the reply.
    char list[kLineSize] = "";
    append_0030_entry(list, 2, "ann", "10.0.0.7");
    append_0030_entry(list, 5, "bob", "10.0.0.9");
    char out[kLineSize];
    format_0030(out, 1, list);
    // Every member ends with a comma, the last one too, and the round in front is padded with
    // blanks to three places.
    EXPECT_STREQ(out, "  1(  2  )ann@10.0.0.7,(  5  )bob@10.0.0.9,");
}

TEST(ReplyTexts, LongestInvitationFitsItsLine)
{
    // Six members with the longest name and address the tables hold.
    const std::string name(kNameChars, 'n'), host(kHostChars, 'h');
    char list[kLineSize] = "";
    // Slots 94 to 99 make six members, the most an invitation can hold, all with two-digit slots.
    for (int slot = 94; slot <= 99; ++slot)
        append_0030_entry(list, slot, name.c_str(), host.c_str());
    char out[kLineSize];
    const int n = format_0030(out, 99, list);
    // Three characters of round, then for each member 7 for the bracketed slot, 19 for the name, 1
    // for the @, 29 for the host and 1 for the comma: 3 + 6 * 57 = 345. With the code and the
    // newline the line has 350 bytes.
    EXPECT_EQ(n, 3 + 6 * (7 + 19 + 1 + 29 + 1));
    EXPECT_LE(line_of(kInvitation, out).size(), static_cast<std::size_t>(kMaxLineBytes));
}

TEST(ReplyTexts, DeclineStartTurnEndLeave)
{
    char out[kLineSize];
    format_0035(out, "bob", "10.0.0.9");
    EXPECT_STREQ(out, "Player bob@10.0.0.9 don't want to join the game!");
    // The round takes three places, then come one digit for the players and one for the seat, with
    // no blanks between: round 1, two players, seat 1 give "  121".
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
    char out[kLineSize];
    // Seven characters are skipped, the code "1050" and the three-place field "  3", which leaves
    // the five bytes "e5f6\n". The move keeps that newline and the line adds its own, so a client
    // sees an empty line after the move.
    EXPECT_EQ(format_0060(out, move + 7, 5), 5);
    EXPECT_EQ(line_of(kMoveRelayed, out), "0060e5f6\n\n");
    EXPECT_EQ(format_0060(out, "ab\0cd", 5), 2);  // the reply stops at a NUL like any text
}

TEST(ReplyTexts, ExampleLinesWithTheirCodes)
{
    char out[kLineSize];
    format_0010(out, 3, 2);
    EXPECT_EQ(line_of(kUserCount, out), "0010003  2\n");
    format_0020(out, 2, false, "ann", "h");
    EXPECT_EQ(line_of(kUserEntry, out), "0020002  ready    ann@h\n");
    format_0040(out, 1, 2, 1);
    EXPECT_EQ(line_of(kRoundStart, out), "0040  121\n");
    format_0050(out, 1);
    EXPECT_EQ(line_of(kTurn, out), "00501\n");
    format_0070(out);
    EXPECT_EQ(line_of(kRoundEnded, out), "0070\n");
}

TEST(ReplyParsers, ReadBackEveryTextTheServerForms)
{
    char out[kLineSize];
    // Each slot is used for three replies in turn, each read back before the buffer is formed
    // anew.
    for (int slot = 1; slot <= kMaxSlot; ++slot) {
        format_0010(out, slot % 100, slot);
        int count = -1, got_slot = -1;
        ASSERT_TRUE(parse_user_count(out, count, got_slot)) << out;
        EXPECT_EQ(count, slot % 100);
        EXPECT_EQ(got_slot, slot);

        format_0020(out, slot, slot % 2 == 0, "ann smith", "10.0.0.7");
        UserEntry entry;
        ASSERT_TRUE(parse_user_entry(out, entry)) << out;
        EXPECT_EQ(entry.slot, slot);
        EXPECT_EQ(entry.playing, slot % 2 == 0);
        EXPECT_EQ(entry.name, "ann smith");
        EXPECT_EQ(entry.host, "10.0.0.7");

        char list[kLineSize] = "";
        append_0030_entry(list, slot, "ann", "h1");
        // The second member's name has brackets and its host a comma, the very characters that
        // delimit entries, so the parser cannot simply split at them. At slot 50 both entries
        // carry the same slot, and that must be readable too.
        append_0030_entry(list, 100 - slot, "b(o)b", "h,2");
        format_0030(out, slot, list);
        Invitation invitation;
        ASSERT_TRUE(parse_invitation(out, invitation)) << out;
        EXPECT_EQ(invitation.round, slot);
        ASSERT_EQ(invitation.members.size(), 2u) << out;
        EXPECT_EQ(invitation.members[0].slot, slot);
        EXPECT_EQ(invitation.members[0].user, "ann@h1");
        EXPECT_EQ(invitation.members[1].slot, 100 - slot);
        EXPECT_EQ(invitation.members[1].user, "b(o)b@h,2");
    }
    format_0035(out, "bob", "10.0.0.9");
    std::string decliner;
    ASSERT_TRUE(parse_declined(out, decliner));
    EXPECT_EQ(decliner, "bob@10.0.0.9");

    // The first number is the count of players, and that many seats in play follow it. The rest of
    // a row is zero and is not read. A game of two uses opposite seats 1 and 4, a game of three 1,
    // 3 and 5.
    const int seats[][7] = {{2, 1, 4}, {3, 1, 3, 5}, {4, 1, 2, 4, 5}, {6, 1, 2, 3, 4, 5, 6}};
    for (const auto &row : seats) {
        for (int k = 1; k <= row[0]; ++k) {
            format_0040(out, 17, row[0], row[k]);
            int round = 0, count = 0, seat = 0;
            ASSERT_TRUE(parse_round_start(out, round, count, seat)) << out;
            EXPECT_EQ(round, 17);
            EXPECT_EQ(count, row[0]);
            EXPECT_EQ(seat, row[k]);
        }
    }
    // Seat 0 is a valid turn, but nobody can leave from it, so the same digit is read by one
    // parser and refused by the other.
    for (int seat = 0; seat <= 6; ++seat) {
        format_0050(out, seat);
        int got = -1;
        ASSERT_TRUE(parse_turn(out, got)) << out;
        EXPECT_EQ(got, seat);
        format_0080(out, seat);
        EXPECT_EQ(parse_member_left(out, got), seat != 0) << out;
    }
}

TEST(ReplyParsers, TextsTheServerNeverWritesAreRefused)
{
    int a = 0, b = 0, c = 0;
    // These break the fixed layout: text too short, a blank too many at the end, letters in a
    // number, and an empty or out-of-range slot such as the 100 in "003100".
    for (const char *text : {"", "003", "003  2 ", "abc  2", "003 x2", "003   ", "003100"})
        EXPECT_FALSE(parse_user_count(text, a, b)) << "'" << text << "'";

    UserEntry entry;
    for (const char *text : {"", "001", "001  ready    ", "001  dancing  x@y", "000  ready    x@y",
                             "100  ready    x@y", "abc  ready    x@y", "001  ready    nobody"})
        EXPECT_FALSE(parse_user_entry(text, entry)) << "'" << text << "'";

    Invitation invitation;
    const std::string six = "(  1  )a@h,(  2  )b@h,(  3  )c@h,(  4  )d@h,(  5  )e@h,(  6  )f@h,";
    // The six members are read successfully first, so the refusal of the same text with a seventh
    // can only come from the count.
    EXPECT_TRUE(parse_invitation("  1" + six, invitation));
    for (const std::string &text :
         {std::string(""), std::string("  1"), std::string("  1("), std::string("  1(  2  )ann"),
          std::string("abc"), std::string("  0(  2  )a@h,"), std::string("100(  2  )a@h,"),
          std::string("  1(  0  )a@h,"), std::string("  1(100  )a@h,"),
          std::string("  1(  2 )a@h,"), std::string("  1" + six + "(  7  )g@h,")})
        EXPECT_FALSE(parse_invitation(text, invitation)) << "'" << text << "'";

    std::string user;
    for (const char *text : {"", "Player  don't want to join the game!", "Player bob@h",
                             "bob@h don't want to join the game!", "player bob@h don't want to join the game!"})
        EXPECT_FALSE(parse_declined(text, user)) << "'" << text << "'";

    // The fields must fit together as well as being in range. "  152" has five players, "  127"
    // has no such seat, and "  123" names seat 3, which a game of two does not use. "  021" is
    // round 0 and "10021" is round 100.
    for (const char *text : {"", "  1", "  152", "  127", "  123", "  100", "xyz21", "  0 21",
                             "  021", "10021", "  1214"})
        EXPECT_FALSE(parse_round_start(text, a, b, c)) << "'" << text << "'";

    for (const char *text : {"", "7", "12", "x", " ", "-"})
        EXPECT_FALSE(parse_turn(text, a)) << "'" << text << "'";
    // Unlike the turn, this reply refuses 0.
    for (const char *text : {"", "0", "7", "9", "12", "x"})
        EXPECT_FALSE(parse_member_left(text, a)) << "'" << text << "'";
}

TEST(ReadReply, TellsRepliesChatAndOperatorLinesApartByTheirFirstFourCharacters)
{
    // A line without a known code counts as readable, since it is plain text to show. Only a known
    // code whose text does not parse is unreadable. Move text is not checked at this stage, so
    // "0060anything at all" passes.
    const struct {
        const char *line;
        Code code;
        bool readable;
    } rows[] = {
        {"0010002  5", kUserCount, true},
        {"0010", kUserCount, false},
        {"0020005  playing  u5@h", kUserEntry, true},
        {"0030  1(  2  )ann@h,", kInvitation, true},
        {"0035Player bob@h don't want to join the game!", kDeclined, true},
        {"0035whatever", kDeclined, false},
        {"0040  124", kRoundStart, true},
        {"0040  125", kRoundStart, false},
        {"00500", kTurn, true},
        {"0060anything at all", kMoveRelayed, true},
        {"0070", kRoundEnded, true},
        {"00806", kMemberLeft, true},
        {"1500bob: hi", kPassOn, true},
        {"1010", kNoCode, true},  // a request code never reaches a client as a reply
        {"0011002  5", kNoCode, true},
        {" 010002  5", kNoCode, true},
        {"server going down at noon", kNoCode, true},
        {"00", kNoCode, true},
        {"", kNoCode, true},
    };
    for (const auto &row : rows) {
        const Reply reply = read_reply(row.line);
        EXPECT_EQ(reply.code, row.code) << row.line;
        EXPECT_EQ(reply.readable, row.readable) << row.line;
        // A line without a code keeps all its characters as text; otherwise the text is what
        // follows the code.
        EXPECT_EQ(reply.text, row.code == kNoCode ? std::string(row.line) : reply_text(row.line))
            << row.line;
    }
    // After the code come " 42" for the round, 6 for the players and 4 for the seat.
    const Reply start = read_reply("0040 4264");
    EXPECT_TRUE(start.readable);
    EXPECT_EQ(start.round, 42);
    EXPECT_EQ(start.players, 6);
    EXPECT_EQ(start.seat, 4);
    EXPECT_FALSE(read_reply("0040 4226").readable);  // seat 6 is not in play in a game of two
    // The text splits into "003" and " 12": three users, and slot 12 for the reader.
    const Reply welcome = read_reply("0010003 12");
    EXPECT_EQ(welcome.users, 3);
    EXPECT_EQ(welcome.slot, 12);
    EXPECT_EQ(read_reply("0035Player bob@h don't want to join the game!").decliner, "bob@h");
}
