// Where a piece can go, on the real widget tree driven by real clicks: the Game menu's check
// box turns the marks on; a selected piece's marks are, pixel for pixel, the ends of its legal
// moves (rules/legal_moves.h, on random positions too); a click on a marked hole, or Space
// and Return on one, makes the whole move at once, far away or one leg away; turning the option off takes the marks away and leaves the classic picture.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>

#include <random>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "client/board_overlay.h"
#include "client/draw.h"
#include "client/keys.h"
#include "client/view.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/in_process.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"
#include "testkit/xscreen.h"

namespace client {
namespace {

XtAppContext app;
Display *display;

Widget game_pane()
{
    Widget pane = nullptr;
    Arg arg;
    XtSetArg(arg, XmNsubMenuId, &pane);
    XtGetValues(XtNameToWidget(main_shell(), "mainwindow.menu.Game"), &arg, 1);
    return pane;
}

Widget check_box() { return XtNameToWidget(game_pane(), "Show Where Pieces Can Go"); }

// Game > Show Where Pieces Can Go, clicked.
void click_check_box()
{
    click_widget(XtNameToWidget(main_shell(), "mainwindow.menu.Game"));
    ASSERT_TRUE(run_until(app, display, [] { return widget_shown(game_pane()); }));
    const bool was = XmToggleButtonGetState(check_box());
    click_widget(check_box());
    ASSERT_TRUE(run_until(app, display, [&] { return XmToggleButtonGetState(check_box()) != was; }));
    run_until(app, display, [] { return !widget_shown(game_pane()); });
}

// The holes the legal moves of the piece on cell reach, as the rules find them.
std::vector<rules::Cell> destinations_of(const rules::Cell &cell)
{
    std::vector<rules::Cell> out;
    for (const rules::Path &m : rules::legal_moves_of_piece(table().game().board, cell))
        out.push_back(m.back());
    return out;
}

class Destinations : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_in_process(app, display);
        ASSERT_TRUE(started) << "no Xvfb or no board window";
    }

    void start_game(const char *count)
    {
        XmTextSetString(input_field, const_cast<char *>(count));
        new_game_enter_callback(input_field, nullptr, nullptr);
    }

    // A key on the board (the pointer rests on it since the last click, so the key goes there).
    void key(KeySym keysym)
    {
        testkit::press_key(display, keysym);
        XSync(display, False);
        settle(app, display);
    }

    // Tab until the keyboard's cursor stands on the piece on cell.
    void tab_to(const rules::Cell &cell)
    {
        for (int i = 0; i < 16 && !(board_overlay().cursor_shown() && board_overlay().cursor() == cell); ++i)
            key(XK_Tab);
        ASSERT_TRUE(board_overlay().cursor_shown() && board_overlay().cursor() == cell)
            << "Tab does not reach " << rules::cell_text(cell);
    }

    void click_and_wait(const rules::Cell &c, const std::function<bool()> &done)
    {
        click_cell(display, c.x, c.y);
        ASSERT_TRUE(run_until(app, display, done)) << "click on " << rules::cell_text(c);
    }
};

TEST_F(Destinations, TheCheckBoxMarksExactlyTheLegalDestinations)
{
    start_game("2");
    ASSERT_FALSE(table().game().show_destinations) << "off by default";
    click_cell(display, 11, 3);
    ASSERT_TRUE(run_until(app, display, [] { return table().game().path.size() == 1; }));
    EXPECT_EQ(board_difference(display, expected_board(table().game().board, table().game().path, 1)), "")
        << "without the option: the classic selection, no marks";

    click_check_box();
    EXPECT_TRUE(table().game().show_destinations);
    const std::vector<rules::Cell> marks = destinations_of({11, 3});
    ASSERT_EQ(marks.size(), 2u) << "(11,3) steps to (10,4) and (12,4)";
    EXPECT_EQ(board_difference(display, expected_board(table().game().board, table().game().path, 1, marks)), "")
        << "turned on with a piece selected: its marks appear";
    save_screenshot("destinations-start", backing_pixmap(display));

    click_check_box();
    EXPECT_FALSE(table().game().show_destinations);
    EXPECT_EQ(board_difference(display, expected_board(table().game().board, table().game().path, 1)), "")
        << "turned off: the classic picture again";
}

TEST_F(Destinations, AMarkedHoleMakesTheWholeMove)
{
    start_game("2");
    for (const rules::Cell &c : {rules::Cell{12, 4}, rules::Cell{14, 6}, rules::Cell{16, 8}})
        act(table().place(c, 4));
    if (!table().game().show_destinations)
        click_check_box();
    click_and_wait({11, 3}, [] { return table().game().path.size() == 1; });
    const std::vector<rules::Cell> marks = destinations_of({11, 3});
    EXPECT_EQ(board_difference(display, expected_board(table().game().board, table().game().path, 1, marks)), "");
    save_screenshot("destinations-lane", backing_pixmap(display));

    int after[rules::kCells];
    std::copy(table().game().board, table().game().board + rules::kCells, after);
    after[rules::cell_index(11, 3)] = 0;
    after[rules::cell_index(17, 9)] = 1;
    click_and_wait({17, 9}, [] { return table().game().current_player_no == 4; });
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(after)) << "three jumps in one click";
    EXPECT_EQ(board_difference(display, expected_board(after, {}, 4)), "") << "no mark is left";
    ASSERT_EQ(table().history().moves_made().size(), 1u);
    EXPECT_EQ(table().history().moves_made().back().path.size(), 4u) << "the whole path is recorded";

    // A marked hole one step away is one click too.
    click_and_wait({9, 13}, [] { return table().game().path.size() == 1; });
    after[rules::cell_index(9, 13)] = 0;
    after[rules::cell_index(8, 12)] = 4;
    click_and_wait({8, 12}, [] { return table().game().current_player_no == 1; });
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(after)) << "a step in one click";
    EXPECT_EQ(board_difference(display, expected_board(after, {}, 1)), "") << "no mark is left";

    // A marked hole one jump away is one click: (17,9) back over (16,8) to (15,7).
    click_and_wait({17, 9}, [] { return table().game().path.size() == 1; });
    after[rules::cell_index(17, 9)] = 0;
    after[rules::cell_index(15, 7)] = 1;
    click_and_wait({15, 7}, [] { return table().game().current_player_no == 4; });
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(after)) << "a jump in one click";
    EXPECT_EQ(table().history().moves_made().back().path, (rules::Path{{17, 9}, {15, 7}}));
    EXPECT_EQ(board_difference(display, expected_board(after, {}, 4)), "") << "no mark is left";

    // The keys press as the click does: Space on a marked step, Return on a marked jump.
    tab_to({8, 12});
    key(XK_space);
    ASSERT_EQ(table().game().path.size(), 1u) << "Space selects the piece";
    key(XK_Left);
    ASSERT_EQ(board_overlay().cursor(), (rules::Cell{6, 12}));
    key(XK_space);
    ASSERT_TRUE(run_until(app, display, [] { return table().game().current_player_no == 1; }))
        << "Space on a marked step did not make the move";
    EXPECT_EQ(table().history().moves_made().back().path, (rules::Path{{8, 12}, {6, 12}}));
    tab_to({15, 7});
    key(XK_Return);
    ASSERT_EQ(table().game().path.size(), 1u) << "Return selects the piece";
    key(XK_Home);
    key(XK_Home);
    ASSERT_EQ(board_overlay().cursor(), (rules::Cell{13, 5}));
    key(XK_Return);
    ASSERT_TRUE(run_until(app, display, [] { return table().game().current_player_no == 4; }))
        << "Return on a marked jump did not make the move";
    EXPECT_EQ(table().history().moves_made().back().path, (rules::Path{{15, 7}, {13, 5}}));
    hide_cursor();
    click_check_box();  // off again for the tests after
}

// Random positions: the pixels show a mark on exactly the holes the rules say.
TEST_F(Destinations, OnRandomPositionsThePixelsShowTheLegalDestinations)
{
    start_game("6");
    if (!table().game().show_destinations)
        click_check_box();
    std::mt19937 rng(5);
    for (int round = 0; round < 6; ++round) {
        click_cell(display, 0, 0);  // cancel any selection before the board changes
        pump_for(app, display, 20);
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (rules::is_hole(x, y)) {
                    const int r = static_cast<int>(rng() % 100);
                    act(table().place({x, y}, r < 60 ? 0 : r < 75 ? 1 : 2));
                }
        std::vector<rules::Cell> pieces;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (table().game().board[rules::cell_index(x, y)] == 1)
                    pieces.push_back({x, y});
        ASSERT_FALSE(pieces.empty());
        const rules::Cell piece = pieces[rng() % pieces.size()];
        click_and_wait(piece, [&] { return table().game().path.size() == 1 && table().game().path[0] == piece; });
        const std::vector<rules::Cell> marks = destinations_of(piece);
        EXPECT_EQ(board_difference(display, expected_board(table().game().board, table().game().path, 1, marks)), "")
            << "round " << round << ", piece " << rules::cell_text(piece) << ", "
            << marks.size() << " marks\n" << rules::board_text(table().game().board);
        if (round == 0)
            save_screenshot("destinations-random", backing_pixmap(display));
    }
    click_check_box();
}

}  // namespace
}  // namespace client
