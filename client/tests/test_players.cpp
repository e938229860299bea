// Who plays each seat, in-process on a private Xvfb: the command-line options reach the
// choice, and the Players dialog, driven with real pointer events, shows it and changes it.
// While a computer seat thinks (a search with no end but its stop flag), the mouse is not
// taken on the board, the menus open, and making the seat a person's again stops the search.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "client/view.h"
#include "client/players_dialog.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/gui_support.h"
#include "client/tests/in_process.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

XtAppContext app;
Display *display;
int arguments_left = -1;

template <typename Done> bool pump_until(Done done, int ms = 5000)
{
    return run_until(app, display, done, ms);
}

void pump(int ms = 150) { pump_until([] { return false; }, ms); }

void click(Widget w)
{
    click_widget(w);
    pump();
}

bool start_program()
{
    // A hard search with a budget it never reaches: it ends only when it is stopped.
    return start_in_process(app, display,
                            {"-computer", "3:hard,5", "-level", "easy", "-xrm",
                             "*hintLevel: medium", "-xrm", "*computerNodes: 2000000000"},
                            &arguments_left);
}

// The choice as "seat:level" per computer seat.
std::string choice_text() { return computer_seats_text(table().players()); }

// The entry an option menu shows now.
int shown_choice(int seat)
{
    Widget now = get<Widget>(player_choice_menu(seat), XmNmenuHistory);
    for (int c = 0; c <= engine::level_count(); ++c)
        if (player_choice_entry(seat, c) == now)
            return c;
    return -1;
}

Widget game_cascade()
{
    Widget top = drawing_a;
    while (XtParent(top))
        top = XtParent(top);
    return XtNameToWidget(top, "mainwindow.menu.Game");
}

Widget game_menu() { return get<Widget>(game_cascade(), XmNsubMenuId); }

void choose_from_game_menu(const char *entry)
{
    Widget cascade = game_cascade();
    ASSERT_NE(cascade, nullptr);
    click(cascade);
    ASSERT_TRUE(pump_until([] { return shown(game_menu()); })) << "no Game menu";
    click(XtNameToWidget(game_menu(), entry));
}

// Picks choice c in the option menu of a seat, as a person does: the menu opens, then the
// entry is clicked. The menu may still be moving into place (the entry shown now goes over
// the button) when it first shows, so a click that missed is tried again.
void pick(int seat, int c)
{
    Widget menu = player_choice_menu(seat);
    Widget entry = player_choice_entry(seat, c);
    for (int attempt = 0; attempt < 5 && shown_choice(seat) != c; ++attempt) {
        if (!shown(XtParent(entry)))
            click(XmOptionButtonGadget(menu));
        if (!pump_until([&] { return shown(XtParent(entry)); }))
            continue;
        pump(300);
        click(entry);
        pump_until([&] { return shown_choice(seat) == c; }, 2000);
    }
    ASSERT_EQ(shown_choice(seat), c) << "seat " << seat;
    ASSERT_TRUE(pump_until([&] { return !shown(XtParent(entry)); }));
}

void press_button(Widget dialog, unsigned char which)
{
    click(XmMessageBoxGetChild(dialog, which));
    ASSERT_TRUE(pump_until([&] { return !XtIsManaged(dialog); }));
}

void start_game(const char *count)
{
    XmTextSetString(input_field, const_cast<char *>(count));
    new_game_enter_callback(input_field, nullptr, nullptr);
}

std::string board_shows(const int board[rules::kCells], const rules::Path &path, int turn)
{
    return board_difference(display, expected_board(board, path, turn));
}

class Players : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_program();
        ASSERT_TRUE(started) << "no Xvfb or no board window";
    }
};

TEST_F(Players, OptionsChooseTheComputerSeats)
{
    EXPECT_EQ(arguments_left, 1) << "the toolkit left our options on the command line";
    EXPECT_EQ(choice_text(), "3:hard,5:easy");
    EXPECT_EQ(table().hint_level(), engine::Level::medium);
    EXPECT_EQ(app_resources.computer_nodes, 2000000000);
}

TEST_F(Players, DialogShowsTheChoiceAndOkTakesItsChanges)
{
    EXPECT_EQ(players_dialog, nullptr) << "created before it was asked for";
    choose_from_game_menu("Players");
    ASSERT_NE(players_dialog, nullptr);
    ASSERT_TRUE(pump_until([] { return shown(players_dialog); }));
    EXPECT_EQ(xm_text_of(players_dialog, XmNdialogTitle), "Players");
    const int want[] = {0, 0, 0, 3, 0, 1, 0};
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        EXPECT_EQ(shown_choice(seat), want[seat]) << "seat " << seat;
        EXPECT_EQ(label_of(player_choice_menu(seat)), "Seat " + std::to_string(seat));
        // A person, then every level the engine has, in its order.
        EXPECT_EQ(label_of(player_choice_entry(seat, 0)), "Human");
        for (int c = 1; c <= engine::level_count(); ++c)
            EXPECT_EQ(label_of(player_choice_entry(seat, c)),
                      std::string("Computer (") + engine::level_name(static_cast<engine::Level>(c - 1)) +
                          ")");
        EXPECT_EQ(player_choice_entry(seat, engine::level_count() + 1), nullptr);
    }
    save_screenshot("players-dialog", testkit::grab_screen(display, testkit::window_rect(
                                          display, XtWindow(XtParent(players_dialog)))));

    pick(1, 3);
    pick(6, 2);
    pick(3, 0);
    EXPECT_EQ(choice_text(), "3:hard,5:easy") << "changed before OK";
    press_button(players_dialog, XmDIALOG_OK_BUTTON);
    EXPECT_EQ(choice_text(), "1:hard,5:easy,6:medium");

    // Cancel forgets what was picked; the dialog shows the choice again when it opens.
    choose_from_game_menu("Players");
    ASSERT_TRUE(pump_until([] { return shown(players_dialog); }));
    EXPECT_EQ(shown_choice(1), 3);
    pick(1, 0);
    pick(2, 1);
    press_button(players_dialog, XmDIALOG_CANCEL_BUTTON);
    EXPECT_EQ(choice_text(), "1:hard,5:easy,6:medium");
    choose_from_game_menu("Players");
    ASSERT_TRUE(pump_until([] { return shown(players_dialog); }));
    EXPECT_EQ(shown_choice(1), 3);
    EXPECT_EQ(shown_choice(2), 0);
    press_button(players_dialog, XmDIALOG_CANCEL_BUTTON);
}

TEST_F(Players, WhileTheComputerThinksTheMouseWaitsAndTheMenusWork)
{
    {
        play::SeatPlayers players = play::SeatPlayers();
        players.computer[1] = true;
        players.level[1] = engine::Level::hard;
        choose_players(players);
    }
    start_game("2");
    int board[rules::kCells];
    rules::initialize(board, 2);
    ASSERT_TRUE(table().thinking()) << "seat 1 is the computer's, but it does not think";

    // A press on seat 1's piece is not taken: no frame, no number.
    press_cell(11, 3);
    pump();
    EXPECT_TRUE(table().game().path.empty());
    EXPECT_EQ(board_shows(board, {}, 1), "");

    // The menus and the dialog open while it thinks; making seat 1 a person's stops it.
    choose_from_game_menu("Players");
    ASSERT_TRUE(pump_until([] { return shown(players_dialog); }));
    EXPECT_TRUE(table().thinking());
    pick(1, 0);
    press_button(players_dialog, XmDIALOG_OK_BUTTON);
    EXPECT_FALSE(table().thinking());
    press_cell(11, 3);
    EXPECT_EQ(board_shows(board, {{11, 3}}, 1), "") << "seat 1 is a person's again";

    // New Game while it thinks: the search is dropped and seat 1 starts one afresh.
    {
        play::SeatPlayers players = table().players();
        players.computer[1] = true;
        choose_players(players);
    }
    ASSERT_TRUE(table().thinking());
    start_game("3");
    EXPECT_TRUE(table().thinking());
    rules::initialize(board, 3);
    EXPECT_EQ(board_shows(board, {}, 1), "");
    choose_players(play::SeatPlayers());
    EXPECT_FALSE(table().thinking());
}

}  // namespace
}  // namespace client
