// Who plays each seat, as the option text and the resources give it: every accepted form,
// every refusal with its message, the written form read back, and resource values that
// cannot be used replaced by their defaults with a warning.
#include <gtest/gtest.h>

#include <string>

#include "play/seat_players.h"
#include "play/table.h"

namespace play {
namespace {

// The seats as "seat:level" for each computer seat, "-" for none: what a row expects.
std::string shown(const SeatPlayers &p)
{
    // Seats count from 1, so index 0 of the arrays is unused. They come out in rising order
    // whatever order the list had, and the level of a seat without a computer is left out.
    std::string out;
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (p.computer[seat])
            out += (out.empty() ? "" : " ") + std::to_string(seat) + ":" + level_name(p.level[seat]);
    return out.empty() ? "-" : out;
}

TEST(SeatPlayers, ListsThatAreRead)
{
    struct Row {
        const char *text;
        // Given to the entries that name no level of their own: with easy here, "2:hard,4" makes
        // seat 4 easy and leaves seat 2 hard.
        Level default_level;
        const char *want;
    };
    // An empty or blank list is a valid choice of no computer at all. Blanks around numbers,
    // colons and commas do not count, nor does the case of a level.
    const Row rows[] = {
        {"", Level::medium, "-"},
        {"   ", Level::hard, "-"},
        {"4", Level::medium, "4:medium"},
        {"2,3,5,6", Level::hard, "2:hard 3:hard 5:hard 6:hard"},
        {" 2 , 6 ", Level::easy, "2:easy 6:easy"},
        {"2:hard,4", Level::easy, "2:hard 4:easy"},
        {"1:EASY, 4 : Hard", Level::medium, "1:easy 4:hard"},
        {"3:expert,5", Level::medium, "3:expert 5:medium"},
        {"6,5,4,3,2,1", Level::medium,
         "1:medium 2:medium 3:medium 4:medium 5:medium 6:medium"},
    };
    for (const Row &row : rows) {
        SeatPlayers players;
        std::string error;
        EXPECT_TRUE(parse_computer_seats(row.text, row.default_level, players, error))
            << "'" << row.text << "': " << error;
        EXPECT_EQ(shown(players), row.want) << "'" << row.text << "'";
    }
}

TEST(SeatPlayers, ListsThatAreRefusedLeaveTheChoiceAlone)
{
    struct Row {
        const char *text;
        std::string error;
    };
    // Taken from the engine, so the expected messages follow when its levels change.
    const std::string levels = "levels are " + engine::level_list_text();
    // A blank does not separate seats, so "2 3" is quoted as one wrong seat. Text from the user is
    // made fit to print: the escape byte turns into '?', and 24 digits are cut to the first 20 and
    // three dots.
    const Row rows[] = {
        {"0", "'0' is no seat: seats are 1 to 6"},
        {"7", "'7' is no seat: seats are 1 to 6"},
        {"12", "'12' is no seat: seats are 1 to 6"},
        {"-1", "'-1' is no seat: seats are 1 to 6"},
        {"two", "'two' is no seat: seats are 1 to 6"},
        {"2 3", "'2 3' is no seat: seats are 1 to 6"},
        {"2,,3", "a seat is missing next to a comma"},
        {"2,", "a seat is missing next to a comma"},
        {",2", "a seat is missing next to a comma"},
        {"2,2", "seat 2 is listed twice"},
        {"3:hard,3:easy", "seat 3 is listed twice"},
        {"2:grandmaster", "'grandmaster' is no level: " + levels},
        {"2:", "'' is no level: " + levels},
        {":hard", "'' is no seat: seats are 1 to 6"},
        {"2\x1b[31m", "'2?[31m' is no seat: seats are 1 to 6"},
        {"123456789012345678901234", "'12345678901234567890...' is no seat: seats are 1 to 6"},
    };
    for (const Row &row : rows) {
        SeatPlayers players;
        // A choice made earlier, to be found unchanged after the refusal. It matters for lists
        // that go wrong late: in "2," the first entry is good, yet seat 2 must not be set.
        players.computer[5] = true;
        players.level[5] = Level::hard;
        std::string error;
        EXPECT_FALSE(parse_computer_seats(row.text, Level::medium, players, error)) << row.text;
        EXPECT_EQ(error, row.error) << "'" << row.text << "'";
        EXPECT_EQ(shown(players), "5:hard") << "'" << row.text << "' changed the choice";
    }
}

TEST(SeatPlayers, TheWrittenFormReadsBack)
{
    SeatPlayers players;
    // No computer seats are written as an empty text, which the parser accepts as the same choice.
    EXPECT_EQ(computer_seats_text(players), "");
    players.computer[2] = players.computer[6] = true;
    players.level[2] = Level::hard;
    players.level[6] = Level::easy;
    players.level[3] = Level::hard;  // a person's seat: its level is not written
    EXPECT_EQ(computer_seats_text(players), "2:hard,6:easy");
    SeatPlayers back;
    std::string error;
    // Every written entry carries its level, so the default of medium given here must not show in
    // the result.
    ASSERT_TRUE(parse_computer_seats(computer_seats_text(players), Level::medium, back, error));
    EXPECT_EQ(shown(back), shown(players));
}

// Each resource is judged on its own: a bad list of seats does not disturb the hint level, and a
// bad level does not lose the seats.
TEST(SeatPlayers, ResourcesThatCannotBeUsedAreReplacedWithAWarning)
{
    struct Row {
        const char *seats, *level, *hint;
        int nodes;
        // The settings expected afterwards, with the seats in the form that shown gives.
        const char *want_seats;
        Level want_hint;
        int want_nodes;
        std::string warnings;
    };
    const std::string levels = "levels are " + engine::level_list_text();
    // The default level has to be settled before the seats are read: with "2,5" and an unknown
    // level, both seats get the replacement, medium. A list with a wrong seat is dropped whole. A
    // negative budget becomes 0, the value that leaves the level's time in force.
    const Row rows[] = {
        {"", "medium", "hard", 0, "-", Level::hard, 0, ""},
        {"2:hard,4", "easy", "medium", 5000, "2:hard 4:easy", Level::medium, 5000, ""},
        {"2,4", "Hard", "EASY", 0, "2:hard 4:hard", Level::easy, 0, ""},
        {"1,4:hard", "expert", "Expert", 0, "1:expert 4:hard", Level::expert, 0, ""},
        {"7", "medium", "hard", 0, "-", Level::hard, 0,
         "starhop: computerSeats: '7' is no seat: seats are 1 to 6; every seat is played by a "
         "person\n"},
        {"2,5", "grandmaster", "best", -1, "2:medium 5:medium", Level::hard, 0,
         "starhop: computerLevel: 'grandmaster' is no level: " + levels + "; medium is used\n"
         "starhop: hintLevel: 'best' is no level: " + levels + "; hard is used\n"
         "starhop: computerNodes: a budget cannot be negative; the level's time is used\n"},
    };
    for (const Row &row : rows) {
        // Names the row in any failure below, since the checks themselves do not say which one it
        // was.
        SCOPED_TRACE(row.seats);
        ComputerResources given;
        given.seats = row.seats;
        given.level = row.level;
        given.hint = row.hint;
        given.nodes = row.nodes;
        TableSettings settings;
        // The warnings come back as one text, a line for each value replaced, and empty when all
        // could be used. Comparing the whole text also fixes their order.
        EXPECT_EQ(read_computer_resources(given, settings), row.warnings);
        EXPECT_EQ(shown(settings.players), row.want_seats);
        EXPECT_EQ(settings.hint_level, row.want_hint);
        EXPECT_EQ(settings.computer_nodes, row.want_nodes);
    }
}

}  // namespace
}  // namespace play
