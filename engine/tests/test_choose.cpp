// choose_move as its callers use it: a finish in reach is always taken, a move given is always
// legal (at every level, under a raised stop flag, in every game size), and engine games end.
// Clocks are replaced by node budgets so that every run is the same.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "testkit/board_fixtures.h"

namespace {

constexpr engine::Level kLevels[] = {engine::Level::easy, engine::Level::medium,
                                     engine::Level::hard, engine::Level::expert};
// The levels whose moves a node budget decides alone: expert's threads race each other.
constexpr engine::Level kOneThreadLevels[] = {engine::Level::easy, engine::Level::medium,
                                              engine::Level::hard};

engine::Config budget(engine::Level level, int count, int nodes)
{
    engine::Config config = engine::level_config(level, count);
    config.limits.time_ms = 0;
    config.limits.nodes = nodes;
    return config;
}

std::vector<int> holes_where(const int board[rules::kCells], bool (*keep)(int x, int y, int seat),
                             int seat)
{
    std::vector<int> out;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (board[rules::cell_index(x, y)] == rules::kEmpty && keep(x, y, seat))
                out.push_back(rules::cell_index(x, y));
    return out;
}

bool in_target(int x, int y, int seat) { return rules::home_seat(x, y) == rules::partner_seat(seat); }
bool outside_target(int x, int y, int seat) { return !in_target(x, y, seat); }

bool finishes(const int board[rules::kCells], int seat, const rules::Path &path)
{
    int after[rules::kCells];
    std::copy(board, board + rules::kCells, after);
    rules::apply_path(after, seat, path);
    return rules::check_win(after, seat) == 1;
}

// Nine of the seat's pieces in its target, the tenth and some strangers elsewhere, kept when
// some move finishes; often other moves gain more distance than the finishing one.
bool finish_position(int board[rules::kCells], int seat, std::mt19937 &rng)
{
    rules::empty_board(board);
    std::vector<int> target = holes_where(board, in_target, seat);
    std::shuffle(target.begin(), target.end(), rng);
    for (std::size_t i = 1; i < target.size(); ++i)
        board[target[i]] = seat;
    std::vector<int> rest = holes_where(board, outside_target, seat);
    std::shuffle(rest.begin(), rest.end(), rng);
    board[rest[0]] = seat;
    const int strangers = 3 + static_cast<int>(rng() % 25);
    for (int i = 1; i <= strangers; ++i)
        board[rest[static_cast<std::size_t>(i)]] = seat == 1 ? 4 : 1;
    for (const rules::Path &path : rules::legal_moves_of_seat(board, seat))
        if (finishes(board, seat, path))
            return true;
    return false;
}

TEST(ChooseMove, TakesAFinishWhenOneExists)
{
    std::mt19937 rng(7);
    int tried = 0;
    for (int attempt = 0; attempt < 2000 && tried < 40; ++attempt) {
        const int count = attempt % 2 == 0 ? 2 : 6;
        const int seat = attempt % 4 < 2 ? 1 : 4;
        int board[rules::kCells];
        if (!finish_position(board, seat, rng))
            continue;
        ++tried;
        const int win[rules::kSeats + 1] = {};
        for (engine::Level level : kLevels) {
            const rules::Path path = engine::choose_move(board, count, seat, win,
                                                         budget(level, count, 3000), tried);
            EXPECT_TRUE(finishes(board, seat, path))
                << "level " << static_cast<int>(level) << ", seat " << seat << "\n"
                << rules::board_text(board);
        }
    }
    EXPECT_EQ(tried, 40);
}

// Random boards with every seat's pieces scattered, and seats already marked finished.
TEST(ChooseMove, GivesALegalMoveWheneverThereIsOne)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 24; ++round) {
        const int count = std::vector<int>{2, 3, 4, 6}[static_cast<std::size_t>(round % 4)];
        int board[rules::kCells];
        int seats[rules::kSeats];
        const int n = rules::seats_in_play(count, seats);
        const int per_seat = 1 + static_cast<int>(rng() % 10);
        testkit::random_board(board, rng, n * per_seat, std::vector<int>(seats, seats + n));
        int win[rules::kSeats + 1] = {};
        win[seats[n - 1]] = round % 3 == 0;
        for (int i = 0; i < n; ++i) {
            const int seat = seats[i];
            const bool any = !rules::legal_moves_of_seat(board, seat).empty();
            for (engine::Level level : kLevels) {
                const rules::Path path = engine::choose_move(board, count, seat, win,
                                                             budget(level, count, 2000), round);
                std::string error;
                if (win[seat] || !any) {
                    EXPECT_TRUE(path.empty()) << "seat " << seat << "\n" << rules::board_text(board);
                } else {
                    EXPECT_TRUE(rules::check_path(board, seat, path, error))
                        << error << "\nseat " << seat << "\n" << rules::board_text(board);
                }
            }
        }
        // A seat of no game of this size has no move.
        if (count == 2) {
            EXPECT_TRUE(engine::choose_move(board, count, 2, win, engine::Level::easy, 1).empty());
        }
    }
}

TEST(ChooseMove, AStopRaisedBeforehandStillGivesALegalMove)
{
    for (int count : {2, 6}) {
        int board[rules::kCells];
        rules::initialize(board, count);
        const int win[rules::kSeats + 1] = {};
        const std::atomic<bool> stop{true};
        for (engine::Level level : {engine::Level::hard, engine::Level::expert}) {
            const rules::Path path = engine::choose_move(board, count, 1, win, level, 5, &stop);
            std::string error;
            EXPECT_TRUE(rules::check_path(board, 1, path, error)) << error;
        }
    }
}

// Six players, after nine moves of a game hard lost to the move cap: its long hop 12,16 to 24,4
// left the piece in the far corner of seat 5's target, where seat 5 later walled it in on the
// very hole it needed, and neither seat could ever finish. A stranger's corner is no parking
// place, whichever seed breaks the ties.
TEST(ChooseMove, KeepsOutOfAnotherSeatsTarget)
{
    const std::vector<std::string> rows = {
        "            1            ", "           1 1           ", "          3 1 .          ",
        "         1 1 1 1         ", "6 6 6 6 2 . 1 . . 2 . 2 .", " 6 6 6 . . . . . . 2 2 2 ",
        "  . 6 . . . . . . 1 2 2  ", "   6 . . . . . . . . 2   ", "    . . . . . . . . .    ",
        "   5 . . . . . . . . 3   ", "  . 5 5 . . . . . 3 3 .  ", " 5 5 5 . . . . . . 3 3 3 ",
        "5 5 5 5 6 . 2 . . 3 4 3 3", "         4 4 4 4         ", "          4 4 .          ",
        "           4 4           ", "            4            "};
    int board[rules::kCells];
    rules::board_from_text(board, rows);
    const int win[rules::kSeats + 1] = {};
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
        const rules::Path path = engine::choose_move(
            board, 6, 4, win, budget(engine::Level::hard, 6, 100000), seed);
        ASSERT_FALSE(path.empty());
        const rules::Cell &to = path.back();
        const int owner = rules::home_seat(to.x, to.y);
        EXPECT_TRUE(owner == 0 || owner == 4 || owner == rules::partner_seat(4))
            << "seed " << seed << ": to " << rules::cell_text(to) << ", in the target of seat "
            << rules::partner_seat(owner);
    }
}

struct Game {
    std::vector<std::string> moves;
    std::vector<int> finish_order;
    bool ended = false;
};

// Every seat played by the engine, the levels taking turns round the table.
Game play(int count, std::uint64_t seed, int nodes)
{
    Game game;
    int board[rules::kCells];
    rules::initialize(board, count);
    int win[rules::kSeats + 1] = {};
    int seat = 1;
    for (int ply = 0; seat != 0 && ply < 1500; ++ply) {
        const engine::Level level = kOneThreadLevels[seat % 3];
        const rules::Path path = engine::choose_move(board, count, seat, win,
                                                     budget(level, count, nodes), seed + ply);
        std::string error;
        if (!path.empty()) {
            if (!rules::check_path(board, seat, path, error)) {
                ADD_FAILURE() << error << "\n" << rules::board_text(board);
                return game;
            }
            std::string text;
            for (const rules::Cell &cell : path)
                text += rules::cell_text(cell) + " ";
            game.moves.push_back(text);
            rules::apply_path(board, seat, path);
            if (rules::check_win(board, seat)) {
                win[seat] = 1;
                game.finish_order.push_back(seat);
            }
        }
        seat = rules::next_player_no(count, seat, win);
    }
    game.ended = seat == 0;
    if (!game.ended)
        ADD_FAILURE() << count << " players, seed " << seed << ": no end after 1500 moves\n"
                      << rules::board_text(board);
    return game;
}

TEST(ChooseMove, AFixedSeedGameEndsWithEverySeatFinishedAndPlaysAgainAlike)
{
    for (int count : {2, 3, 6}) {
        const Game first = play(count, 11, 600);
        ASSERT_TRUE(first.ended);
        EXPECT_EQ(static_cast<int>(first.finish_order.size()), count);
        const Game again = play(count, 11, 600);
        EXPECT_EQ(again.moves, first.moves) << count << " players";
    }
}

}  // namespace

// Expert takes the cores the process may run on, not the machine's: pinned to one core it
// searches on one thread.
TEST(ExpertLevel, UsesTheCoresItMayRunOn)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(engine::usable_cores(), std::min(CPU_COUNT(&mask), 64));
    EXPECT_EQ(engine::level_config(engine::Level::expert, 2).settings.threads,
              engine::usable_cores());
    int first = 0;
    while (!CPU_ISSET(first, &mask))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = engine::usable_cores();
    const int threads = engine::level_config(engine::Level::expert, 6).settings.threads;
    ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(threads, 1);
}

// Two careful players can wait on each other for ever: here, after 2,000 moves of expert against
// hard (100,000 nodes a move), each advance would lend the other a ladder and neither seat has
// moved forward for hundreds of moves; told nothing of the game's length they are still waiting
// 300 moves later. Past the stand-off mark the seats race, and the game ends.
TEST(ChooseMove, AStandOffEndsOnceTheGameIsLong)
{
    const std::vector<std::string> rows = {
        "            4            ", "           4 4           ", "          . 4 4          ",
        "         4 . 4 4         ", ". . . . . . . . . . . . .", " . . . . . . 4 . . . . . ",
        "  . . . . . . 1 . . . .  ", "   . . . . . . . . . .   ", "    . . . . . . 4 . .    ",
        "   . . . . 1 . . . . .   ", "  . . . . . . . . . . .  ", " . . . . . . 1 . . . . . ",
        ". . . 1 . . . . . . . . .", "         1 1 . .         ", "          . 1 1          ",
        "           1 .           ", "            1            "};
    int board[rules::kCells];
    rules::board_from_text(board, rows);
    int win[rules::kSeats + 1] = {};
    int seat = 1;
    int moves = 2000;
    for (; moves < 2300 && !(win[1] && win[4]); ++moves) {
        engine::Config config =
            budget(seat == 1 ? engine::Level::expert : engine::Level::hard, 2, 100000);
        config.moves_played = moves;
        const rules::Path path = engine::choose_move(board, 2, seat, win, config, 3);
        if (!path.empty()) {
            std::string error;
            ASSERT_TRUE(rules::check_path(board, seat, path, error)) << error;
            rules::apply_path(board, seat, path);
            win[seat] = rules::check_win(board, seat);
        }
        seat = rules::next_player_no(2, seat, win);
        if (seat == 0)
            break;
    }
    EXPECT_TRUE(win[1] && win[4]) << "after " << moves - 2000 << " more moves";
}
