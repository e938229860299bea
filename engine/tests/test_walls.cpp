// Walls: seat 1's last piece on its home's tip 12,0, ringed by the nine pieces seat 4 has in
// that triangle (its target), so that neither seat can finish until seat 4 opens its wall.
// Seat 4's tenth piece stands further off, where waiting beside the triangle looked as good as
// opening it. Hard and medium, playing both seats, open the wall and both seats finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "rules/board_text.h"
#include "rules/path.h"

namespace {

// The walled-in board with seat 4's tenth piece on (tenth_x, tenth_y) and seat 1's nine other
// pieces in its target, the target's tip left free.
void walled_in(int board[rules::kCells], int tenth_x, int tenth_y)
{
    std::vector<std::string> rows = {
        "            1            ", "           4 4           ", "          4 4 4          ",
        "         4 4 4 4         ", ". . . . . . . . . . . . .", " . . . . . . . . . . . . ",
        "  . . . . . . . . . . .  ", "   . . . . . . . . . .   ", "    . . . . . . . . .    ",
        "   . . . . . . . . . .   ", "  . . . . . . . . . . .  ", " . . . . . . . . . . . . ",
        ". . . . . . . . . . . . .", "         1 1 1 1         ", "          1 1 1          ",
        "           1 1           ", "            .            "};
    rows[static_cast<std::size_t>(tenth_y)][static_cast<std::size_t>(tenth_x)] = '4';
    rules::board_from_text(board, rows);
}

struct Ending {
    std::vector<int> finish_order;
    int moves = 0;
};

Ending play_on(int board[rules::kCells], int count, int win[rules::kSeats + 1],
               engine::Level level, int nodes, std::uint64_t seed)
{
    Ending ending;
    int seat = 4;
    for (; seat != 0 && ending.moves < 60; ++ending.moves) {
        engine::Config config = engine::level_config(level, count);
        config.limits.time_ms = 0;
        config.limits.nodes = nodes;
        const rules::Path path = engine::choose_move(board, count, seat, win, config,
                                                     seed + static_cast<std::uint64_t>(ending.moves));
        if (!path.empty()) {
            std::string error;
            EXPECT_TRUE(rules::check_path(board, seat, path, error)) << error;
            rules::apply_path(board, seat, path);
            if (rules::check_win(board, seat)) {
                win[seat] = 1;
                ending.finish_order.push_back(seat);
            }
        }
        seat = rules::next_player_no(count, seat, win);
    }
    return ending;
}

TEST(Walls, TheSeatWhoseWallHoldsAPieceAtHomeOpensIt)
{
    struct Row {
        int x, y;        // seat 4's tenth piece
        int count;       // players; with six the other seats have finished
        engine::Level level;
        int nodes;
    };
    const Row rows[] = {
        {16, 6, 2, engine::Level::hard, 60000},   {12, 8, 2, engine::Level::hard, 60000},
        {16, 6, 2, engine::Level::medium, 8000},  {12, 8, 2, engine::Level::medium, 8000},
        {16, 6, 6, engine::Level::hard, 60000},   {12, 8, 6, engine::Level::medium, 8000},
    };
    for (const Row &row : rows) {
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            int board[rules::kCells];
            walled_in(board, row.x, row.y);
            int win[rules::kSeats + 1] = {};
            if (row.count == 6)
                win[2] = win[3] = win[5] = win[6] = 1;
            const std::string start = rules::board_text(board);
            const Ending ending = play_on(board, row.count, win, row.level, row.nodes, seed);
            EXPECT_EQ(ending.finish_order.size(), 2U)
                << row.count << " players, level " << static_cast<int>(row.level) << ", seed "
                << seed << ", from\n" << start << "to\n" << rules::board_text(board);
        }
    }
}

}  // namespace
