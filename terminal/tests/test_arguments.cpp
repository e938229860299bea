// starhop-client's command line: the plain client, the bot mode and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/arguments.h"

namespace terminal {
namespace {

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

    a = parse({"--bot", "Hard", "localhost", "4321", "robot"});
    EXPECT_EQ(a.what, Arguments::What::kPlay);
    EXPECT_TRUE(a.bot);
    EXPECT_EQ(a.level, engine::Level::hard);
    EXPECT_EQ(a.name, "robot");
    a = parse({"localhost", "4321", "robot", "--bot", "easy"});
    EXPECT_TRUE(a.bot);
    EXPECT_EQ(a.level, engine::Level::easy);
}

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
    EXPECT_NE(usage_line("starhop-client").find("--bot LEVEL HOST PORT NAME"), std::string::npos);
}

}  // namespace
}  // namespace terminal
