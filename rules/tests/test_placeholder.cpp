/*
 * Checks that the two-player layout puts twenty pieces on the board.
 */
#include "rules.h"
#include <gtest/gtest.h>
TEST(Rules, TwoPlayerLayoutHasTwentyPieces)
{
    int board[kCells];
    initialize(board, 2);
    int pieces = 0;
    for (int v : board) pieces += v > 0;
    EXPECT_EQ(pieces, 20);
}
