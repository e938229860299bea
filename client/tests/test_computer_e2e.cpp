// Computer seats in the real starhop binary, driven from outside with real events and judged
// by the screen (program_driver.h): the computer's move stands marked before it is made; a
// person plays a whole game against the computer, with a hint on the way; a game of two
// computer seats plays itself to its end; a long search never holds the window up, and Exit
// ends the program while the computer is still thinking. Screenshots of a computer's marked
// move and of the finished game go to build-test/screenshots/.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/tests/gui_support.h"
#include "client/tests/program_driver.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "rules/rules.h"
#include "testkit/clock.h"
#include "testkit/process.h"

namespace client {
namespace {

constexpr int kWaitMs = 60000;  // a search and its marks on a shared, noisy machine

class ComputerSeats : public DrivenProgram {
protected:
    // The visible part of the board now.
    imaging::Image shown_board(testkit::Rect &seen)
    {
        XSync(display_, False);
        seen = testkit::visible_area(display_, board_);
        return seen.empty() ? imaging::Image() : testkit::grab(display_, board_, seen);
    }

    // The holes whose square on the screen is not as in want.
    std::vector<rules::Cell> changed_cells(const imaging::Image &shown, const testkit::Rect &seen,
                                           const imaging::Image &want)
    {
        const PictureSet &set = PictureSet::get();
        const int w = std::max(set.pieces[1].width, set.square.width + 3);
        const int h = std::max(set.pieces[1].height, set.square.height + 2);
        std::vector<rules::Cell> out;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y) {
                if (!rules::is_hole(x, y))
                    continue;
                const testkit::Rect cell{x_to_xaxis(x), y_to_yaxis(y), w, h};
                if (!testkit::first_difference(shown, seen.x, seen.y, want, 0, 0, cell).empty())
                    out.push_back(rules::Cell{x, y});
            }
        return out;
    }

    // Waits until the board shows a move of seat's, made, with the turn passed on; returns
    // the move (one of the rules' legal moves, whose path may differ from the chain the
    // program showed) and every distinct marked picture seen before it was made.
    bool wait_computer_move(const int board[rules::kCells], int seat, const int win[],
                            rules::Path &move, std::vector<imaging::Image> &marked)
    {
        const imaging::Image before = expected_board(board, {}, seat);
        const std::vector<rules::Path> legal = rules::legal_moves_of_seat(board, seat);
        return testkit::wait_until([&] {
            testkit::Rect seen;
            const imaging::Image shown = shown_board(seen);
            if (shown.width == 0 || testkit::first_difference(shown, seen.x, seen.y, before, 0, 0,
                                                              seen).empty())
                return false;  // still thinking
            const std::vector<rules::Cell> changed = changed_cells(shown, seen, before);
            for (const rules::Path &path : legal) {
                if (std::find(changed.begin(), changed.end(), path.back()) == changed.end() ||
                    std::find(changed.begin(), changed.end(), path.front()) == changed.end())
                    continue;
                int after[rules::kCells];
                std::copy(board, board + rules::kCells, after);
                rules::apply_path(after, seat, path);
                int now_win[rules::kSeats + 1];
                std::copy(win, win + rules::kSeats + 1, now_win);
                if (rules::check_win(after, seat))
                    now_win[seat] = 1;
                const int next = rules::next_player_no(2, seat, now_win);
                const imaging::Image made = expected_board(after, {}, next != 0 ? next : seat);
                if (testkit::first_difference(shown, seen.x, seen.y, made, 0, 0, seen).empty()) {
                    move = path;
                    return true;
                }
            }
            if (marked.size() < 8 &&
                (marked.empty() ||
                 !testkit::first_difference(shown, 0, 0, marked.back(), 0, 0, seen).empty()))
                marked.push_back(shown);
            return false;
        }, kWaitMs);
    }

    // Enters a move with the mouse: every cell of its path, then the last one again.
    void enter(const rules::Path &path)
    {
        for (const rules::Cell &cell : path)
            click_cell(cell.x, cell.y);
        click_cell(path.back().x, path.back().y);
    }
};

// The computer's first move shows its frame and step number before it is made. Its pause is
// longer than the test, so that however slowly the machine looks the marks are still there;
// that a marked move is then made, the whole game below shows.
TEST_F(ComputerSeats, TheComputersMoveStandsMarkedBeforeItIsMade)
{
    ASSERT_TRUE(start({"-computer", "1", "-level", "medium", "-xrm", "*computerNodes: 3000",
                       "-xrm", "*computerSeed: 5", "-xrm", "*pathPause: 600000"}))
        << "no board";
    ASSERT_TRUE(new_game("2"));
    int board[rules::kCells];
    rules::initialize(board, 2);

    // A first move is a lone step or jump, so its path is the rules' one.
    const std::vector<rules::Path> legal = rules::legal_moves_of_seat(board, 1);
    std::vector<imaging::Image> wanted;  // composed once: each look stays cheap
    for (const rules::Path &path : legal)
        wanted.push_back(expected_board(board, path, 1));
    rules::Path marked;
    imaging::Image marks;
    ASSERT_TRUE(testkit::wait_until([&] {
        testkit::Rect seen;
        const imaging::Image shown = shown_board(seen);
        if (shown.width == 0)
            return false;
        for (std::size_t i = 0; i < legal.size(); ++i)
            if (testkit::first_difference(shown, seen.x, seen.y, wanted[i], 0, 0, seen).empty()) {
                marked = legal[i];
                marks = shown;
                return true;
            }
        return false;
    }, kWaitMs)) << "no legal move of seat 1 stood marked on the board";
    ASSERT_EQ(marked.size(), 2u) << "a first move is one leg";
    save_screenshot("computer-move-marked", marks);
}

// The person at seat 4 against the computer at seat 1, to the end of the game, with no pause
// on the computer's moves. Ctrl+H on the person's first turn marks a legal move and makes
// none, and pressing its last cell makes it.
TEST_F(ComputerSeats, APersonPlaysAWholeGameAgainstTheComputer)
{
    ASSERT_TRUE(start({"-computer", "1", "-level", "medium", "-xrm", "*computerNodes: 3000",
                       "-xrm", "*computerSeed: 5", "-xrm", "*pathPause: 0"}))
        << "no board";
    ASSERT_TRUE(new_game("2"));
    int board[rules::kCells];
    rules::initialize(board, 2);
    int win[rules::kSeats + 1] = {};

    rules::Path move;
    std::vector<imaging::Image> marked;
    ASSERT_TRUE(wait_computer_move(board, 1, win, move, marked))
        << "no legal move of seat 1 came on the board";
    rules::apply_path(board, 1, move);

    // The person's first turn: a hint, its marks on the board, nothing moved.
    EXPECT_EQ(board_matches(board, {}, 4), "");
    testkit::press_key(display_, XK_h, {XK_Control_L});
    const std::vector<rules::Path> legal = rules::legal_moves_of_seat(board, 4);
    rules::Path hint;
    ASSERT_TRUE(testkit::wait_until([&] {
        testkit::Rect seen;
        const imaging::Image shown = shown_board(seen);
        for (const rules::Path &path : legal)
            if (testkit::first_difference(shown, seen.x, seen.y, expected_board(board, path, 4),
                                          0, 0, seen)
                    .empty()) {
                hint = path;
                return true;
            }
        return false;
    }, kWaitMs)) << "Ctrl+H marked no legal move of seat 4";
    // Its last cell pressed makes it: the computer's next move is judged on that board (the
    // board between the two may show for no longer than a search of the computer's takes).
    click_cell(hint.back().x, hint.back().y);
    rules::apply_path(board, 4, hint);

    // On to the end: the person plays the greedy player's moves, the computer its own.
    int seat = 1;
    for (int moves = 3; seat != 0; ++moves) {
        ASSERT_LT(moves, 600) << "the game does not end\n" << rules::board_text(board);
        if (seat == 1) {
            marked.clear();
            ASSERT_TRUE(wait_computer_move(board, 1, win, move, marked))
                << "move " << moves << ": no legal move of seat 1 came on the board after "
                << (moves == 3 ? "the hint's" : "seat 4's") << " move\n"
                << rules::board_text(board);
        } else {
            ASSERT_TRUE(bot::choose_move(board, 4, move));
            enter(move);
        }
        rules::apply_path(board, seat, move);
        if (rules::check_win(board, seat))
            win[seat] = 1;
        const int next = rules::next_player_no(2, seat, win);
        // The computer's move is judged whole when it comes; the person's board now, unless
        // the computer's next move may already cover it.
        if (seat == 4 && next != 1) {
            ASSERT_EQ(board_matches(board, {}, next != 0 ? next : seat, kWaitMs), "")
                << "move " << moves << " by seat 4";
        }
        seat = next;
    }
    testkit::Rect seen;
    save_screenshot("computer-game-over", shown_board(seen));

    // The game is over: nothing thinks any more, and the program ends at once.
    ASSERT_TRUE(quit());
    ASSERT_TRUE(program_.wait(20000)) << "OK on the question did not end the program";
    EXPECT_EQ(program_.exit_status(), 0);
}

// Both seats the computer's: the game plays itself to its end, every piece in its target.
TEST_F(ComputerSeats, AnAllComputerGameEnds)
{
    ASSERT_TRUE(start({"-computer", "1,4", "-level", "easy", "-xrm", "*computerNodes: 2000",
                       "-xrm", "*computerSeed: 5", "-xrm", "*pathPause: 0"}))
        << "no board";
    ASSERT_TRUE(new_game("2"));
    int board[rules::kCells];
    rules::initialize(board, 2);
    for (int &code : board)
        code = code == 1 ? 4 : code == 4 ? 1 : code;
    const imaging::Image ended[] = {expected_board(board, {}, 1), expected_board(board, {}, 4)};
    std::string last;
    EXPECT_TRUE(testkit::wait_until([&] {
        for (const imaging::Image &want : ended)
            if ((last = board_difference(want)).empty())
                return true;
        return false;
    }, 120000)) << "the game did not end: " << last;

    // The Game menu over the ended game, for a person to look at.
    const std::vector<Window> before = shown_top_levels(display_);
    open_game_menu();
    const Window menu = wait_new_top_level(display_, before);
    ASSERT_NE(menu, None) << "the Game menu did not open";
    const testkit::Rect t = testkit::window_rect(display_, top_),
                        m = testkit::window_rect(display_, menu);
    save_screenshot("computer-game-menu",
                    testkit::grab_screen(display_, testkit::Rect{t.x, t.y, m.x + m.width - t.x + 20,
                                                                 m.y + m.height - t.y + 20}));
    testkit::press_key(display_, XK_Escape);
    ASSERT_TRUE(testkit::wait_until([&] { return !testkit::window_viewable(display_, menu); },
                                    10000));
    ASSERT_TRUE(quit());
    ASSERT_TRUE(program_.wait(20000)) << "OK on the question did not end the program";
}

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
    const double before = testkit::cpu_seconds(program_.pid());
    ASSERT_TRUE(testkit::wait_until(
        [&] { return testkit::cpu_seconds(program_.pid()) > before + 1.0; }, 60000))
        << "seat 1 is the computer's, but nothing thinks";
    EXPECT_EQ(board_matches(board, {}, 1), "") << "the search moved something";

    // The window answers at once: the menu, its dialog, and an expose.
    ASSERT_TRUE(quit()) << "no quit question while the computer thinks";
    ASSERT_TRUE(program_.wait(20000)) << "OK on the question did not end the program";
    EXPECT_EQ(program_.exit_status(), 0);
}

}  // namespace
}  // namespace client
