// The pictures as the X server shows them: the real widget tree on a private Xvfb, the six-
// player layout and every turn picture drawn through the board's operations, compared pixel
// for pixel with the XPM data and saved for a person to look at.
//
// Screenshots land in build-test/screenshots/: pictures-board.png (the board with seat 1's
// turn picture), pictures-turns.png (the six turn pictures as shown, side by side) and
// pictures-turns-x4.png, the same enlarged four times.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <string>

#include "client/draw.h"
#include "client/images.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/gui_support.h"
#include "play/move_entry.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

constexpr int kTurnWidth = 122, kTurnHeight = 93;

}  // namespace

TEST(BoardScreenshot, SixPlayersAndEveryTurnPictureShowExactlyTheirPictures)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.ok()) << "Xvfb did not start: " << server.error();
    static char name[] = "starhop";
    static char *argv[] = {name, nullptr};
    static int argc = 1;
    XtAppContext app = build_main_window(argc, argv);
    Display *display = XtDisplay(drawing_a);
    settle(app, display);

    // The layout as a New Game draws it, without its turn picture: those come one by one.
    play::Game game;
    play::Ops ops = play::new_game(game, 6).ops;
    ASSERT_EQ(ops.back().kind, play::Op::kTurn);
    ops.pop_back();
    carry_out(drawing_a, ops);

    const testkit::Rect whole = {0, 0, kBoardWidth, kBoardHeight};
    imaging::Image strip(6 * kTurnWidth, kTurnHeight);  // the six turn pictures as shown
    for (int seat = rules::kSeats; seat >= 1; --seat) {  // seat 1 last: the board as a game begins
        show_turn_picture(drawing_a, seat);
        settle(app, display);
        const imaging::Image shown = testkit::grab(display, whole_screen.pixmap, whole);
        ASSERT_EQ(shown.width, kBoardWidth) << "cannot read the backing pixmap";
        const imaging::Image expected = expected_board(game.board, {}, seat);
        EXPECT_EQ(testkit::first_difference(shown, 0, 0, expected, 0, 0, whole), "")
            << "seat " << seat;
        imaging::paint(strip, imaging::crop(shown, kTurnPictureX, kTurnPictureY, kTurnWidth,
                                            kTurnHeight),
                       (seat - 1) * kTurnWidth, 0);
        if (seat == 1)
            save_screenshot("pictures-board", shown);
    }
    save_screenshot("pictures-turns", strip);
    save_screenshot("pictures-turns-x4", imaging::enlarge(strip, 4));
}

}  // namespace client
