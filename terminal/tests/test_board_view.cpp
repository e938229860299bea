// The board picture of the terminal client: labels and rows.
#include <gtest/gtest.h>

#include "terminal/board_view.h"

TEST(BoardPicture, TwoPlayerLayoutWithLabels)
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    const std::string expected =
        "             111111111122222\n"
        "   0123456789012345678901234\n"
        " 0             1\n"
        " 1            1 1\n"
        " 2           1 1 1\n"
        " 3          1 1 1 1\n"
        " 4 . . . . . . . . . . . . .\n"
        " 5  . . . . . . . . . . . .\n"
        " 6   . . . . . . . . . . .\n"
        " 7    . . . . . . . . . .\n"
        " 8     . . . . . . . . .\n"
        " 9    . . . . . . . . . .\n"
        "10   . . . . . . . . . . .\n"
        "11  . . . . . . . . . . . .\n"
        "12 . . . . . . . . . . . . .\n"
        "13          4 4 4 4\n"
        "14           4 4 4\n"
        "15            4 4\n"
        "16             4\n";
    EXPECT_EQ(terminal::board_picture(board), expected) << terminal::board_picture(board);
}
