// Whole moves judged as the desktop game judges a path of presses, and the board as text.
#include <gtest/gtest.h>

#include "rules/path.h"

namespace {

struct Piece {
    int x, y, seat;
};

// Every hole empty except the pieces named.
void prepare(int board[rules::kCells], std::initializer_list<Piece> pieces)
{
    // Writes all cells of the grid, so the caller may pass an uninitialised array. The pieces come
    // afterwards, since this loop would wipe them.
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            board[rules::cell_index(x, y)] = rules::is_hole(x, y) ? rules::kEmpty : rules::kOffBoard;
    for (const Piece &p : pieces)
        board[rules::cell_index(p.x, p.y)] = p.seat;
}

}  // namespace

TEST(PathCheck, LegalAndIllegalPathsOnPreparedBoards)
{
    struct Row {
        const char *name;
        // An initializer_list only refers to its elements. They live as long as rows because each
        // list is written directly inside its initializer; a Row filled from a temporary list
        // elsewhere would be left pointing at dead elements.
        std::initializer_list<Piece> pieces;
        rules::Path path;
        // A part of the message, not the whole of it, so the wording around it can change without
        // breaking the row.
        const char *refusal;  // nullptr: legal
    };
    // The chain of three goes from (12,4) over (13,5) to (14,6), over seat 1's own piece on (15,7)
    // to (16,8), and over (15,9) to (14,10). In the row that lands twice, each leg is a proper
    // jump: the last one goes back from (18,6) over (17,5) to (16,4), so only the repeated landing
    // can refuse it.
    const Row rows[] = {
        {"step along the row", {{12, 4, 1}}, {{12, 4}, {14, 4}}, nullptr},
        {"step on the diagonal", {{12, 4, 1}}, {{12, 4}, {11, 5}}, nullptr},
        {"long jump over the middle", {{12, 4, 1}, {16, 4, 4}}, {{12, 4}, {20, 4}}, nullptr},
        {"chain of three jumps over any seat's pieces",
         {{12, 4, 1}, {13, 5, 4}, {15, 7, 1}, {15, 9, 2}},
         {{12, 4}, {14, 6}, {16, 8}, {14, 10}}, nullptr},
        // (16,4) to (4,4) passes the starting cell (12,4): counted empty it does not block,
        // and (10,4) is the only piece, halfway.
        {"starting cell does not block a later leg",
         {{12, 4, 1}, {13, 5, 4}, {15, 5, 4}, {10, 4, 4}},
         {{12, 4}, {14, 6}, {16, 4}, {4, 4}}, nullptr},
        // (16,4) to (8,4) has the starting cell halfway and nothing else: no jump.
        {"starting cell is no piece to jump",
         {{12, 4, 1}, {13, 5, 4}, {15, 5, 4}},
         {{12, 4}, {14, 6}, {16, 4}, {8, 4}}, "no step or jump leads from 16,4 to 8,4"},
        {"two steps", {{12, 4, 1}}, {{12, 4}, {14, 4}, {16, 4}}, "no leg may follow a step"},
        {"step then jump", {{12, 4, 1}, {15, 5, 4}}, {{12, 4}, {14, 4}, {16, 6}},
         "no leg may follow a step"},
        {"jump then step", {{12, 4, 1}, {14, 4, 4}}, {{12, 4}, {16, 4}, {18, 4}},
         "a step can only be a move of its own"},
        {"too far without a piece", {{12, 4, 1}}, {{12, 4}, {16, 4}}, "no step or jump"},
        {"column is no line", {{12, 4, 1}, {12, 2, 4}}, {{12, 4}, {12, 0}}, "no step or jump"},
        {"landing hole taken", {{12, 4, 1}, {14, 4, 4}}, {{12, 4}, {14, 4}}, "is taken"},
        {"landing off the star", {{14, 4, 1}, {15, 3, 4}}, {{14, 4}, {16, 2}},
         "not a hole"},
        {"between holes of a row", {{12, 4, 1}}, {{12, 4}, {13, 4}}, "not a hole"},
        {"back to the start", {{12, 4, 1}, {13, 5, 4}}, {{12, 4}, {14, 6}, {12, 4}},
         "returns to its starting cell"},
        {"same hole twice",
         {{12, 4, 1}, {13, 5, 4}, {15, 5, 4}, {17, 5, 4}},
         {{12, 4}, {14, 6}, {16, 4}, {18, 6}, {16, 4}}, "lands on 16,4 twice"},
        {"another seat's piece", {{12, 4, 4}}, {{12, 4}, {14, 4}}, "no piece of seat 1"},
        {"empty starting hole", {}, {{12, 4}, {14, 4}}, "no piece of seat 1"},
        {"one cell only", {{12, 4, 1}}, {{12, 4}}, "at least one hole"},
        {"cell outside the grid", {{12, 4, 1}}, {{12, 4}, {-2, 4}}, "off the board"},
        {"cell far outside the grid", {{12, 4, 1}}, {{12, 4}, {12, 100000}}, "off the board"},
    };
    for (const Row &row : rows) {
        int board[rules::kCells];
        prepare(board, row.pieces);
        std::string error;
        // The seat is 1 in every row. That is why a piece of seat 4 on the starting hole, or none
        // at all, must be refused even though the step itself would be fine.
        const bool legal = rules::check_path(board, 1, row.path, error);
        if (row.refusal == nullptr) {
            EXPECT_TRUE(legal) << row.name << ": " << error;
        } else {
            EXPECT_FALSE(legal) << row.name;
            // Comparing the reason, not just the verdict, shows that a path fails by the rule the
            // row is about and not by some other one.
            EXPECT_NE(error.find(row.refusal), std::string::npos)
                << row.name << " gave: " << error;
        }
    }
}

TEST(PathCheck, ApplyingAChainLeavesOnlyTheLastCellHolding)
{
    int board[rules::kCells];
    prepare(board, {{12, 4, 1}, {13, 5, 4}, {15, 7, 1}});
    const rules::Path path{{12, 4}, {14, 6}, {16, 8}};
    std::string error;
    // Fatal on refusal, because what follows is only about applying a path that has been accepted.
    ASSERT_TRUE(rules::check_path(board, 1, path, error)) << error;
    rules::apply_path(board, 1, path);
    EXPECT_EQ(board[rules::cell_index(12, 4)], rules::kEmpty);
    // The hole in the middle of the chain is a landing that the piece left again, so no copy may
    // stay behind. The chain goes over (13,5) to (14,6) and over (15,7) to (16,8), and only that
    // last hole takes the seat number.
    EXPECT_EQ(board[rules::cell_index(14, 6)], rules::kEmpty);
    EXPECT_EQ(board[rules::cell_index(16, 8)], 1);
    EXPECT_EQ(board[rules::cell_index(13, 5)], 4);  // jumped pieces stay
}
