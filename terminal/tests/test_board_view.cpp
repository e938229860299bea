// The board picture of the terminal client: labels on all sides, the last move's trail, the
// users beside their seats, and colours that change nothing but the colours.
#include <gtest/gtest.h>

#include <regex>

#include "terminal/board_view.h"

using terminal::BoardView;

namespace {

std::string without_colours(const std::string &picture)
{
    return std::regex_replace(picture, std::regex("\x1b\\[[0-9;]*m"), "");
}

}  // namespace

TEST(BoardPicture, LabelsOnAllSidesTheLastMoveAndTheUsers)
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    // Seat 1 jumped from 10,2 over 11,3 to 12,4 (so 10,2 is empty now).
    board[rules::cell_index(10, 2)] = rules::kEmpty;
    board[rules::cell_index(12, 4)] = 1;
    BoardView view;
    view.board = board;
    view.last_mover = 1;
    view.last_path = {{10, 2}, {12, 4}};
    view.names[1] = "ann";
    view.names[4] = "bob";
    const std::string expected =
        "             111111111122222\n"
        "   0123456789012345678901234\n"
        " 0             1             0\n"
        " 1            1 1            1    ann\n"
        " 2           * 1 1           2\n"
        " 3          1 1 1 1          3\n"
        " 4 . . . . . . 1 . . . . . . 4\n"
        " 5  . . . . . . . . . . . .  5\n"
        " 6   . . . . . . . . . . .   6\n"
        " 7    . . . . . . . . . .    7\n"
        " 8     . . . . . . . . .     8\n"
        " 9    . . . . . . . . . .    9\n"
        "10   . . . . . . . . . . .   10\n"
        "11  . . . . . . . . . . . .  11\n"
        "12 . . . . . . . . . . . . . 12\n"
        "13          4 4 4 4          13\n"
        "14           4 4 4           14\n"
        "15            4 4            15   bob\n"
        "16             4             16\n"
        "   0123456789012345678901234\n"
        "             111111111122222\n";
    EXPECT_EQ(terminal::board_picture(view), expected) << terminal::board_picture(view);

    // A chain's every hole left behind is marked; nobody named, no move yet: labels only.
    rules::initialize(board, 2);
    BoardView plain;
    plain.board = board;
    const std::string start = terminal::board_picture(plain);
    EXPECT_EQ(std::count(start.begin(), start.end(), '\n'), terminal::kPictureLines);
    EXPECT_EQ(start.find('*'), std::string::npos);
    EXPECT_NE(start.find(" 1            1 1            1\n"), std::string::npos) << start;
}

TEST(BoardPicture, SeatsFiveAndSixAreNamedOnTheLeft)
{
    int board[rules::kCells];
    rules::initialize(board, 6);
    BoardView view;
    view.board = board;
    view.names[2] = "bob";
    view.names[5] = "ed";
    view.names[6] = "flora";
    const std::string picture = terminal::board_picture(view);
    // A margin as wide as the longest name and a blank: the columns move right with the rows.
    EXPECT_EQ(picture.substr(0, picture.find('\n')), std::string(19, ' ') + "111111111122222")
        << picture;
    EXPECT_NE(picture.find("\nflora  5  6 6 6 . . . . . . 2 2 2  5    bob\n"), std::string::npos)
        << picture;
    EXPECT_NE(picture.find("\n   ed 11  5 5 5 . . . . . . 3 3 3  11\n"), std::string::npos)
        << picture;
    EXPECT_NE(picture.find("\n       0             1             0\n"), std::string::npos)
        << picture;
}

TEST(BoardPicture, ColourChangesOnlyTheColours)
{
    int board[rules::kCells];
    rules::initialize(board, 6);
    board[rules::cell_index(11, 3)] = rules::kEmpty;
    board[rules::cell_index(10, 4)] = 1;
    BoardView view;
    view.board = board;
    view.last_mover = 1;
    view.last_path = {{11, 3}, {10, 4}};
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        view.names[seat] = "p" + std::to_string(seat);
    const std::string plain = terminal::board_picture(view);
    view.colour = true;
    const std::string coloured = terminal::board_picture(view);
    EXPECT_EQ(without_colours(coloured), plain);

    // Each seat in its desktop colour: pieces bold, the name plain, the stopped piece reversed.
    const struct {
        int seat;
        const char *piece;
        const char *name;
    } rows[] = {
        {1, "\x1b[1;31m1\x1b[0m", "\x1b[31mp1\x1b[0m"}, {2, "\x1b[1;34m2\x1b[0m", "\x1b[34mp2\x1b[0m"},
        {3, "\x1b[1;35m3\x1b[0m", "\x1b[35mp3\x1b[0m"}, {4, "\x1b[1;32m4\x1b[0m", "\x1b[32mp4\x1b[0m"},
        {5, "\x1b[1;33m5\x1b[0m", "\x1b[33mp5\x1b[0m"}, {6, "\x1b[1;36m6\x1b[0m", "\x1b[36mp6\x1b[0m"},
    };
    for (const auto &row : rows) {
        EXPECT_NE(coloured.find(row.piece), std::string::npos) << "seat " << row.seat;
        EXPECT_NE(coloured.find(row.name), std::string::npos) << "seat " << row.seat;
    }
    EXPECT_NE(coloured.find("\x1b[1;7;31m1\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[31m*\x1b[0m"), std::string::npos);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
}
