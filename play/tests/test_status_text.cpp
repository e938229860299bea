// The status line's words: whose turn, the last move, the finishes and the order at the end,
// told from the moves of a game that is played to its end, through undo as well.
#include "play/status_text.h"

#include <gtest/gtest.h>

#include "rules/board_text.h"

namespace play {
namespace {

// A two-player game a few moves from its end: red (seat 1) fills green's home but for 9,13,
// one step away at 8,12; green (seat 4) fills red's home but for 15,3, two steps away at 17,5.
Game nearly_finished()
{
    Game game;
    rules::empty_board(game.board);
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            if (!rules::is_hole(x, y))
                continue;
            const int home = rules::home_seat(x, y);
            if (home == 4 && !(x == 9 && y == 13))
                game.board[rules::cell_index(x, y)] = 1;
            if (home == 1 && !(x == 15 && y == 3))
                game.board[rules::cell_index(x, y)] = 4;
        }
    game.board[rules::cell_index(8, 12)] = 1;
    game.board[rules::cell_index(17, 5)] = 4;
    game.total_no_of_player = 2;
    game.current_player_no = game.local_player_no = 1;
    return game;
}

struct Played {
    History history;
    Game game;
};

Played play_to_the_end()
{
    Played p;
    p.game = nearly_finished();
    p.history.start(p.game);
    const Move moves[] = {{1, {{8, 12}, {9, 13}}}, {4, {{17, 5}, {16, 4}}}, {4, {{16, 4}, {15, 3}}}};
    for (const Move &move : moves) {
        const Game before = p.game;
        EXPECT_EQ(make_move(p.game, move.path).result, Result::kMoved)
            << rules::board_text(p.game.board);
        p.history.record(before, move, p.game);
    }
    return p;
}

std::string line_now(const History &history, const Sitters &sitters,
                     Activity activity = Activity::kNone)
{
    const Report report = report_moves(history.start_position(), history.moves_made());
    return status_line(history.current(), report, sitters, activity);
}

TEST(StatusText, AFinishedGameToldMoveByMove)
{
    Played p = play_to_the_end();
    const Sitters people;
    ASSERT_EQ(p.game.current_player_no, 0) << "every seat has finished";
    EXPECT_EQ(line_now(p.history, people), "Game over: Red first in 1 move, Green second in 2 moves.");
    const Report report = report_moves(p.history.start_position(), p.history.moves_made());
    EXPECT_EQ(summary_text(report, people),
              "Every seat has finished.\n\n1. Red: 1 move\n2. Green: 2 moves");

    // Back through the game: each position tells its own last move and finish.
    p.history.undo();
    EXPECT_EQ(line_now(p.history, people), "Green: 17,5 to 16,4, a step. Green to move.");
    p.history.undo();
    EXPECT_EQ(line_now(p.history, people),
              "Red: 8,12 to 9,13, a step. Red finishes first in 1 move. Green to move.");
    p.history.undo();
    EXPECT_EQ(line_now(p.history, people), "Red to move.");
    p.history.redo();
    const Report once = report_moves(p.history.start_position(), p.history.moves_made());
    EXPECT_EQ(once.finished, std::vector<int>{1});
    EXPECT_EQ(once.last.seat, 1);
    EXPECT_TRUE(once.last_finished);
}

TEST(StatusText, WhoIsNamedHow)
{
    Sitters sitters;
    sitters[2] = {Sitter::kComputer, engine::Level::hard, ""};
    sitters[3] = {Sitter::kUser, engine::Level::medium, "ann"};
    sitters[5] = {Sitter::kYou, engine::Level::medium, "bob"};
    struct Row {
        int seat;
        bool thinking;
        const char *turn;
    } rows[] = {
        {1, false, "Red to move"},
        {2, true, "Blue (computer, hard) is thinking"},
        {2, false, "Blue (computer, hard) to move"},
        {3, false, "ann to move"},
        {5, false, "Your move (yellow)"},
        {6, false, "Cyan to move"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(turn_text(row.seat, sitters[row.seat], row.thinking), row.turn) << row.seat;
    EXPECT_EQ(finish_text(5, sitters[5], 2, 1), "You finish second in 1 move");
    EXPECT_EQ(finish_text(3, sitters[3], 6, 200), "ann finishes sixth in 200 moves");
    EXPECT_EQ(move_text({4, {{4, 12}, {6, 10}, {8, 12}}}, sitters[4]),
              "Green: 4,12 to 8,12 over 2 jumps");
    EXPECT_EQ(move_text({3, {{4, 12}, {8, 12}}}, sitters[3]), "ann: 4,12 to 8,12 over 1 jump");
    EXPECT_EQ(move_text({2, {{4, 12}, {6, 12}}}, sitters[2]),
              "Blue (computer, hard): 4,12 to 6,12, a step");
    EXPECT_EQ(seat_name(3, Sitter{Sitter::kUser, engine::Level::medium, ""}), "Magenta");
}

TEST(StatusText, TheLineBeforeAGameAndWhileTheComputerWorks)
{
    Game game;  // as at start-up: no game
    Report none;
    Sitters sitters;
    EXPECT_EQ(status_line(game, none, sitters, Activity::kNone),
              "Choose New Game in the Game menu to start a game.");
    new_game(game, 3);
    sitters[1] = {Sitter::kComputer, engine::Level::easy, ""};
    EXPECT_EQ(status_line(game, none, sitters, Activity::kThinking),
              "Red (computer, easy) is thinking.");
    sitters[1] = Sitter();
    EXPECT_EQ(status_line(game, none, sitters, Activity::kHint),
              "Red to move; looking for a hint.");
}

// A position that starts with a seat finished (a prepared board) lists it first, and a move
// that does not change who has finished names no finish.
TEST(StatusText, SeatsFinishedAtTheStartComeFirst)
{
    Game start = nearly_finished();
    start.win[4] = 1;
    const Report report = report_moves(start, {{1, {{8, 12}, {9, 13}}}});
    EXPECT_EQ(report.finished, (std::vector<int>{4, 1}));
    EXPECT_EQ(report.moves[1], 1);
    EXPECT_EQ(report.moves[4], 0);
    EXPECT_EQ(order_text(report, Sitters()), "Green first in 0 moves, Red second in 1 move");
    const Report no_finish = report_moves(start, {{4, {{17, 5}, {16, 4}}}});
    EXPECT_FALSE(no_finish.last_finished);
}

}  // namespace
}  // namespace play
