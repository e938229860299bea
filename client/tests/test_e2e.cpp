// End to end: the real starhop binary (STARHOP_BINARY) on a private Xvfb, played with real
// pointer and key events through XTest, and judged by what the screen shows (the driver is
// program_driver.h). A screenshot of the board is saved as e2e_board.png in the test's build
// directory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/tests/program_driver.h"
#include "imaging/png_file.h"
#include "rules/board_text.h"

namespace client {
namespace {

using testkit::Rect;
using testkit::window_rect;
using testkit::window_viewable;

class EndToEnd : public DrivenProgram {};

TEST_F(EndToEnd, NewGameMovesExposeAndQuit)
{
    testkit::Process program;
    std::vector<std::string> argv = {binary_};
    argv.insert(argv.end(), kQuietOptions.begin(), kQuietOptions.end());
    ASSERT_TRUE(program.start(argv, [&] {
        testkit::Streams streams;
        streams.input_pipe = false;
        streams.output_file = "/dev/null";
        streams.environment = {"XDG_CONFIG_HOME=" + config_.file("config")};
        return streams;
    }())) << program.error();
    const std::string name = [&] {
        std::string path = binary_;
        return path.substr(path.rfind('/') + 1);
    }();
    ASSERT_TRUE(testkit::wait_until([&] {
        top_ = testkit::find_top_level(display_, name);
        return top_ != None && innermost_of_size(display_, top_, kBoardWidth, kBoardHeight);
    }, 10000)) << "no main window";
    board_ = innermost_of_size(display_, top_, kBoardWidth, kBoardHeight);
    int board[rules::kCells] = {};
    EXPECT_EQ(board_matches(board, {}, 0), "") << "at start-up";

    // Game > New Game, "2", OK.
    const std::vector<Window> before_menu = shown_top_levels(display_);
    open_game_menu();
    const Window menu = wait_new_top_level(display_, before_menu);
    ASSERT_NE(menu, None) << "the Game menu did not open";
    std::vector<Window> entries = menu_entries(display_, menu);  // tear-off line, New Game, ...
    ASSERT_GE(entries.size(), 3u);
    testkit::click_window(display_, entries[1]);
    std::vector<Window> before_dialog = before_menu;
    before_dialog.push_back(menu);
    const Window dialog = wait_new_top_level(display_, before_dialog);
    ASSERT_NE(dialog, None) << "the New Game dialog did not open";
    const Window field = text_field(display_, dialog);
    ASSERT_NE(field, None);
    testkit::click_window(display_, field);
    clear_text(display_);
    type_text(display_, "2");
    click_ok(display_, dialog);
    ASSERT_TRUE(testkit::wait_until([&] { return !window_viewable(display_, dialog); }, 10000))
        << "OK did not close the dialog";
    rules::initialize(board, 2);
    EXPECT_EQ(board_matches(board, {}, 1), "") << "after New Game with 2";

    // Seat 1: a step from (11, 3) to (12, 4), entered and then made.
    click_cell(11, 3);
    EXPECT_EQ(board_matches(board, {{11, 3}}, 1), "") << "piece selected";
    click_cell(12, 4);
    EXPECT_EQ(board_matches(board, {{11, 3}, {12, 4}}, 1), "") << "step entered";
    click_cell(12, 4);
    board[rules::cell_index(11, 3)] = 0;
    board[rules::cell_index(12, 4)] = 1;
    EXPECT_EQ(board_matches(board, {}, 4), "") << "step made, seat 4 to move";

    // Seat 4: a step from (9, 13) to (8, 12).
    for (const auto &cell : {std::make_pair(9, 13), {8, 12}, {8, 12}})
        click_cell(cell.first, cell.second);
    board[rules::cell_index(9, 13)] = 0;
    board[rules::cell_index(8, 12)] = 4;
    EXPECT_EQ(board_matches(board, {}, 1), "") << "seat 4 moved";

    // Seat 1: two jumps, (12, 2) over (13, 3) to (14, 4), then over (12, 4) to (10, 4).
    click_cell(12, 2);
    click_cell(14, 4);
    click_cell(10, 4);
    EXPECT_EQ(board_matches(board, {{12, 2}, {14, 4}, {10, 4}}, 1), "") << "two jumps entered";
    click_cell(10, 4);
    board[rules::cell_index(12, 2)] = 0;
    board[rules::cell_index(10, 4)] = 1;
    EXPECT_EQ(board_matches(board, {}, 4), "") << "two-jump move made\n" << rules::board_text(board);
    std::string error;
    EXPECT_TRUE(imaging::write_png("e2e_board.png",
                                   testkit::grab(display_, board_, Rect{0, 0, kBoardWidth, kBoardHeight}),
                                   &error))
        << error;

    // Cover part of the board with a window of our own, then uncover it.
    XSetWindowAttributes cover_attributes = {};
    cover_attributes.override_redirect = True;
    cover_attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    const Rect b = window_rect(display_, board_);
    const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), b.x + 150, b.y + 20,
                                       500, 600, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &cover_attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    const imaging::Image uncovered = expected_board(board, {}, 4);
    EXPECT_TRUE(testkit::wait_until([&] { return !board_difference(uncovered).empty(); }, 2000))
        << "the cover hid nothing";
    XUnmapWindow(display_, cover);
    XDestroyWindow(display_, cover);
    XSync(display_, False);
    EXPECT_EQ(board_matches(board, {}, 4), "") << "after uncovering";

    // Game > Exit: the moves are not saved, so it asks first; Discard, and the program ends
    // with status 0.
    const std::vector<Window> before_exit = shown_top_levels(display_);
    open_game_menu();
    const Window menu2 = wait_new_top_level(display_, before_exit);
    ASSERT_NE(menu2, None);
    entries = menu_entries(display_, menu2);  // ..., Exit
    ASSERT_GE(entries.size(), 3u);
    testkit::click_window(display_, entries.back());
    std::vector<Window> before_question = before_exit;
    before_question.push_back(menu2);
    const Window question = wait_new_top_level(display_, before_question);
    ASSERT_NE(question, None) << "no question";
    EXPECT_EQ(testkit::window_name(display_, question), "Unsaved Game");
    EXPECT_TRUE(program.running());
    // Its buttons are gadgets but Discard, a button of its own with a window.
    const std::vector<Window> leaves = testkit::viewable_leaves(display_, question);
    ASSERT_EQ(leaves.size(), 1u) << "Discard is the question's one window of its own";
    testkit::click_window(display_, leaves[0]);
    ASSERT_TRUE(program.wait(10000)) << "Discard did not end the program";
    EXPECT_EQ(program.exit_status(), 0);
}

}  // namespace
}  // namespace client
