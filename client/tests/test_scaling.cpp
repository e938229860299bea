// The board at other scales, on the real widget tree started with -scale 2 on a large private
// Xvfb: its pixels are the art library's own pictures at that scale where its layout puts
// them; real presses on what a piece shows select it, and hit bands split between holes; a
// resize shows the old board stretched at once, takes presses by the new geometry meanwhile,
// and repaints exactly at the new scale when the pictures come; a burst of resizes draws only
// the first and the last size's pictures.
//
// Screenshots: scaling-2.png, scaling-stretched.png (the window while the pictures of 1.37 are
// drawn), scaling-1.37.png, scaling-window-2.png (the whole window, its menu bar in the scaled
// font).
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "art/fit.h"
#include "art/pictures.h"
#include "client/board_scale.h"
#include "client/draw.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/in_process.h"
#include "client/view.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"

namespace client {
namespace {

XtAppContext app;
Display *display;

// The window's parts round its board area.
int chrome_width() { return get<Dimension>(main_shell(), XmNwidth) - get<Dimension>(XtParent(drawing_a), XmNwidth); }
int chrome_height() { return get<Dimension>(main_shell(), XmNheight) - get<Dimension>(XtParent(drawing_a), XmNheight); }

// Resizes the window as a window manager does, to the size the program would give a board at
// scale, and waits until the toolkit has taken the new size.
void resize_for(double scale)
{
    const int width = frame_width(scale) + chrome_width();
    const int height = frame_height(scale) + chrome_height();
    XResizeWindow(display, XtWindow(main_shell()), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    ASSERT_TRUE(run_until(app, display, [&] { return window_layout().scale() == art::clamp_scale(scale); }))
        << "the window did not take the size of scale " << scale;
}

bool settled_at(double scale)
{
    return window_layout().scale() == scale && picture_layout().scale() == scale &&
           !drawing_pictures();
}

// A gate, shut while it lives, that the worker waits at before it draws: the test looks at the
// board meanwhile. The worker may still be at the gate when it opens.
struct Gate {
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
    Gate()
    {
        set_picture_maker([open = open](double scale, const PixelFormat &format) {
            while (!open->load())
                usleep(1000);
            return prepare_pictures(scale, format);
        });
    }
    ~Gate()
    {
        *open = true;
        set_picture_maker(nullptr);
    }
};

std::vector<rules::Cell> destinations_of(const rules::Cell &cell)
{
    std::vector<rules::Cell> out;
    for (const rules::Path &m : rules::legal_moves_of_piece(table().game().board, cell))
        out.push_back(m.back());
    return out;
}

// Where a piece's picture shows, on the board window at the scale: its drawn pixels.
testkit::Rect piece_extent(double scale, const rules::Cell &cell)
{
    const imaging::Image piece = art::to_image(art::make_piece(1, scale));
    int left = piece.width, right = -1, top = piece.height, bottom = -1;
    for (int y = 0; y < piece.height; ++y)
        for (int x = 0; x < piece.width; ++x)
            if (piece.opaque[piece.index(x, y)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const art::Rect at = art::Layout(scale).cell(cell.x, cell.y);
    return {at.x + left, at.y + top, right - left + 1, bottom - top + 1};
}

class Scaling : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started =
            start_in_process(app, display, {"-scale", "2"}, nullptr, "2000x1700");
        ASSERT_TRUE(started) << "no Xvfb or no board window";
    }

    void new_game(int count)
    {
        start_new_game(count);
        pump_for(app, display, 20);
    }

    // A press of the board window at (x, y), and what the move entry has selected after it.
    rules::Path press(int x, int y)
    {
        const rules::Path was = table().game().path;
        click_board(display, x, y);
        run_until(app, display, [&] { return table().game().path != was; }, 3000);
        return table().game().path;
    }

    // Selects nothing again: a press beyond the grid cancels.
    void cancel()
    {
        if (table().game().path.empty())
            return;
        click_board(display, 2, 2);
        ASSERT_TRUE(run_until(app, display, [] { return table().game().path.empty(); }));
    }

    // Presses at the far ends of what each of seat 1's front pieces shows select it, and the
    // band between two pieces of a row splits halfway between them.
    void expect_hit_bands(double scale)
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        new_game(2);
        for (const rules::Cell &c : {rules::Cell{9, 3}, rules::Cell{12, 0}, rules::Cell{15, 3},
                                     rules::Cell{10, 2}}) {
            const testkit::Rect e = piece_extent(scale, c);
            const int mx = e.x + e.width / 2, my = e.y + e.height / 2;
            const int ends[][2] = {{e.x, my}, {e.x + e.width - 1, my}, {mx, e.y},
                                   {mx, e.y + e.height - 1}, {e.x + 2, e.y + 2}};
            for (const auto &p : ends) {
                EXPECT_EQ(press(p[0], p[1]), (rules::Path{c}))
                    << "press (" << p[0] << ", " << p[1] << ") on the piece of "
                    << rules::cell_text(c);
                cancel();
            }
        }
        // (10, 2) and (12, 2): the middle between the two pieces as drawn.
        const testkit::Rect a = piece_extent(scale, {10, 2}), b = piece_extent(scale, {12, 2});
        const int edge = (a.x + a.width / 2 + b.x + b.width / 2) / 2, y = a.y + a.height / 2;
        EXPECT_EQ(press(edge - 2, y), (rules::Path{{10, 2}}));
        cancel();
        EXPECT_EQ(press(edge + 2, y), (rules::Path{{12, 2}}));
        cancel();
    }
};

TEST_F(Scaling, TheBoardAtScaleTwoIsTheArtLibrarysPictures)
{
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(2.0); }));
    EXPECT_EQ(get<Dimension>(drawing_a, XmNwidth), 1448);
    EXPECT_EQ(get<Dimension>(drawing_a, XmNheight), 1492);
    EXPECT_EQ(board_difference(display, expected_board_at(2.0, table().game().board, {}, 0)), "")
        << "the bare board";

    new_game(6);
    show_destinations(true);
    click_cell(display, 11, 3);
    ASSERT_TRUE(run_until(app, display, [] { return table().game().path.size() == 1; }));
    const std::vector<rules::Cell> marks = destinations_of({11, 3});
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(board_difference(display, expected_board_at(2.0, table().game().board,
                                                          table().game().path, 1, marks)),
              "");
    save_screenshot("scaling-2", backing_pixmap(display));
    show_destinations(false);
    cancel();

    // The menus are in the scaled font: the menu bar is taller than the classic one's 31.
    Widget menubar = XtNameToWidget(main_shell(), "mainwindow.menu");
    EXPECT_GE(get<Dimension>(menubar, XmNheight), 40);
    save_screenshot("scaling-window-2",
                    testkit::grab_screen(display, testkit::window_rect(display, XtWindow(main_shell()))));
}

TEST_F(Scaling, PressesHitWhatThePiecesShowAtScaleTwo)
{
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(2.0); }));
    expect_hit_bands(2.0);
}

// The window answers while the pictures of its new size are drawn, and the board it shows when
// they come is exactly the new scale's.
TEST_F(Scaling, AResizeStretchesAtOnceThenRepaintsAtTheNewScale)
{
    resize_for(2.0);
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(2.0); }));
    new_game(2);
    const ScaleCounts before = scale_counts();
    {
        const Gate gate;
        resize_for(1.37);
        pump_for(app, display, 50);
        ASSERT_TRUE(drawing_pictures());
        EXPECT_EQ(picture_layout().scale(), 2.0) << "the old pictures stay until the new come";
        const art::Layout now(1.37);
        EXPECT_EQ(get<Dimension>(drawing_a, XmNwidth), now.board_width());
        EXPECT_EQ(get<Dimension>(drawing_a, XmNheight), now.board_height());

        // The window shows the old board stretched to its new size: near the new drawing.
        const imaging::Image want = expected_board_at(1.37, table().game().board, {}, 1);
        const testkit::Rect seen = testkit::visible_area(display, XtWindow(drawing_a));
        const imaging::Image shown = testkit::grab(display, XtWindow(drawing_a), seen);
        save_screenshot("scaling-stretched", shown);
        const testkit::Comparison near =
            testkit::compare(shown, seen.x, seen.y, want, 0, 0, seen, 96);
        EXPECT_GT(near.compared, 500L * 500L);
        EXPECT_LT(near.differing, near.compared / 20) << near.first;

        // A press meanwhile is read by the new geometry and drawn at the old scale.
        click_cell(display, 11, 3);
        ASSERT_TRUE(run_until(app, display, [] { return table().game().path.size() == 1; }));
        EXPECT_EQ(table().game().path, (rules::Path{{11, 3}}));
        const testkit::Rect drawn{0, 0, 1448, 1492};
        EXPECT_EQ(testkit::first_difference(backing_pixmap(display), 0, 0,
                                            expected_board_at(2.0, table().game().board,
                                                              table().game().path, 1),
                                            0, 0, drawn),
                  "")
            << "the backing pixmap holds the selection at scale 2";
        EXPECT_TRUE(drawing_pictures());
    }
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(1.37); }, 30000));
    EXPECT_EQ(board_difference(display, expected_board_at(1.37, table().game().board,
                                                           table().game().path, 1)),
              "");
    save_screenshot("scaling-1.37", backing_pixmap(display));
    EXPECT_EQ(scale_counts().drawn - before.drawn, 1);
    EXPECT_EQ(scale_counts().installed - before.installed, 1);
    cancel();
}

TEST_F(Scaling, PressesHitWhatThePiecesShowAtAnOddScale)
{
    resize_for(1.37);
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(1.37); }, 30000));
    expect_hit_bands(1.37);
}

// Sizes that come while a set is drawn only change the set drawn next: the first and the last.
TEST_F(Scaling, ABurstOfResizesDrawsTheFirstAndTheLastSize)
{
    resize_for(1.2);
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(1.2); }, 30000));
    new_game(3);
    const ScaleCounts before = scale_counts();
    {
        const Gate gate;
        for (double s : {1.5, 1.6, 1.7, 1.8, 1.9})
            resize_for(s);
        EXPECT_EQ(scale_counts().drawn - before.drawn, 1) << "one set at a time";
        EXPECT_EQ(picture_layout().scale(), 1.2);
    }
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(1.9); }, 30000));
    EXPECT_EQ(scale_counts().drawn - before.drawn, 2) << "the first size's and the last's";
    EXPECT_EQ(scale_counts().installed - before.installed, 1) << "only the last is shown";
    EXPECT_EQ(board_difference(display, expected_board_at(1.9, table().game().board, {}, 1)), "");
}

// A window manager repeats the last size as a synthetic event after a move: the board is placed
// for the size the window ends at even though that repeat changes nothing.
TEST_F(Scaling, AResizeFollowedByAWindowManagersRepeatPlacesTheBoard)
{
    resize_for(1.2);
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(1.2); }, 30000));
    const Window shell = XtWindow(main_shell());
    const unsigned width = static_cast<unsigned>(frame_width(1.6) + chrome_width());
    const unsigned height = static_cast<unsigned>(frame_height(1.6) + chrome_height());
    XResizeWindow(display, shell, width, height);
    XEvent repeat = {};
    repeat.xconfigure.type = ConfigureNotify;
    repeat.xconfigure.event = shell;
    repeat.xconfigure.window = shell;
    repeat.xconfigure.width = static_cast<int>(width);
    repeat.xconfigure.height = static_cast<int>(height);
    XSendEvent(display, shell, False, StructureNotifyMask, &repeat);
    XSync(display, False);
    ASSERT_TRUE(run_until(app, display, [] { return settled_at(1.6); }, 30000));
    EXPECT_EQ(get<Dimension>(drawing_a, XmNwidth), art::Layout(1.6).board_width());
    EXPECT_EQ(board_difference(display, expected_board_at(1.6, table().game().board, {},
                                                          board_scene().turn())),
              "");
}

}  // namespace
}  // namespace client
