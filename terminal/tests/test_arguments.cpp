// starhop-client's command line: the plain client, the bot mode and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/arguments.h"

namespace terminal {
namespace {

// Checks how the client's command line is read, by parsing argument lists and comparing the
// result. The helper puts a program name in front, so each test lists just the words a user would
// type. Accepted lines are checked field by field; refused ones sit in tables of arguments and
// error, and must give kBad with exactly that text. No state passes from one parse to the next, so
// rows and tests can be reordered or added freely.
Arguments parse(std::vector<const char *> args)
{
    args.insert(args.begin(), "starhop-client");
    return parse_arguments(static_cast<int>(args.size()), args.data());
}

TEST(Arguments, ThePlainClientAndTheBot)
{
    Arguments a = parse({"localhost", "4321", "ann"});
    EXPECT_EQ(a.what, Arguments::What::kPlay);
    EXPECT_FALSE(a.bot);
    EXPECT_EQ(a.host + " " + a.port + " " + a.name, "localhost 4321 ann");

    // The capital in "Hard" matters: a level is matched whatever its case.
    a = parse({"--bot", "Hard", "localhost", "4321", "robot"});
    EXPECT_EQ(a.what, Arguments::What::kPlay);
    EXPECT_TRUE(a.bot);
    EXPECT_EQ(a.level, engine::Level::hard);
    EXPECT_EQ(a.name, "robot");
    // The options may also follow the three plain arguments. Assigning a whole new result drops
    // the previous one, so the two checks below see the defaults for a bot given neither number.
    a = parse({"localhost", "4321", "robot", "--bot", "easy"});
    EXPECT_TRUE(a.bot);
    EXPECT_EQ(a.level, engine::Level::easy);
    EXPECT_FALSE(a.seeded) << "a new seed every run unless one is given";
    EXPECT_EQ(a.nodes, 0) << "the level's time unless a budget is given";

    // 0 is a valid seed, so the value alone can't tell a given seed from none; that is what seeded
    // is for. A node count of 0 does mean none given, which is why the next test has --nodes 0
    // refused.
    a = parse({"--bot", "easy", "--seed", "0", "--nodes", "20000", "localhost", "4321", "robot"});
    EXPECT_EQ(a.what, Arguments::What::kPlay);
    EXPECT_TRUE(a.seeded);
    EXPECT_EQ(a.seed, 0u);
    EXPECT_EQ(a.nodes, 20000);
    // Options stand between host, port and name here, which must still come out in order. Both
    // numbers are at their upper limit; 1000000000 is refused below.
    a = parse({"localhost", "--nodes", "999999999", "4321", "--seed", "999999999", "robot", "--bot",
               "hard"});
    EXPECT_EQ(a.what, Arguments::What::kPlay);
    EXPECT_EQ(a.seed, 999999999u);
    EXPECT_EQ(a.nodes, 999999999);
    EXPECT_EQ(a.host + " " + a.port + " " + a.name, "localhost 4321 robot");
}

// The bad numbers are a missing one, a sign, one past either limit, a leading blank and an
// exponent: a reader that stopped at the first non-digit would take "2e4" as 2. The last two rows
// have good numbers and fail just for want of --bot.
TEST(Arguments, ASeedOrANodeBudgetIsANumberForTheBot)
{
    struct Row {
        std::vector<const char *> args;
        const char *error;
    } rows[] = {
        {{"--bot", "easy", "--seed"}, "--seed needs a number 0 to 999999999"},
        {{"--bot", "easy", "--seed", "-1", "h", "1", "r"}, "--seed needs a number 0 to 999999999"},
        {{"--bot", "easy", "--seed", "1000000000", "h", "1", "r"},
         "--seed needs a number 0 to 999999999"},
        {{"--bot", "easy", "--seed", " 7", "h", "1", "r"}, "--seed needs a number 0 to 999999999"},
        {{"--bot", "easy", "--nodes", "0", "h", "1", "r"}, "--nodes needs a number 1 to 999999999"},
        {{"--bot", "easy", "--nodes", "2e4", "h", "1", "r"},
         "--nodes needs a number 1 to 999999999"},
        {{"--bot", "easy", "h", "1", "r", "--nodes"}, "--nodes needs a number 1 to 999999999"},
        {{"--seed", "1", "h", "1", "r"}, "--seed and --nodes are for the bot: give --bot LEVEL too"},
        {{"--nodes", "10", "h", "1", "r"},
         "--seed and --nodes are for the bot: give --bot LEVEL too"},
    };
    for (const Row &row : rows) {
        // The row is copied into the helper, so the program name added there never reaches the
        // table.
        const Arguments a = parse(row.args);
        EXPECT_EQ(a.what, Arguments::What::kBad) << row.error;
        EXPECT_EQ(a.error, row.error);
    }
    const std::string help = help_text("starhop-client");
    for (const char *option : {"--seed N", "--nodes N"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
        // The usage line must show each option in brackets, as "[--seed N]", since it may be left
        // out.
        EXPECT_NE(usage_line("starhop-client").find(std::string("[") + option + "]"),
                  std::string::npos)
            << option;
    }
}

// The word after --bot is taken as the level whatever it is, so a forgotten level makes the host
// the word complained of.
TEST(Arguments, ABotWithoutALevelIsRefused)
{
    struct Row {
        std::vector<const char *> args;
        const char *error;
    } rows[] = {
        {{"--bot"}, "--bot needs a level: levels are easy, medium, hard and expert"},
        {{"localhost", "4321", "robot", "--bot"},
         "--bot needs a level: levels are easy, medium, hard and expert"},
        {{"--bot", "best", "localhost", "4321", "robot"},
         "'best' is no level: levels are easy, medium, hard and expert"},
        {{"--bot", "\x1b[2J", "localhost", "4321", "robot"},
         "'?[2J' is no level: levels are easy, medium, hard and expert"},
        // The level is no argument: the three that remain are not enough.
        {{"--bot", "localhost", "4321", "robot"},
         "'localhost' is no level: levels are easy, medium, hard and expert"},
    };
    for (const Row &row : rows) {
        const Arguments a = parse(row.args);
        EXPECT_EQ(a.what, Arguments::What::kBad) << row.error;
        EXPECT_EQ(a.error, row.error);
    }
    EXPECT_NE(usage_line("starhop-client").find("--bot LEVEL [--seed N] [--nodes N] HOST PORT NAME"), std::string::npos);
}

// Every argument a message repeats is shown printable, as the level is (a port or an option of
// terminal controls cleared the screen of the one who typed it); an empty host was looked up as
// a name.
TEST(Arguments, WhatIsRefusedIsShownPrintableAndAnEmptyHostIsRefused)
{
    // In "\x1b[2J" just the escape byte is unprintable, so it alone becomes '?' and "[2J" stays.
    // The empty host still counts as an argument: three are present, and the refusal must name the
    // host rather than a missing word.
    struct Row {
        std::vector<const char *> args;
        const char *error;
    } rows[] = {
        {{"localhost", "\x1b[2J", "robot"}, "'?[2J' is no port: give a number 1 to 65535"},
        {{"--\x1b[2J", "localhost", "4321", "robot"}, "unknown option '--?[2J'"},
        {{"", "4321", "robot"}, "the server's host is empty: give its name or address"},
    };
    for (const Row &row : rows) {
        const Arguments a = parse(row.args);
        EXPECT_EQ(a.what, Arguments::What::kBad) << row.error;
        EXPECT_EQ(a.error, row.error);
    }
}

}  // namespace
}  // namespace terminal
