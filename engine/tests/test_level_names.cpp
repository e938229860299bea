// The levels' words read back, in any case and with blanks; anything else is no level.
#include <gtest/gtest.h>

#include "engine/level_names.h"

namespace engine {
namespace {

TEST(LevelNames, ReadBackAndNothingElse)
{
    for (Level level : {Level::easy, Level::medium, Level::hard}) {
        Level read = Level::medium;
        ASSERT_TRUE(parse_level(level_name(level), read));
        EXPECT_EQ(read, level);
    }
    Level read = Level::easy;
    ASSERT_TRUE(parse_level(" HARD\t", read));
    EXPECT_EQ(read, Level::hard);
    Level untouched = Level::easy;
    for (const char *bad : {"", "hardest", "med", "2", "hard easy"})
        EXPECT_FALSE(parse_level(bad, untouched)) << bad;
    EXPECT_EQ(untouched, Level::easy);
}

}  // namespace
}  // namespace engine
