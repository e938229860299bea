// Moves that travel: the move presenter on the real widget tree, driven by its own toolkit
// timers. After every leg the backing pixmap must show exactly the board with the piece on that
// leg's cell; the end of a travelling move must be the very picture of an instant one; a press
// during the travel first finishes it; marks held before a move, queued presentations and
// their done() callbacks come in order.
//
// Timers are stepped one at a time with XtAppProcessEvent(XtIMTimer), which waits for the
// next one: nothing here depends on how long a pause really lasts.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/Text.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/draw.h"
#include "client/view.h"
#include "client/move_presenter.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/in_process.h"
#include "rules/board_text.h"
#include "testkit/xscreen.h"

namespace client {
namespace {

XtAppContext app;
Display *display;

class Travel : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_in_process(app, display);
        ASSERT_TRUE(started) << "no Xvfb or no board window";
        app_resources.leg_pause = 0;
    }
    void TearDown() override
    {
        finish_presenting();
        app_resources.leg_pause = 0;
    }
};

void start_game(const char *count)
{
    XmTextSetString(input_field, const_cast<char *>(count));
    new_game_enter_callback(input_field, nullptr, nullptr);
}

void place(int code, int column, int row)
{
    act(table().place({column, row}, code));
}

// Seat 1 from (11, 3) jumps to (13, 5), (15, 7) and (17, 9) over three seat-4 pieces.
const rules::Path kLane = {{11, 3}, {13, 5}, {15, 7}, {17, 9}};

void set_up_jump_lane()
{
    start_game("2");
    place(4, 12, 4);
    place(4, 14, 6);
    place(4, 16, 8);
}

void enter_lane_and_move()
{
    for (const rules::Cell &c : kLane)
        press_cell(c.x, c.y);
    press_cell(kLane.back().x, kLane.back().y);
}

// The board with the piece of seat on kLane[leg] instead of its start.
imaging::Image board_at_leg(const int before[rules::kCells], size_t leg, int seat, int turn)
{
    int board[rules::kCells];
    std::copy(before, before + rules::kCells, board);
    board[rules::cell_index(kLane[0].x, kLane[0].y)] = 0;
    board[rules::cell_index(kLane[leg].x, kLane[leg].y)] = seat;
    return expected_board(board, {}, turn);
}

bool same(const imaging::Image &a, const imaging::Image &b)
{
    const testkit::Rect whole{0, 0, kBoardWidth, kBoardHeight};
    return testkit::first_difference(a, 0, 0, b, 0, 0, whole).empty();
}

// Runs the toolkit's timers one by one until the presenter is done; every distinct picture of
// the backing pixmap on the way, the first one (as it stands now) included.
std::vector<imaging::Image> frames_until_done()
{
    XSync(display, False);
    std::vector<imaging::Image> frames{backing_pixmap(display)};
    for (int guard = 0; presenting() && guard < 1000; ++guard) {
        XtAppProcessEvent(app, XtIMTimer);
        XSync(display, False);
        imaging::Image now = backing_pixmap(display);
        if (!same(now, frames.back()))
            frames.push_back(std::move(now));
    }
    return frames;
}

TEST_F(Travel, EachLegIsShownExactlyAndTheEndIsTheInstantPicture)
{
    set_up_jump_lane();
    int before[rules::kCells];
    std::copy(table().game().board, table().game().board + rules::kCells, before);
    enter_lane_and_move();
    const imaging::Image instant = backing_pixmap(display);
    EXPECT_FALSE(presenting()) << "with legPause 0 the move is drawn at once";
    EXPECT_TRUE(same(instant, board_at_leg(before, 3, 1, 4)));

    set_up_jump_lane();
    app_resources.leg_pause = 40;
    enter_lane_and_move();
    EXPECT_TRUE(presenting());
    EXPECT_EQ(table().game().current_player_no, 4) << "the model moves at once; only the picture follows";
    const std::vector<imaging::Image> frames = frames_until_done();
    ASSERT_EQ(frames.size(), 3u) << "one picture a leg";
    const testkit::Rect whole{0, 0, kBoardWidth, kBoardHeight};
    for (size_t leg = 1; leg <= 2; ++leg)
        EXPECT_EQ(testkit::first_difference(frames[leg - 1], 0, 0, board_at_leg(before, leg, 1, 1),
                                            0, 0, whole), "")
            << "after leg " << leg << ": the piece on " << rules::cell_text(kLane[leg])
            << ", the marks gone, seat 1's turn picture still up";
    EXPECT_EQ(testkit::first_difference(frames[2], 0, 0, instant, 0, 0, whole), "")
        << "the travelled move ends on the instant move's picture";
    EXPECT_EQ(board_difference(display, instant), "");
    save_screenshot("travel-end", frames[2]);
}

TEST_F(Travel, APressDuringTheTravelFinishesItFirst)
{
    set_up_jump_lane();
    int before[rules::kCells];
    std::copy(table().game().board, table().game().board + rules::kCells, before);
    app_resources.leg_pause = 60000;  // never fires within the test: the press must finish it
    enter_lane_and_move();
    ASSERT_TRUE(presenting());
    EXPECT_EQ(board_difference(display, board_at_leg(before, 1, 1, 1)), "") << "first leg";
    press_cell(12, 16);  // seat 4 selects a piece
    EXPECT_FALSE(presenting());
    int after[rules::kCells];
    std::copy(before, before + rules::kCells, after);
    after[rules::cell_index(11, 3)] = 0;
    after[rules::cell_index(17, 9)] = 1;
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(after));
    EXPECT_EQ(board_difference(display, expected_board(after, {{12, 16}}, 4)), "")
        << "the move ended, then seat 4's piece was selected";
}

// As a computer's or a network player's move is shown: its marks first, held, then the move.
TEST_F(Travel, HeldMarksThenTheMoveThenDoneInOrderAcrossAQueue)
{
    set_up_jump_lane();
    int before[rules::kCells];
    std::copy(table().game().board, table().game().board + rules::kCells, before);
    app_resources.leg_pause = 30;
    std::vector<std::string> log;

    play::Game &game = table().game_for_test();  // the presenter alone: the table is not asked
    Presentation first;
    first.marks = play::show_path(game, kLane).ops;
    first.hold_ms = 50;
    const play::Outcome moved = play::make_move(game, kLane);
    ASSERT_EQ(moved.result, play::Result::kMoved);
    first.move = moved.ops;
    first.done = [&] { log.push_back("first done"); };
    present(std::move(first));
    EXPECT_EQ(board_difference(display, expected_board(before, kLane, 1)), "")
        << "the path's numbers and frame are held on the board before the move";
    EXPECT_TRUE(log.empty());

    // Seat 4 answers with a step; given now, it waits for the first move to end.
    const rules::Path step = {{9, 13}, {8, 12}};
    Presentation second;
    second.move = play::make_move(game, step).ops;
    ASSERT_FALSE(second.move.empty());
    second.done = [&] { log.push_back("second done"); };
    present(std::move(second));
    EXPECT_TRUE(log.empty());

    const std::vector<imaging::Image> frames = frames_until_done();
    EXPECT_EQ(log, (std::vector<std::string>{"first done", "second done"}));
    // Marks, three legs, then the step (drawn at once after the first move's last leg, so it
    // makes no picture of its own before the end).
    EXPECT_EQ(frames.size(), 4u);
    int after[rules::kCells];
    std::copy(before, before + rules::kCells, after);
    after[rules::cell_index(11, 3)] = 0;
    after[rules::cell_index(17, 9)] = 1;
    after[rules::cell_index(9, 13)] = 0;
    after[rules::cell_index(8, 12)] = 4;
    EXPECT_EQ(board_difference(display, expected_board(after, {}, 1)), "");
}

TEST_F(Travel, FinishingRunsEveryPendingDoneOnce)
{
    set_up_jump_lane();
    app_resources.leg_pause = 60000;
    int done = 0;
    play::Game &game = table().game_for_test();  // the presenter alone: the table is not asked
    Presentation p;
    p.marks = play::show_path(game, kLane).ops;
    p.hold_ms = 60000;
    p.move = play::make_move(game, kLane).ops;
    p.done = [&] { ++done; };
    present(std::move(p));
    EXPECT_EQ(done, 0);
    finish_presenting();
    EXPECT_EQ(done, 1);
    finish_presenting();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(presenting());
    EXPECT_EQ(board_difference(display, expected_board(table().game().board, {}, 4)), "");
}

}  // namespace
}  // namespace client
