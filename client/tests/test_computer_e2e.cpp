// Computer seats in the real starhop binary, driven from outside with real events and judged
// by the screen (program_driver.h): a long search never holds the window up, and Exit ends
// the program while the computer is still thinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/tests/program_driver.h"
#include "rules/rules.h"
#include "testing/clock.h"
#include "testing/process.h"

namespace starhop {
namespace {

class ComputerSeats : public DrivenProgram {};

TEST_F(ComputerSeats, ExitDuringALongThinkEndsTheProgram)
{
    // A hard search with a node budget it never reaches: only its stop flag ends it.
    ASSERT_TRUE(start({"-computer", "1", "-level", "hard", "-xrm", "*computerNodes: 2000000000"}))
        << "no board";
    ASSERT_TRUE(new_game("2"));
    int board[rules::kCells];
    rules::initialize(board, 2);
    EXPECT_EQ(board_matches(board, {}, 1), "") << "after New Game with 2";

    // It thinks: the program's processor time grows while the board waits for seat 1's move.
    const double before = testing::cpu_seconds(program_.pid());
    ASSERT_TRUE(testing::wait_until(
        [&] { return testing::cpu_seconds(program_.pid()) > before + 1.0; }, 60000))
        << "seat 1 is the computer's, but nothing thinks";
    EXPECT_EQ(board_matches(board, {}, 1), "") << "the search moved something";

    // The window answers at once: the menu, its dialog, and an expose.
    ASSERT_TRUE(quit()) << "no quit question while the computer thinks";
    ASSERT_TRUE(program_.wait(20000)) << "OK on the question did not end the program";
    EXPECT_EQ(program_.exit_status(), 0);
}

}  // namespace
}  // namespace starhop
