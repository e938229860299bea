// Undo and redo on the real widget tree, driven by real clicks and keys (XTest): a game of
// moves entered on the board goes back to every earlier position and forward again, exactly
// (the model's board, turn and finish flags, and every pixel of the board with its turn
// picture), by Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the Game menu; a new move drops the redo list;
// a computer seat's turns are passed over.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/keysym.h>
#include <Xm/Text.h>

#include <string>
#include <vector>

#include "client/draw.h"
#include "client/view.h"
#include "client/move_presenter.h"
#include "client/shell.h"
#include "client/tests/in_process.h"
#include "play/tests/scripted_game.h"
#include "rules/board_text.h"
#include "rules/legal_moves.h"

namespace client {
namespace {

XtAppContext app;
Display *display;

struct Shot {
    std::string position;  // board, turn and finish flags as text
    imaging::Image board;  // the backing pixmap
};

Shot shot()
{
    XSync(display, False);
    return {play::position_text(table().game()), backing_pixmap(display)};
}

Widget menu_item(const char *name)
{
    Widget top = main_shell();
    Widget cascade = XtNameToWidget(top, "mainwindow.menu.Game");
    Widget pane = nullptr;
    Arg arg;
    XtSetArg(arg, XmNsubMenuId, &pane);
    XtGetValues(cascade, &arg, 1);
    return XtNameToWidget(pane, name);
}

class Undo : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_in_process(app, display);
        ASSERT_TRUE(started) << "no Xvfb or no board window";
    }

    void start_game()
    {
        XmTextSetString(input_field, const_cast<char *>("2"));
        new_game_enter_callback(input_field, nullptr, nullptr);
        pump_for(app, display, 50);
    }

    // Enters the longest legal move of the seat to move with clicks, then makes it.
    void click_a_move()
    {
        const int seat = table().game().current_player_no;
        rules::Path longest;
        for (const rules::Path &m : rules::legal_moves_of_seat(table().game().board, seat))
            if (m.size() > longest.size())
                longest = m;
        ASSERT_GE(longest.size(), 2u);
        for (const rules::Cell &c : longest)
            click_cell(display, c.x, c.y);
        click_cell(display, longest.back().x, longest.back().y);
        ASSERT_TRUE(run_until(app, display, [&] { return table().game().current_player_no != seat; }))
            << "the move " << rules::cell_text(longest.front()) << " was not made";
    }

    // Presses the keys, then waits until the game is the position of want and compares.
    void expect_keys_reach(KeySym key, const std::vector<KeySym> &held, const Shot &want,
                           const std::string &what)
    {
        testkit::press_key(display, key, held);
        EXPECT_TRUE(run_until(app, display, [&] { return play::position_text(table().game()) == want.position; }))
            << what << ": the game is\n" << play::position_text(table().game()) << "wanted\n" << want.position;
        expect_board(want, what);
    }

    void expect_board(const Shot &want, const std::string &what)
    {
        const testkit::Rect whole{0, 0, kBoardWidth, kBoardHeight};
        EXPECT_EQ(testkit::first_difference(backing_pixmap(display), 0, 0, want.board, 0, 0, whole), "")
            << what << ": the board's pixels";
        EXPECT_EQ(board_difference(display, want.board), "") << what;
    }
};

TEST_F(Undo, EveryEarlierPositionComesBackExactlyAndGoesForwardAgain)
{
    start_game();
    std::vector<Shot> shots{shot()};
    for (int i = 0; i < 6; ++i) {
        click_a_move();
        shots.push_back(shot());
    }
    EXPECT_TRUE(XtIsSensitive(menu_item("Undo")));
    EXPECT_FALSE(XtIsSensitive(menu_item("Redo")));
    // The pointer rests on the board: the keys go to the main window.
    for (size_t k = shots.size() - 1; k-- > 0;)
        expect_keys_reach(XK_z, {XK_Control_L}, shots[k], "Ctrl+Z back to " + std::to_string(k));
    EXPECT_FALSE(XtIsSensitive(menu_item("Undo")));
    testkit::press_key(display, XK_z, {XK_Control_L});  // nothing further back
    pump_for(app, display, 100);
    EXPECT_EQ(play::position_text(table().game()), shots[0].position);
    for (size_t k = 1; k <= 3; ++k)
        expect_keys_reach(XK_z, {XK_Control_L, XK_Shift_L}, shots[k],
                          "Ctrl+Shift+Z on to " + std::to_string(k));
    for (size_t k = 4; k < shots.size(); ++k)
        expect_keys_reach(XK_y, {XK_Control_L}, shots[k], "Ctrl+Y on to " + std::to_string(k));
    save_screenshot("undo-redone", backing_pixmap(display));
}

TEST_F(Undo, TheMenuUndoesAndANewMoveDropsTheRedoList)
{
    start_game();
    std::vector<Shot> shots{shot()};
    for (int i = 0; i < 3; ++i) {
        click_a_move();
        shots.push_back(shot());
    }
    Widget pane = XtParent(menu_item("Undo"));
    for (int k = 2; k >= 1; --k) {
        click_widget(XtNameToWidget(main_shell(), "mainwindow.menu.Game"));
        ASSERT_TRUE(run_until(app, display, [&] { return widget_shown(pane); })) << "no Game menu";
        click_widget(menu_item("Undo"));
        ASSERT_TRUE(run_until(app, display, [&] { return play::position_text(table().game()) == shots[k].position; }))
            << "Game > Undo to " << k;
        expect_board(shots[static_cast<size_t>(k)], "Game > Undo to " + std::to_string(k));
        run_until(app, display, [&] { return !widget_shown(pane); });
    }
    EXPECT_TRUE(XtIsSensitive(menu_item("Redo")));
    click_a_move();  // seat 4 moves otherwise than before
    EXPECT_FALSE(XtIsSensitive(menu_item("Redo")));
    const Shot now = shot();
    testkit::press_key(display, XK_y, {XK_Control_L});
    pump_for(app, display, 100);
    EXPECT_EQ(play::position_text(table().game()), now.position) << "nothing to redo";
    expect_keys_reach(XK_z, {XK_Control_L}, shots[1], "undo the new move");
}

// Seat 4 is the computer's: one undo takes back its move and the person's before it, and the
// computer does not play again where a person is to move.
TEST_F(Undo, AComputerSeatsTurnsArePassedOver)
{
    start_game();
    const int path_pause = table().path_pause();
    table().set_path_pause(0);
    table().set_search_nodes(2000);  // a quick answer, the same on every machine
    {
        play::SeatPlayers players = table().players();
        players.computer[4] = true;
        choose_players(players);
    }
    std::vector<Shot> shots{shot()};
    for (int i = 0; i < 2; ++i) {
        click_a_move();
        ASSERT_TRUE(run_until(app, display, [] {
            return table().game().current_player_no == 1 && !presenting() && !table().thinking();
        })) << "seat 4 did not answer";
        shots.push_back(shot());
    }
    ASSERT_EQ(table().history().moves_made().size(), 4u) << "the computer's moves are in the history";
    expect_keys_reach(XK_z, {XK_Control_L}, shots[1], "back over seat 4's move");
    expect_keys_reach(XK_z, {XK_Control_L}, shots[0], "back to the start");
    pump_for(app, display, 100);
    EXPECT_FALSE(table().thinking()) << "seat 1 is to move: nothing for the computer";
    EXPECT_EQ(play::position_text(table().game()), shots[0].position);
    expect_keys_reach(XK_z, {XK_Control_L, XK_Shift_L}, shots[1], "forward to seat 1's turn");

    // Undo while seat 4 thinks stops its search, and its move never comes.
    table().set_search_nodes(2000000000);
    click_a_move();
    ASSERT_TRUE(run_until(app, display, [] { return table().thinking(); })) << "seat 4 thinks";
    expect_keys_reach(XK_z, {XK_Control_L}, shots[1], "undo while seat 4 thinks");
    EXPECT_TRUE(run_until(app, display, [] { return !table().thinking(); }));
    pump_for(app, display, 100);
    EXPECT_EQ(play::position_text(table().game()), shots[1].position) << "a move came after the undo";
    {
        play::SeatPlayers players = table().players();
        players.computer[4] = false;
        choose_players(players);
    }
    table().set_search_nodes(0);
    table().set_path_pause(path_pause);
}

// Undo while a move travels finishes it first; a path being entered loses its marks.
TEST_F(Undo, UndoFinishesATravellingMoveAndClearsThePath)
{
    start_game();
    for (const rules::Cell &c : {rules::Cell{12, 4}, rules::Cell{14, 6}})  // a chain of two jumps
        act(table().place(c, 4));
    const Shot start = shot();
    app_resources.leg_pause = 60000;
    click_a_move();
    ASSERT_TRUE(presenting());
    undo_move();
    EXPECT_FALSE(presenting());
    EXPECT_EQ(play::position_text(table().game()), start.position);
    expect_board(start, "undone during the travel");
    app_resources.leg_pause = 0;
    click_a_move();
    click_cell(display, 12, 16);  // seat 4 selects a piece
    ASSERT_TRUE(run_until(app, display, [] { return table().game().path.size() == 1; }));
    undo_move();
    EXPECT_TRUE(table().game().path.empty());
    expect_board(start, "undone with a piece selected");
}

}  // namespace
}  // namespace client
