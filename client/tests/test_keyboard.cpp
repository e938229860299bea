// A whole game with the keyboard alone, on the real widget tree, through real key events
// (XTest): New Game from the menu bar by F10, the first moves walked to with Tab and the
// arrows and made with Space, the rest taken from hints (H, then Return on the hint's last
// hole) against a computer seat, to the end. Then the words of the finished game: the status
// line's finishing order with each seat's moves, the summary beside the board, and the last
// move's ring on the board.
//
// There is no window manager on the test's screen, so the keyboard goes where the pointer is:
// the pointer rests on the board, and a dialog that opens is given the focus as a window
// manager would give it.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <string>

#include "art/pictures.h"
#include "client/board_overlay.h"
#include "client/board_scale.h"
#include "client/move_presenter.h"
#include "client/shell.h"
#include "client/status_line.h"
#include "client/tests/board_picture.h"
#include "client/tests/gui_support.h"
#include "client/tests/in_process.h"
#include "client/view.h"
#include "play/status_text.h"
#include "rules/board_text.h"
#include "testkit/xscreen.h"

namespace client {
namespace {

XtAppContext app;
Display *display;

void key(KeySym keysym, const std::vector<KeySym> &held = {})
{
    testkit::press_key(display, keysym, held);
    XSync(display, False);
    settle(app, display);
}

// The pointer over the board (where no click goes), so that the keys go to the main window.
void pointer_on_board()
{
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(display, XtWindow(drawing_a), DefaultRootWindow(display), 20, 20, &rx,
                          &ry, &child);
    XTestFakeMotionEvent(display, -1, rx, ry, 0);
    XSync(display, False);
}

bool cursor_on(int column, int row)
{
    return board_overlay().cursor_shown() && board_overlay().cursor() == rules::Cell{column, row};
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_in_process(
            app, display,
            {"-computer", "4:medium", "-xrm", "*computerNodes: 400", "-xrm",
             "*computerSeed: 3", "-xrm", "*pathPause: 0", "-xrm", "*lastMoveMark: true",
             "-scale", "1"});
        ASSERT_TRUE(started) << "no Xvfb or no board window";
    }
};

TEST_F(Keyboard, AWholeGameAgainstTheComputerWithKeysAlone)
{
    pointer_on_board();
    // F10 opens the Game menu, Down and Return choose New Game.
    key(XK_F10);
    key(XK_Down);
    key(XK_Return);
    ASSERT_TRUE(run_until(app, display, [] { return widget_shown(new_game_dialog); }))
        << "New Game did not open its dialog";
    XSetInputFocus(display, XtWindow(XtParent(new_game_dialog)), RevertToParent, CurrentTime);
    settle(app, display);
    key(XK_2);  // over the count offered, which the field holds selected
    key(XK_Return);
    ASSERT_TRUE(run_until(app, display, [] { return !widget_shown(new_game_dialog); }))
        << "Return did not start the game";
    ASSERT_EQ(table().game().total_no_of_player, 2);
    EXPECT_EQ(status_text(), "Red to move.");
    EXPECT_TRUE(XtIsSensitive(XtNameToWidget(main_shell(), "*Hint"))) << "a person to move";
    pointer_on_board();

    // The first move walked to: Tab goes over red's pieces in reading order, from the middle
    // of the board to the top point and on; End is the diagonal down to the left.
    for (int i = 0; i < 7; ++i)
        key(XK_Tab);
    ASSERT_TRUE(cursor_on(9, 3));
    key(XK_space);
    EXPECT_EQ(table().game().path.size(), 1u) << "Space selects the piece under the cursor";
    key(XK_Escape);
    EXPECT_TRUE(table().game().path.empty()) << "Escape lets it go";
    key(XK_space);
    key(XK_End);
    ASSERT_TRUE(cursor_on(8, 4));
    key(XK_space);
    ASSERT_EQ(table().game().path.size(), 2u);
    key(XK_space);
    ASSERT_TRUE(run_until(app, display, [] { return table().game().current_player_no == 1; }))
        << "the move was not made, or the computer did not answer";
    EXPECT_EQ(table().history().moves_made().front().path, (rules::Path{{9, 3}, {8, 4}}));

    // The rest from hints, to the end.
    int moves = 1;
    while (table().game().current_player_no == 1 && moves < 300) {
        key(XK_h);
        ASSERT_TRUE(run_until(app, display, [] { return !table().game().path.empty(); }, 30000))
            << "no hint came at move " << moves << "\n"
            << rules::board_text(table().game().board);
        ASSERT_TRUE(cursor_on(table().game().path.back().x, table().game().path.back().y))
            << "the cursor stands on the hint's last hole";
        key(XK_Return);
        // The computer answers, or plays on alone once red has finished, to the end.
        ASSERT_TRUE(run_until(app, display, [] {
            const int seat = table().game().current_player_no;
            return seat != 4 && !table().thinking() && !presenting();
        }, 120000)) << "move " << moves;
        ++moves;
    }
    ASSERT_EQ(table().game().current_player_no, 0)
        << "the game did not end in " << moves << " moves\n"
        << rules::board_text(table().game().board);

    // The words of the end: each seat's place and moves, as the history counts them.
    const std::vector<play::Move> made = table().history().moves_made();
    int red = 0, green = 0;
    for (const play::Move &m : made)
        (m.seat == 1 ? red : green) += 1;
    const play::Report report = play::report_moves(table().history().start_position(), made);
    ASSERT_EQ(report.finished.size(), 2u);
    const std::string first = report.finished[0] == 1 ? "Red" : "Green (computer, medium)";
    const std::string second = report.finished[0] == 1 ? "Green (computer, medium)" : "Red";
    const int first_moves = report.finished[0] == 1 ? red : green;
    const int second_moves = report.finished[0] == 1 ? green : red;
    auto moves_text = [](int n) { return std::to_string(n) + (n == 1 ? " move" : " moves"); };
    EXPECT_EQ(status_text(), "Game over: " + first + " first in " + moves_text(first_moves) +
                                 ", " + second + " second in " + moves_text(second_moves) + ".");
    ASSERT_NE(summary_dialog(), nullptr) << "no summary at the end";
    EXPECT_TRUE(run_until(app, display, [] { return widget_shown(summary_dialog()); }));
    EXPECT_EQ(xm_text_of(summary_dialog(), XmNmessageString),
              "Every seat has finished.\n\n1. " + first + ": " + moves_text(first_moves) +
                  "\n2. " + second + ": " + moves_text(second_moves));
    // It stands beside the board, not over it.
    const testkit::Rect board = testkit::window_rect(display, XtWindow(drawing_a));
    const testkit::Rect summary = testkit::window_rect(display, XtWindow(XtParent(summary_dialog())));
    EXPECT_TRUE(summary.x >= board.x + board.width || summary.x + summary.width <= board.x)
        << "the summary covers the board";

    // The board: the last move's ring on its two holes, the cursor where the last hint ended
    // (seat 1's) unless the computer moved last; every other picture as the game stands.
    const rules::Path last = made.back().path;
    EXPECT_TRUE(board_overlay().ring_on(last.front()));
    EXPECT_TRUE(board_overlay().ring_on(last.back()));
    settle(app, display);
    const double scale = picture_layout().scale();
    imaging::Image want = expected_board_at(scale, table().game().board, {}, made.back().seat);
    const art::PictureSet marks = art::draw_small_pictures(scale);
    const art::Layout layout(scale);
    for (const rules::Cell &c : {last.front(), last.back()}) {
        const art::Rect r = layout.mark(art::kRingMark, c.x, c.y);
        imaging::paint(want, marks.ring, r.x, r.y);
    }
    if (board_overlay().cursor_shown()) {
        const rules::Cell c = board_overlay().cursor();
        const art::Rect r = layout.mark(art::kCursorMark, c.x, c.y);
        imaging::paint(want, marks.cursor, r.x, r.y);
    }
    XtUnmanageChild(summary_dialog());
    settle(app, display);
    EXPECT_EQ(board_difference(display, want), "") << "the finished board with its marks";
    save_screenshot("keyboard-game-over", backing_pixmap(display));
}

}  // namespace
}  // namespace client
