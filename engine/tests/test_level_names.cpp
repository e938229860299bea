// The levels' words read back, in any case and with blanks; anything else is no level.
#include <gtest/gtest.h>

#include "engine/level_names.h"

namespace engine {
namespace {

TEST(LevelNames, ReadBackAndNothingElse)
{
    for (Level level : {Level::easy, Level::medium, Level::hard, Level::expert}) {
        Level read = Level::medium;
        ASSERT_TRUE(parse_level(level_name(level), read));
        EXPECT_EQ(read, level);
    }
    Level read = Level::easy;
    ASSERT_TRUE(parse_level(" HARD\t", read));
    EXPECT_EQ(read, Level::hard);
    ASSERT_TRUE(parse_level("Expert ", read));
    EXPECT_EQ(read, Level::expert);
    Level untouched = Level::easy;
    for (const char *bad : {"", "hardest", "med", "2", "hard easy", "experts"})
        EXPECT_FALSE(parse_level(bad, untouched)) << bad;
    EXPECT_EQ(untouched, Level::easy);
}

// The list walks every level once, easiest first, and the message names each of them.
TEST(LevelNames, TheListHoldsEveryLevelOnce)
{
    ASSERT_GE(level_count(), 3);
    std::string names;
    for (int i = 0; i < level_count(); ++i) {
        const Level level = static_cast<Level>(i);
        Level read = Level::medium;
        ASSERT_TRUE(parse_level(level_name(level), read)) << i;
        EXPECT_EQ(read, level);
        EXPECT_NE(level_list_text().find(level_name(level)), std::string::npos) << i;
    }
    EXPECT_EQ(level_list_text().substr(0, 12), "easy, medium");
    EXPECT_EQ(level_list_text().find(" and "), level_list_text().rfind(" and "));
}

}  // namespace
}  // namespace engine
