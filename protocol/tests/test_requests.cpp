// The login line and the requests: the bytes the builders write, the fields the server's
// readers take from them, and malformed lines that stay inside their fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/requests.h"

using namespace protocol;

namespace {

// The readers take an int length, so these overloads do the narrowing once for literals and built
// strings alike.
int len(const char *s) { return static_cast<int>(std::strlen(s)); }
int len(const std::string &s) { return static_cast<int>(s.size()); }

}  // namespace

TEST(Builders, WriteTheGuidesExampleLines)
{
    // The lines of the protocol guide's transcripts, as the guide writes them.
    const struct {
        // Each row holds a builder's finished result, without a newline; tests that want one
        // append it themselves. Rounds and slots are right-aligned in three characters while seats
        // and flags take one, so round 42, seat 6, won becomes "1055", " 42", "6", "1".
        std::string built;
        const char *line;
    } rows[] = {
        {login_line("alice", "127.0.0.1"), "05alice09127.0.0.1"},
        {login_line("bob", "10.0.0.7"), "03bob0810.0.0.7"},
        {user_count_line(), "1010"},
        {user_list_line(), "1020"},
        {create_round_line({1, 2}), "10302  1  2"},
        {create_round_line({3, 1, 12, 2}), "10304  3  1 12  2"},
        {create_round_line({1, 2, 3, 4, 5, 99}), "10306  1  2  3  4  5 99"},
        {answer_line(1, 2, true), "1040  1  21"},
        {answer_line(1, 2, false), "1040  1  20"},
        {answer_line(14, 12, false), "1040 14 120"},
        {move_line(1, "10,2 12,4"), "1050  110,2 12,4"},
        {turn_result_line(1, 1, false), "1055  110"},
        {turn_result_line(1, 1, true), "1055  111"},
        {turn_result_line(42, 6, true), "1055 4261"},
        {end_round_line(1), "1060  1"},
        {end_round_line(99), "1060 99"},
        {leave_line(3), "10803"},
        {pass_on_line("good luck!"), "1500good luck!"},
        {pass_on_line(chat_text("ann", "hi there")), "1500ann: hi there"},
        {pass_on_line(ended_round_text("ann", 7)), "1500ann ended round 7"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.built, row.line);
}

TEST(Builders, TheEndedRoundNoticeReadsBackAndNothingElseDoes)
{
    for (int round = 1; round <= kMaxRound; ++round) {
        // The second name itself looks like a notice: "ann ended round 3 ended round 7" has to
        // split at the last match, giving back the whole name and round 7. The last name is a
        // two-byte UTF-8 character.
        for (const std::string name : {"ann", "ann ended round 3", "x y", "\xc3\xa9"}) {
            std::string got_name;
            int got_round = 0;
            ASSERT_TRUE(parse_ended_round(ended_round_text(name, round), got_name, got_round));
            EXPECT_EQ(got_name, name);
            EXPECT_EQ(got_round, round);
        }
    }
    // The number must be 1 to 99 in plain digits, with no leading zero, sign or trailing text, and
    // the name before it may not be empty. Chat that merely quotes a notice, such as "ann: bob
    // ended round 7", must not count as one either.
    for (const char *text : {"ann ended round ", "ann ended round 100", "ann ended round 07",
                             "ann ended round 0", "ann ended round 7x", " ended round 7",
                             "ann: ann ended round 7 now", "ann ended round -7", "ann: bob ended round 7",
                             ""}) {
        std::string name;
        int round = 0;
        EXPECT_FALSE(parse_ended_round(text, name, round)) << text;
    }
}

TEST(Builders, TheServersReadersGetBackEveryValueWritten)
{
    for (int round = 1; round <= kMaxRound; ++round) {
        for (int seat = 1; seat <= 6; ++seat) {
            // The slot runs against the round, 99 for round 1 and 98 for round 2, so a reader that
            // took the slot field for the round would fail in every pass but round 50. The seat's
            // parity supplies both answers.
            const std::string answer = answer_line(round, 99 - round + 1, seat % 2 == 0) + "\n";
            EXPECT_EQ(request_round(answer.c_str(), len(answer)), round) << answer;
            EXPECT_EQ(request_accepts(answer.c_str(), len(answer)), seat % 2 == 0) << answer;

            const std::string result = turn_result_line(round, seat, seat == 3) + "\n";
            EXPECT_EQ(request_round(result.c_str(), len(result)), round) << result;
            EXPECT_EQ(request_seat(result.c_str(), len(result)), seat) << result;
            EXPECT_EQ(request_result(result.c_str(), len(result)), seat == 3 ? 1 : 0) << result;

            const std::string leave = leave_line(seat) + "\n";
            EXPECT_EQ(request_leave_seat(leave.c_str(), len(leave)), seat) << leave;
        }
        // No newline here, unlike the other lines: the round field ends exactly at the length
        // given and must still be read whole.
        const std::string end = end_round_line(round);
        EXPECT_EQ(request_round(end.c_str(), len(end)), round) << end;

        const std::string move = move_line(round, "11,3 10,4") + "\n";
        const char *text = nullptr;
        const int n = request_move_text(move.c_str(), len(move), &text);
        // The reader hands back everything after the round field, newline included, so n is 10 for
        // these nine characters of move text.
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)), "11,3 10,4\n") << move;
        EXPECT_EQ(request_round(move.c_str(), len(move)), round) << move;
    }
    // One- and two-digit slots are mixed, so both paddings of the three-character field are read
    // back at several positions.
    const std::vector<int> slots = {7, 99, 1, 42, 10, 5};
    for (std::size_t count : {2u, 3u, 4u, 6u}) {
        const std::vector<int> listed(slots.begin(), slots.begin() + static_cast<long>(count));
        const std::string create = create_round_line(listed) + "\n";
        EXPECT_EQ(request_player_count(create.c_str(), len(create)), static_cast<int>(count));
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_EQ(request_listed_slot(create.c_str(), len(create), static_cast<int>(k)),
                      listed[k]) << create;
    }
}

TEST(Builders, LoginLineReadsBackAsSentUpToWhatTheServerKeeps)
{
    // The server keeps 19 characters of a name and 29 of a host. The row with 99 x's also shows
    // that the host is looked for after the full declared name, not after the part that is kept.
    const struct {
        std::string name, host;
        const char *kept_name, *kept_host;
    } rows[] = {
        {"ann", "192.168.10.20", "ann", "192.168.10.20"},
        {"a", "h", "a", "h"},
        {std::string(40, 'n'), std::string(60, 'h'), "nnnnnnnnnnnnnnnnnnn",
         "hhhhhhhhhhhhhhhhhhhhhhhhhhhhh"},
        {std::string(99, 'x'), "10.0.0.1", "xxxxxxxxxxxxxxxxxxx", "10.0.0.1"},
    };
    for (const auto &row : rows) {
        const std::string line = login_line(row.name, row.host) + "\n";
        LoginLine login;
        parse_login(line.c_str(), len(line), &login);
        // The length fields report what was sent, 40 and 60 in the third row, even where the kept
        // text is shorter.
        EXPECT_EQ(login.name_length, static_cast<int>(row.name.size()));
        EXPECT_STREQ(login.name, row.kept_name);
        EXPECT_EQ(login.host_length, static_cast<int>(row.host.size()));
        EXPECT_STREQ(login.host, row.kept_host);
    }
}

TEST(UserName, OnlyNamesTheLoginLineAndTheListsCanCarry)
{
    // The limit of 99 is the largest length the login line's two-digit field can state, and both
    // sides of it are tried. '@' is refused because the room joins name and host with it.
    const struct {
        std::string name;
        const char *reason;  // nullptr: accepted
    } rows[] = {
        {"ann", nullptr},
        {"Ann Smith-2", nullptr},
        {std::string(99, 'x'), nullptr},
        {"", "empty"},
        {std::string(100, 'x'), "longer than 99"},
        {"a\tb", "control character"},
        {"a\x7f", "control character"},
        {"ann@home", "may not contain '@'"},
        {"ann,bob", "may not contain ','"},
    };
    for (const auto &row : rows) {
        std::string error;
        EXPECT_EQ(check_user_name(row.name, error), row.reason == nullptr) << row.name;
        if (row.reason != nullptr) {
            // Only a fragment of the message is compared, so the wording around it can change
            // without breaking the test.
            EXPECT_NE(error.find(row.reason), std::string::npos) << row.name << ": " << error;
        }
    }
}

TEST(FieldDecimal, ReadsLikeTheCLibraryWithinTheField)
{
    // Blanks are skipped, a sign is taken, and reading stops at the first character that is not a
    // digit: "1x2" gives 1, "abc" gives 0. A line that ends inside the field, as "1040 5" does, is
    // read as far as it goes.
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
    // The array does hold a 7 further on, but a length of 5 puts it out of reach. A position
    // before the line reads as 0 too.
    EXPECT_EQ(field_decimal(line, 5, 4, 3), 0);  // only the blank at 4 is the line's
    EXPECT_EQ(field_decimal(line, 7, 4, 3), 7);
    EXPECT_EQ(field_decimal(line, 7, -2, 3), 0);
}

TEST(LoginLine, TakesNameAndHostByTheirLengths)
{
    LoginLine login;
    // The name fills 2 to 4, the host's length 5 and 6, and the host 7 to 15; what follows the
    // declared nine characters is left out.
    const char line[] = "03ann09127.0.0.1trailing\n";
    parse_login(line, len(line), &login);
    EXPECT_STREQ(login.name_length_text, "03");
    EXPECT_EQ(login.name_length, 3);
    EXPECT_STREQ(login.name, "ann");
    EXPECT_EQ(login.host_length, 9);
    EXPECT_STREQ(login.host, "127.0.0.1");
}

TEST(LoginLine, MalformedLinesStayInsideTheirFields)
{
    // A wrong name length moves everything behind it, because the host's length is looked for
    // right after the declared name. In the row of 25 letters the host is still "hh": all 25 are
    // stepped over though 19 are kept. Lengths padded with a blank, as in the last row, read like
    // "02" and "03".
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
        // A fresh LoginLine for each row, so an empty field cannot pass on what an earlier row
        // left there.
        LoginLine login;
        parse_login(row.line, len(row.line), &login);
        EXPECT_STREQ(login.name, row.name) << "line \"" << row.line << "\"";
        EXPECT_STREQ(login.host, row.host) << "line \"" << row.line << "\"";
    }
}

TEST(RequestFields, EveryFixedWidthFieldAtItsPosition)
{
    // The count sits at 4 and listed slot k at 5 + 3k, three wide: slot 0 at 5, slot 1 at 8. Index
    // 2 would start at 11, where the newline is, so it reads 0.
    const char create[] = "10302  2  5\n";
    EXPECT_EQ(request_player_count(create, len(create)), 2);
    EXPECT_EQ(request_listed_slot(create, len(create), 0), 2);
    EXPECT_EQ(request_listed_slot(create, len(create), 1), 5);
    EXPECT_EQ(request_listed_slot(create, len(create), 2), 0);  // past the line

    const char six[] = "10306  1  2  3  4  5 99\n";
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(request_listed_slot(six, len(six), k), k + 1);
    EXPECT_EQ(request_listed_slot(six, len(six), 5), 99);

    // Round at 4 to 6, slot at 7 to 9 (blank here), answer at 10. Of the answers tried, only '1'
    // accepts; '0', a letter, the newline or a line too short to have one all decline.
    const char answer[] = "1040  1   1\n";
    EXPECT_EQ(request_round(answer, len(answer)), 1);
    EXPECT_TRUE(request_accepts(answer, len(answer)));
    for (const char *declines : {"1040  1   0\n", "1040  1   y\n", "1040  1   \n", "1040  1"})
        EXPECT_FALSE(request_accepts(declines, len(declines))) << declines;

    const char result[] = "1055 1241\n";
    EXPECT_EQ(request_round(result, len(result)), 12);
    EXPECT_EQ(request_seat(result, len(result)), 4);
    EXPECT_EQ(request_result(result, len(result)), 1);
    // The seat's place holds 'x' and the result's place the newline, and each reads as 0 instead
    // of shifting to a neighbour.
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
    // The line is 12 long and the text starts at 7, which leaves 5 with the newline. When nothing
    // follows the round, the length is 0 and the pointer still leads to an empty string.
    EXPECT_EQ(request_move_text(move, len(move), &text), 5);
    EXPECT_EQ(std::string(text, 5), "e5f6\n");
    EXPECT_EQ(request_move_text("1050  3", 7, &text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(request_move_text("1050\n", 5, &text), 0);
}
