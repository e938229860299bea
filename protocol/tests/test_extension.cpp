// The extension's lines byte for byte as the server forms them, read back by the clients'
// parser, lines the parser must refuse, and the requests both ways.
#include <gtest/gtest.h>

#include <string>

#include "protocol/extension.h"
#include "protocol/replies.h"

using namespace protocol;

namespace {

// Thirty-two lowercase hex digits. The refusal rows below spell the same digits in upper case and
// also cut them to the first four, so case and length are each tested against a token known to
// read back.
const char kToken[] = "5f0c2a9be1d34c7a8e6b0f9d2c4a7e18";

// The whole line a text makes, read back as a client reads it.
Reply read_back(Code code, const char *text) { return read_reply(code_text(code) + std::string(text)); }

}  // namespace

TEST(ExtensionReplies, EveryTextReadsBackAsFormed)
{
    // One buffer serves the whole test. Each format call overwrites it, so a text has to be
    // compared and read back before the next one is formed.
    char out[kLineSize];
    format_opted_in(out, 1, 120, 0);
    EXPECT_STREQ(out, " 1 120 0");
    Reply r = read_back(kOptedIn, out);
    EXPECT_TRUE(r.readable);
    EXPECT_EQ(r.extension.grace, 120);

    // The flag goes out as the digit 1, and the parser takes nothing above that: the same kind of
    // line ending in 2 is among the refused texts.
    format_round_listed(out, 1, 2, 4, 2, 0, true);
    EXPECT_STREQ(out, " 1 2 4 2 0 1");
    r = read_back(kRoundListed, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.round, 1);
    EXPECT_EQ(r.extension.count, 2);
    EXPECT_EQ(r.extension.turn, 4);
    EXPECT_EQ(r.extension.moves, 2);
    EXPECT_TRUE(r.extension.kept);

    format_seat_token(out, 12, 5, kToken);
    EXPECT_EQ(std::string(out), std::string(" 12 5 ") + kToken);
    r = read_back(kSeatToken, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.token, kToken);
    EXPECT_EQ(r.extension.seat, 5);

    format_round_seat_seconds(out, 3, 4, 120);
    EXPECT_STREQ(out, " 3 4 120");
    // Two codes share this text layout, so one formatted text is read under both. Only the code in
    // front tells the client which event it is.
    for (const Code c : {kSeatAway, kTurnTimeWarning}) {
        r = read_back(c, out);
        EXPECT_TRUE(r.readable && r.extension.seconds == 120) << code_text(c);
    }
    // Round 99 and seat 6 are the upper ends. The refusal rows turn away round 100 and seat 7.
    format_round_seat(out, 99, 6);
    EXPECT_STREQ(out, " 99 6");
    for (const Code c : {kSeatBack, kTurnTimeOut, kWatchedTurn, kWatchedFinish, kWatchedLeave}) {
        r = read_back(c, out);
        EXPECT_TRUE(r.readable && r.extension.round == 99 && r.extension.seat == 6)
            << code_text(c);
    }
    // Whether seat 0 is allowed depends on the code, not on the layout: " 7 0" is a good watched
    // turn, but a leave must name a real seat.
    format_round_seat(out, 7, 0);  // nobody to move
    EXPECT_TRUE(read_back(kWatchedTurn, out).readable);
    EXPECT_FALSE(read_back(kWatchedLeave, out).readable);

    // The order is round, players, own seat, seat to move. In a game of two the seats in play are
    // 1 and 4, which is why " 1 2 3 1 0" is refused below.
    format_state_begins(out, 1, 2, 4, 1, 2);
    EXPECT_STREQ(out, " 1 2 4 1 2");
    r = read_back(kStateBegins, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.seat, 4);
    EXPECT_EQ(r.extension.turn, 1);
    format_state_begins(out, 1, 3, 0, 0, 0);  // a watcher's state of a game nobody moves in
    EXPECT_TRUE(read_back(kStateBegins, out).readable);

    // The name comes last because it may contain blanks: the parser takes everything after the
    // slot as the name, as the second entry shows.
    format_state_seat(out, 1, 4, SeatState::kPlaying, 3, "bob@10.0.0.7");
    EXPECT_STREQ(out, " 1 4 playing 3 bob@10.0.0.7");
    r = read_back(kStateSeat, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.slot, 3);
    EXPECT_EQ(r.extension.name, "bob@10.0.0.7");
    // The slot goes with the state. A playing seat needs a nonzero slot and an away seat has slot
    // 0; the refusal rows hold both wrong pairings, "playing 0" and "away 3".
    format_state_seat(out, 1, 1, SeatState::kAway, 0, "a name with blanks@h");
    r = read_back(kStateSeat, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.state, SeatState::kAway);
    EXPECT_EQ(r.extension.name, "a name with blanks@h");

    // The length 10 counts the newline, nine characters of move and one more. The formatter leaves
    // the newline out, so the line does not end early when its own is added.
    format_state_move(out, 1, 1, "10,2 12,4\n", 10);
    EXPECT_STREQ(out, " 1 1 10,2 12,4");
    r = read_back(kStateMove, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.text, "10,2 12,4");
    // With no move text the blank after the seat is still written. That blank is the difference
    // from " 1 1", which is refused.
    format_state_move(out, 1, 1, "", 0);
    EXPECT_TRUE(read_back(kStateMove, out).readable);

    for (const Code c : {kWatchOver, kStateEnd, kMovesNotKept}) {
        format_number(out, 42);
        r = read_back(c, out);
        EXPECT_TRUE(r.readable && r.extension.round == 42) << code_text(c);
    }
    // This number is a count, not a round, so 0 is valid and means that no rounds follow.
    format_number(out, 0);
    EXPECT_TRUE(read_back(kRoundsListed, out).readable);

    // The refused request is named by its number, and the reason is a single word. The parser
    // rejects 1050, which is not an extension request, and a reason of two words.
    format_refused(out, kWatch, kWatchersFull);
    EXPECT_STREQ(out, " 1130 full");
    r = read_back(kRefused, out);
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.extension.refused, kWatch);
    EXPECT_EQ(r.extension.reason, "full");
}

TEST(ExtensionReplies, TextsTheServerNeverWritesAreRefused)
{
    // Most rows are one step away from a good text: a missing or doubled blank, a field too few or
    // too many, or a value just out of range. For example, " 1 5 1 0 0 1" claims five players, and
    // games have 2, 3, 4 or 6.
    const struct {
        Code code;
        const char *text;
    } rows[] = {
        {kOptedIn, "1 120 0"},         {kOptedIn, " 1 120"},         {kOptedIn, " 0 120 0"},
        {kOptedIn, " 1  120 0"},       {kOptedIn, " 1 120 0 "},      {kRoundListed, " 1 5 1 0 0 1"},
        {kRoundListed, " 1 2 7 0 0 1"}, {kRoundListed, " 1 2 1 0 17 1"}, {kRoundListed, " 1 2 1 0 0 2"},
        {kRoundsListed, " 100"},       {kRoundsListed, " -1"},       {kSeatToken, " 1 1 5F0C2A9BE1D34C7A8E6B0F9D2C4A7E18"},
        {kSeatToken, " 1 1 5f0c"},     {kSeatToken, " 0 1 5f0c2a9be1d34c7a8e6b0f9d2c4a7e18"},
        {kSeatAway, " 1 7 120"},       {kSeatAway, " 1 1"},          {kSeatBack, " 100 1"},
        {kSeatBack, " 1 0"},           {kStateBegins, " 1 2 3 1 0"}, {kStateBegins, " 1 2 4 1"},
        {kStateSeat, " 1 1 playing 0 ann@h"}, {kStateSeat, " 1 1 away 3 ann@h"},
        {kStateSeat, " 1 1 gone 0 ann@h"}, {kStateSeat, " 1 1 left 0"}, {kStateMove, " 1 1"},
        {kStateEnd, ""},               {kStateEnd, " 1 1"},          {kRefused, " 1050 refused"},
        {kRefused, " 1110"},           {kRefused, " 1110 refused now"},
    };
    for (const auto &row : rows)
        EXPECT_FALSE(read_back(row.code, row.text).readable)
            << code_text(row.code) << "'" << row.text << "'";
}

TEST(ExtensionRequests, TheServersReadersGetBackEveryLineBuiltAndNothingElse)
{
    // The builders return a line without its newline, while the server's readers get the bytes
    // with it and an explicit length.
    const auto line = [](const std::string &l) { return l + "\n"; };
    std::string l = line(opt_in_line());
    EXPECT_EQ(l, "1100 1\n");
    EXPECT_TRUE(read_opt_in(l.c_str(), static_cast<int>(l.size())));
    // Opting in is read loosely: the number may be absent or different, and a carriage return or a
    // missing newline does no harm.
    for (const char *ok : {"1100\n", "1100 2\n", "1100 1\r\n", "1100 1"})
        EXPECT_TRUE(read_opt_in(ok, static_cast<int>(std::string(ok).size()))) << ok;
    // Once a blank follows the code, exactly one number must come after it.
    for (const char *bad : {"1100x\n", "1100 \n", "1100 1 2\n", "110"})
        EXPECT_FALSE(read_opt_in(bad, static_cast<int>(std::string(bad).size()))) << bad;

    l = line(rejoin_line(kToken));
    char token[kTokenSize] = "";
    ASSERT_TRUE(read_rejoin(l.c_str(), static_cast<int>(l.size()), token));
    EXPECT_STREQ(token, kToken);
    // Each line breaks one rule of the token request. The last has 31 digits and a NUL as the
    // 32nd; it is built with an explicit count so that the NUL stays in the string and counts in
    // its size.
    for (const std::string &bad :
         {std::string("1110 ") + kToken + "0\n", std::string("1110  ") + kToken + "\n",
          std::string("1110") + kToken + "\n", std::string("1110 ") + "5F0C2A9BE1D34C7A8E6B0F9D2C4A7E18\n",
          std::string("1110 ") + kToken + " \n", std::string("1110 ") + std::string(kToken, 31) + "\n",
          std::string("1110 ") + std::string(kToken, 31) + std::string(1, '\0') + "\n"})
        EXPECT_FALSE(read_rejoin(bad.c_str(), static_cast<int>(bad.size()), token)) << bad;

    int round = 0;
    l = line(watch_line(42));
    EXPECT_EQ(l, "1130 42\n");
    ASSERT_TRUE(read_watch(l.c_str(), static_cast<int>(l.size()), round));
    EXPECT_EQ(round, 42);
    // Rounds run from 1 to 99, with exactly one blank before the number.
    for (const char *bad : {"1130 0\n", "1130 100\n", "1130\n", "1130 1 2\n", "1130  7\n", "1130 x\n"})
        EXPECT_FALSE(read_watch(bad, static_cast<int>(std::string(bad).size()), round)) << bad;

    for (const std::string &bare : {list_rounds_line(), stop_watching_line()}) {
        l = line(bare);
        EXPECT_TRUE(read_bare(l.c_str(), static_cast<int>(l.size()))) << bare;
    }
    EXPECT_EQ(list_rounds_line(), "1120");
    EXPECT_EQ(stop_watching_line(), "1135");
    EXPECT_FALSE(read_bare("1120 1\n", 7));
}

TEST(ExtensionReplies, MoveTextIsCutWhereTheLineEnds)
{
    char out[kLineSize];
    const std::string longest(600, 'm');
    // The result is 511 - 4 - 1 = 506 characters. The prefix " 99 6 " takes 6 of them, so 500 of
    // the 600 move characters remain; the cut takes only the tail and leaves round and seat whole.
    const int n = format_state_move(out, 99, 6, longest.c_str(), static_cast<int>(longest.size()));
    EXPECT_EQ(n, kMaxLineBytes - 4 - 1);  // the code, this and the newline make 511
    EXPECT_EQ(std::string(out).substr(0, 6), " 99 6 ");
}
