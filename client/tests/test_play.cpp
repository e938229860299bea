// Local play in-process: the real widget tree on a private Xvfb, driven through the board's
// callbacks. After every operation the backing pixmap must show exactly the board composed
// from the XPM data (the model's pieces, the path's marks, the last turn picture), and the
// visible part of the window must show the same pixels: the drawing carries out what the
// pure move entry answers, pixel for pixel.
//
// The tests share one widget tree and run in order; each starts its own game, except the
// first, which sees the program as it starts.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "client/draw.h"
#include "client/images.h"
#include "client/view.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/gui_support.h"
#include "client/tests/in_process.h"
#include "rules/board_text.h"
#include "testkit/board_fixtures.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

using testkit::Rect;

XtAppContext app;
Display *display;
int shown_turn;  // the seat whose turn picture the board shows, 0 for none yet

void settle() { client::settle(app, display); }

bool start_program() { return start_in_process(app, display); }

// The turn picture follows the seat to move: New Game shows seat 1's, a move the next seat's;
// nothing is shown before the first game, and after the last finish the last one stays.
int seat_before;

void note_turn()
{
    if (table().game().current_player_no != seat_before && table().game().current_player_no >= 1 && table().game().current_player_no <= rules::kSeats)
        shown_turn = table().game().current_player_no;
    seat_before = table().game().current_player_no;
}

std::string path_text()
{
    std::string out;
    for (const rules::Cell &c : table().game().path)
        out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return out.empty() ? "(none)" : out;
}

// Pixmap against the composed board everywhere; window against pixmap where it is visible.
void expect_shown(const std::string &what)
{
    const imaging::Image want = expected_board(table().game().board, table().game().path, shown_turn);
    EXPECT_EQ(board_difference(display, want), "")
        << what << "; path " << path_text() << "\n" << rules::board_text(table().game().board);
}

// The backing pixmap, for a person to look at.
void save_board(const std::string &name)
{
    save_screenshot(name, testkit::grab(display, whole_screen.pixmap,
                                        Rect{0, 0, kBoardWidth, kBoardHeight}));
}

void start_game(const char *count)
{
    XmTextSetString(input_field, const_cast<char *>(count));
    new_game_enter_callback(input_field, nullptr, nullptr);
    if (table().game().current_player_no == 1)
        shown_turn = 1;
    seat_before = table().game().current_player_no;
}

void press(int column, int row)
{
    seat_before = table().game().current_player_no;
    press_cell(column, row);
    note_turn();
}

// Delivers a real-looking input callback for a button event at pixel (x, y).
void button_event(int type, unsigned button, int x, int y, int reason = XmCR_INPUT)
{
    XEvent event = {};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = XtWindow(drawing_a);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = button;
    XmDrawingAreaCallbackStruct cbs = {};
    cbs.reason = reason;
    cbs.event = &event;
    cbs.window = XtWindow(drawing_a);
    seat_before = table().game().current_player_no;
    drawing_area_callback(drawing_a, nullptr, &cbs);
    note_turn();
}

// Puts code on a cell of the model and draws what it answers, so that picture and board agree.
void place(int code, int column, int row)
{
    act(table().place({column, row}, code));
}

std::string field_text()
{
    char *text = XmTextGetString(input_field);
    std::string out = text ? text : "";
    XtFree(text);
    return out;
}

std::vector<std::pair<int, int>> path_cells()
{
    std::vector<std::pair<int, int>> out;
    for (const rules::Cell &c : table().game().path)
        out.emplace_back(c.x, c.y);
    return out;
}

using Cells = std::vector<std::pair<int, int>>;

class Play : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_program();
        ASSERT_TRUE(started) << "no Xvfb or no board window";
    }
};

// ---- before any game ----

TEST_F(Play, BeforeTheFirstGameNothingHappens)
{
    EXPECT_EQ(table().game().current_player_no, 1);
    EXPECT_EQ(table().game().local_player_no, 1);
    EXPECT_EQ(table().game().path.size(), 0u);
    EXPECT_EQ(table().game().total_no_of_player, 0);
    int zeros[rules::kCells] = {};
    const std::string before = rules::board_text(zeros);
    ASSERT_EQ(rules::board_text(table().game().board), before);
    expect_shown("at start-up");
    for (unsigned button = 1; button <= 3; ++button)
        for (int x : {0, 362, 700})
            for (int y : {0, 55, 400, 745}) {
                button_event(ButtonPress, button, x, y);
                button_event(ButtonRelease, button, x, y);
            }
    press(12, 0);
    press(12, 8);
    EXPECT_EQ(rules::board_text(table().game().board), before);
    EXPECT_EQ(table().game().path.size(), 0u);
    expect_shown("after presses before the first game");
}

// ---- New Game ----

// A count that gives a game starts it; any other leaves the game on the board as it was, and
// the dialog up with words that name the counts there are.
TEST_F(Play, NewGameCountsStartAGameOrKeepTheGameAndSayWhy)
{
    struct Row {
        const char *text;
        int count;
        bool plays;
    };
    const Row rows[] = {
        {"2", 2, true},   {" 6", 6, true},  {"6 players", 6, true}, {"3.9", 3, true},
        {"+4", 4, true},  {"-2", -2, false}, {"", 0, false},        {"abc", 0, false},
        {"0", 0, false},  {"1", 1, false},  {"5", 5, false},       {"7", 7, false},
    };
    Widget message = XmMessageBoxGetChild(new_game_dialog, XmDIALOG_MESSAGE_LABEL);
    for (const Row &r : rows) {
        const std::string what = std::string("count \"") + r.text + "\"";
        start_game("6");  // a full board first
        press(11, 3);     // and a piece selected, which a refused count leaves so
        const std::string board = rules::board_text(table().game().board);
        const int turn_before = shown_turn;
        XtManageChild(new_game_dialog);
        start_game(r.text);
        if (r.plays) {
            EXPECT_EQ(table().game().total_no_of_player, r.count) << what;
            int layout[rules::kCells];
            rules::initialize(layout, r.count);
            EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(layout)) << what;
            EXPECT_EQ(table().game().current_player_no, 1) << what;
            EXPECT_EQ(table().game().path.size(), 0u) << what;
            EXPECT_EQ(shown_turn, 1) << what;
            EXPECT_FALSE(XtIsManaged(new_game_dialog)) << what;
            EXPECT_EQ(field_text(), std::to_string(r.count)) << what << ": the next default";
        } else {
            EXPECT_EQ(table().game().total_no_of_player, 6) << what;
            EXPECT_EQ(rules::board_text(table().game().board), board) << what;
            EXPECT_EQ(path_cells(), (Cells{{11, 3}})) << what;
            EXPECT_EQ(shown_turn, turn_before) << what;
            EXPECT_TRUE(XtIsManaged(new_game_dialog)) << what << ": up to try again";
            EXPECT_TRUE(XtIsManaged(message)) << what;
            const std::string said = xm_text_of(new_game_dialog, XmNmessageString);
            EXPECT_NE(said.find("2, 3, 4 or 6"), std::string::npos) << what << ": " << said;
            new_game_cancel_callback(nullptr, nullptr, nullptr);
            EXPECT_FALSE(XtIsManaged(new_game_dialog)) << what;
        }
        settle();
        expect_shown(what);
    }
}

TEST_F(Play, NewGameDialogOffersTheLastCountAndCancelChangesNothing)
{
    start_game("3");
    press(9, 3);
    const std::string board = rules::board_text(table().game().board);
    const Cells path = path_cells();

    New_GameCallback(nullptr, nullptr, nullptr);  // nothing played yet: no question
    settle();
    EXPECT_TRUE(XtIsManaged(new_game_dialog));
    EXPECT_EQ(field_text(), "3") << "the count last used";
    XmTextSetString(input_field, const_cast<char *>("4"));
    new_game_cancel_callback(nullptr, nullptr, nullptr);
    EXPECT_FALSE(XtIsManaged(new_game_dialog));
    EXPECT_EQ(field_text(), "3") << "the default again for the next time";
    settle();  // the board under the dialog is exposed again

    EXPECT_EQ(rules::board_text(table().game().board), board);
    EXPECT_EQ(path_cells(), path);
    EXPECT_EQ(table().game().current_player_no, 1);
    expect_shown("after the dialog was shown and cancelled");
}

TEST_F(Play, NewGameWithAPathInProgressClearsEveryMark)
{
    start_game("2");
    place(4, 12, 4);
    place(4, 14, 6);
    press(11, 3);
    press(13, 5);
    press(15, 7);  // marks on two empty holes
    ASSERT_EQ(table().game().path.size(), 3u);
    start_game("2");
    int layout[rules::kCells];
    rules::initialize(layout, 2);
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(layout));
    EXPECT_EQ(table().game().path.size(), 0u);
    expect_shown("new game over a path");
    press(13, 5);  // an empty hole: nothing is selected
    EXPECT_EQ(table().game().path.size(), 0u);
    // The same count twice gives the same position.
    start_game("2");
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(layout));
}

// ---- selecting and stepping ----

TEST_F(Play, SelectReselectAndSelectAnother)
{
    start_game("2");
    press(9, 3);
    EXPECT_EQ(path_cells(), (Cells{{9, 3}}));
    expect_shown("piece selected");
    press(9, 3);
    EXPECT_EQ(path_cells(), (Cells{{9, 3}}));
    expect_shown("same piece again");
    press(11, 3);
    EXPECT_EQ(path_cells(), (Cells{{11, 3}}));
    expect_shown("another piece of the seat");
}

TEST_F(Play, StepMoveHandsTheTurnToTheNextSeat)
{
    start_game("2");
    press(9, 3);
    press(8, 4);
    EXPECT_EQ(path_cells(), (Cells{{9, 3}, {8, 4}}));
    expect_shown("step entered");
    press(8, 4);
    EXPECT_EQ(table().game().path.size(), 0u);
    EXPECT_EQ(table().game().board[rules::cell_index(9, 3)], 0);
    EXPECT_EQ(table().game().board[rules::cell_index(8, 4)], 1);
    EXPECT_EQ(table().game().current_player_no, 4);
    EXPECT_EQ(table().game().local_player_no, 4);
    expect_shown("after the step: seat 4 to move");
    press(12, 0);  // seat 1 may no longer select
    EXPECT_EQ(table().game().path.size(), 0u);
    press(12, 16);
    EXPECT_EQ(path_cells(), (Cells{{12, 16}}));
    expect_shown("seat 4 selects");
}

TEST_F(Play, NoLegMayFollowAStep)
{
    start_game("2");
    press(9, 3);
    press(8, 4);
    press(7, 5);  // a legal step from (8, 4)
    EXPECT_EQ(table().game().path.size(), 0u);
    expect_shown("a second step cancels");

    place(4, 10, 4);
    press(9, 3);
    press(8, 4);
    ASSERT_EQ(table().game().path.size(), 2u);
    press(12, 4);  // a legal jump over (10, 4)
    EXPECT_EQ(table().game().path.size(), 0u);
    expect_shown("a jump after a step cancels");
    int layout[rules::kCells];
    rules::initialize(layout, 2);
    layout[rules::cell_index(10, 4)] = 4;
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(layout)) << "nothing moved";
}

// ---- jumps ----

// Seat 1 from (11, 3) can jump to (13, 5), (15, 7) and (17, 9) over three seat-4 pieces.
void set_up_jump_lane()
{
    start_game("2");
    place(4, 12, 4);
    place(4, 14, 6);
    place(4, 16, 8);
}

TEST_F(Play, JumpChainCutBackAndOneJumpMove)
{
    set_up_jump_lane();
    press(11, 3);
    press(13, 5);
    press(15, 7);
    press(17, 9);
    EXPECT_EQ(path_cells(), (Cells{{11, 3}, {13, 5}, {15, 7}, {17, 9}}));
    expect_shown("three jumps entered");
    save_board("play-jump-path");
    press(13, 5);
    EXPECT_EQ(path_cells(), (Cells{{11, 3}, {13, 5}}));
    expect_shown("cut back to two cells");
    press(13, 5);
    EXPECT_EQ(table().game().path.size(), 0u);
    EXPECT_EQ(table().game().board[rules::cell_index(11, 3)], 0);
    EXPECT_EQ(table().game().board[rules::cell_index(13, 5)], 1);
    EXPECT_EQ(table().game().current_player_no, 4);
    expect_shown("one-jump move made");
}

TEST_F(Play, ThreeJumpMoveLeavesOnlyTheLastCellOccupied)
{
    set_up_jump_lane();
    int after[rules::kCells];
    std::copy(table().game().board, table().game().board + rules::kCells, after);
    after[rules::cell_index(11, 3)] = 0;
    after[rules::cell_index(17, 9)] = 1;
    for (const auto &cell : Cells{{11, 3}, {13, 5}, {15, 7}, {17, 9}, {17, 9}})
        press(cell.first, cell.second);
    EXPECT_EQ(rules::board_text(table().game().board), rules::board_text(after));
    EXPECT_EQ(table().game().current_player_no, 4);
    expect_shown("three-jump move made");
}

TEST_F(Play, AStepAfterJumpsCancels)
{
    set_up_jump_lane();
    press(11, 3);
    press(13, 5);
    press(15, 5);  // a step away from (13, 5)
    EXPECT_EQ(table().game().path.size(), 0u);
    expect_shown("step after a jump");
}

TEST_F(Play, PressingTheStartOfAJumpPathSelectsItAfresh)
{
    set_up_jump_lane();
    press(11, 3);
    press(13, 5);
    press(15, 7);
    press(11, 3);
    EXPECT_EQ(path_cells(), (Cells{{11, 3}}));
    expect_shown("start pressed again");
}

// While a move is entered the piece still stands on its starting cell, but it has left it for
// the legs: it may neither be jumped nor block a later leg's line.
TEST_F(Play, TheMovingPieceIsNeitherJumpedNorInTheWay)
{
    start_game("2");
    place(1, 10, 6);
    place(4, 11, 7);
    place(4, 13, 7);
    press(10, 6);
    press(12, 8);
    press(14, 6);
    const Cells path{{10, 6}, {12, 8}, {14, 6}};
    ASSERT_EQ(path_cells(), path);
    press(6, 6);  // (10, 6), the starting cell, is halfway
    EXPECT_EQ(path_cells(), path) << "the piece jumped over itself";
    expect_shown("no jump over the starting cell");

    place(4, 8, 6);
    press(2, 6);  // over (8, 6); the line passes the starting cell
    EXPECT_EQ(path_cells(), (Cells{{10, 6}, {12, 8}, {14, 6}, {2, 6}}))
        << "the starting cell blocked the leg";
    press(2, 6);
    EXPECT_EQ(table().game().board[rules::cell_index(10, 6)], 0);
    EXPECT_EQ(table().game().board[rules::cell_index(2, 6)], 1);
    expect_shown("moved past its own starting cell");
}

// Choice: an illegal hole is refused; the path and its marks stay, and the move still works.
TEST_F(Play, AnIllegalHoleIsRefusedAndThePathKept)
{
    set_up_jump_lane();
    press(11, 3);
    press(13, 5);
    press(15, 7);
    const Cells path = path_cells();
    for (const auto &cell : Cells{{12, 8}, {20, 8}, {13, 9}, {16, 4}}) {
        press(cell.first, cell.second);
        EXPECT_EQ(path_cells(), path) << "hole (" << cell.first << ", " << cell.second << ")";
        expect_shown("illegal hole refused");
    }
    press(11, 3);
    press(12, 8);  // illegal as the first leg as well
    EXPECT_EQ(path_cells(), (Cells{{11, 3}}));
    press(13, 5);
    press(15, 7);
    press(15, 7);
    EXPECT_EQ(table().game().board[rules::cell_index(15, 7)], 1);
    EXPECT_EQ(table().game().board[rules::cell_index(11, 3)], 0);
    expect_shown("the kept path still moves");
}

// ---- cancelling ----

TEST_F(Play, AnotherSeatsPieceOrAnOffBoardCellCancels)
{
    set_up_jump_lane();
    const std::string board = rules::board_text(table().game().board);
    for (const auto &cell : Cells{{12, 4}, {12, 16}, {0, 0}, {24, 16}, {1, 3}}) {
        press(11, 3);
        press(13, 5);
        press(15, 7);
        ASSERT_EQ(table().game().path.size(), 3u);
        press(cell.first, cell.second);
        EXPECT_EQ(table().game().path.size(), 0u) << "cell (" << cell.first << ", " << cell.second << ")";
        expect_shown("cancelled");
    }
    EXPECT_EQ(rules::board_text(table().game().board), board);
}

// Choice: presses beyond the grid cancel like the background inside it, and never touch
// the board there. (11, 17) would alias the piece on (12, 0) if the cell were looked up.
TEST_F(Play, PressesOutsideTheGridCancelAndTouchNothing)
{
    set_up_jump_lane();
    const std::string board = rules::board_text(table().game().board);
    struct Outside {
        int column, row;
    };
    const Outside cells[] = {{-4, 0}, {-1, 3}, {26, 4}, {25, 5}, {29, 17}, {11, 17}, {12, 17}};
    for (const Outside &c : cells) {
        press(11, 3);
        press(13, 5);
        press(c.column, c.row);
        EXPECT_EQ(table().game().path.size(), 0u) << "cell (" << c.column << ", " << c.row << ")";
        press(c.column, c.row);  // with nothing selected
        EXPECT_EQ(table().game().path.size(), 0u) << "cell (" << c.column << ", " << c.row << ")";
        EXPECT_EQ(rules::board_text(table().game().board), board) << "cell (" << c.column << ", " << c.row << ")";
    }
    // The same through real pixels: the corners of the window and row 17 under (12, 0).
    for (const auto &pixel : Cells{{0, 0}, {723, 745}, {340, 720}, {10, 400}, {715, 400}}) {
        press(11, 3);
        button_event(ButtonPress, 1, pixel.first, pixel.second);
        EXPECT_EQ(table().game().path.size(), 0u) << "pixel (" << pixel.first << ", " << pixel.second << ")";
    }
    EXPECT_EQ(rules::board_text(table().game().board), board);
    expect_shown("after presses outside the grid");
}

// ---- the mouse ----

TEST_F(Play, EveryButtonPressesAndOtherEventsDoNothing)
{
    start_game("2");
    const int x = x_to_xaxis(9) + 20, y = y_to_yaxis(3) + 20;
    for (unsigned button = 1; button <= 3; ++button) {
        press(12, 0);
        button_event(ButtonPress, button, x, y);
        EXPECT_EQ(path_cells(), (Cells{{9, 3}})) << "button " << button;
        button_event(ButtonRelease, button, x, y);
    }
    press(12, 0);
    button_event(ButtonPress, 1, x, y, XmCR_EXPOSE);  // not an input call
    EXPECT_EQ(path_cells(), (Cells{{12, 0}}));
    XEvent key = {};
    key.type = KeyPress;
    XmDrawingAreaCallbackStruct cbs = {XmCR_INPUT, &key, XtWindow(drawing_a)};
    drawing_area_callback(drawing_a, nullptr, &cbs);
    EXPECT_EQ(path_cells(), (Cells{{12, 0}}));
    expect_shown("after button events");
}

// ---- finishing ----

TEST_F(Play, AFinishedSeatIsSkippedAndTheLastFinishEndsTheGame)
{
    start_game("2");
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (table().game().board[rules::cell_index(x, y)] > 0)
                place(rules::kEmpty, x, y);
    // Seat 1 fills seat 4's home but for (9, 13); seat 4 fills seat 1's but for (11, 3).
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            if (rules::home_seat(x, y) == 4 && !(x == 9 && y == 13))
                place(1, x, y);
            if (rules::home_seat(x, y) == 1 && !(x == 11 && y == 3))
                place(4, x, y);
        }
    place(1, 8, 12);
    place(4, 10, 4);
    expect_shown("arranged");

    for (const auto &cell : Cells{{8, 12}, {9, 13}, {9, 13}})
        press(cell.first, cell.second);
    EXPECT_EQ(table().game().win[1], 1);
    EXPECT_EQ(table().game().current_player_no, 4);
    expect_shown("seat 1 finished");

    for (const auto &cell : Cells{{10, 4}, {9, 5}, {9, 5}})
        press(cell.first, cell.second);
    EXPECT_EQ(table().game().win[4], 0);
    EXPECT_EQ(table().game().current_player_no, 4) << "seat 1 has finished and is passed over";
    press(12, 16);  // a seat-1 piece in seat 4's home: not selectable
    EXPECT_EQ(table().game().path.size(), 0u);

    for (const auto &cell : Cells{{9, 5}, {10, 4}, {10, 4}, {10, 4}, {11, 3}, {11, 3}})
        press(cell.first, cell.second);
    EXPECT_EQ(table().game().win[4], 1);
    EXPECT_EQ(table().game().current_player_no, 0);
    EXPECT_EQ(table().game().local_player_no, 0);
    EXPECT_EQ(shown_turn, 4);
    expect_shown("game over: seat 4's picture stays");

    const std::string board = rules::board_text(table().game().board);
    press(11, 3);
    press(12, 16);
    press(12, 8);
    EXPECT_EQ(table().game().path.size(), 0u);
    EXPECT_EQ(rules::board_text(table().game().board), board);
    expect_shown("presses after the game");

    start_game("2");
    EXPECT_EQ(table().game().current_player_no, 1);
    expect_shown("a new game after the finished one");
}

// ---- a long path ----

// The snake (testkit/board_fixtures.h) as cells of this file.
Cells snake()
{
    Cells cells;
    for (const rules::Cell &c : testkit::snake())
        cells.emplace_back(c.x, c.y);
    return cells;
}

// Choice: a press that would add a 30th cell is refused; the 29 cells are kept.
TEST_F(Play, ThePathNeverPassesTwentyNineCells)
{
    start_game("6");
    const Cells lane = snake();
    ASSERT_EQ(lane.size(), 31u);
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                place(2, x, y);
    for (const auto &cell : lane)
        place(0, cell.first, cell.second);
    place(1, lane[0].first, lane[0].second);
    for (size_t i = 0; i < 29; ++i)
        press(lane[i].first, lane[i].second);
    ASSERT_EQ(table().game().path.size(), static_cast<size_t>(rules::kMaxPathCells)) << path_text();
    expect_shown("29 cells, numbers only up to 24");
    press(lane[29].first, lane[29].second);
    EXPECT_EQ(table().game().path.size(), static_cast<size_t>(rules::kMaxPathCells));
    EXPECT_EQ(path_cells(), Cells(lane.begin(), lane.begin() + 29));
    expect_shown("a 30th cell refused");
    press(lane[28].first, lane[28].second);
    EXPECT_EQ(table().game().path.size(), 0u);
    for (size_t i = 0; i < 29; ++i)
        EXPECT_EQ(table().game().board[rules::cell_index(lane[i].first, lane[i].second)], i == 28 ? 1 : 0)
            << "cell " << i;
    EXPECT_EQ(table().game().current_player_no, 2);
    expect_shown("28 jumps made");
}

// ---- drawing ----

// The primitives only draw: whatever they are given, the model's board stays as it was.
TEST_F(Play, PrimitivesOnUnusualCodesAndNumbers)
{
    start_game("2");
    const std::string board = rules::board_text(table().game().board);
    put_ball(drawing_a, 0, 12, 8);
    put_ball(drawing_a, -1, 11, 8);
    remove_square(drawing_a, 11, 8, -1);
    put_no(drawing_a, 25, 12, 8);
    put_no(drawing_a, -1, 12, 8);
    show_turn_picture(drawing_a, 7);
    expect_shown("nothing drawn for code 0, -1, number 25, -1 or seat 7");

    put_square(drawing_a, 12, 0);
    put_no(drawing_a, 7, 12, 0);
    remove_square(drawing_a, 12, 0, 1);
    expect_shown("frame and number removed, piece kept");
    EXPECT_EQ(rules::board_text(table().game().board), board) << "drawing changed the model";
}

TEST_F(Play, ExposeRestoresTheLastDrawnBoard)
{
    set_up_jump_lane();
    press(11, 3);
    press(13, 5);
    expect_shown("before the exposure");
    Window window = XtWindow(drawing_a);
    XClearArea(display, window, 0, 0, 0, 0, False);  // the window now shows the bare background
    XSync(display, False);
    const Rect seen = testkit::visible_area(display, window);
    const imaging::Image bare = testkit::grab(display, window, seen);
    const imaging::Image pixmap =
        testkit::grab(display, whole_screen.pixmap, Rect{0, 0, kBoardWidth, kBoardHeight});
    ASSERT_NE(testkit::first_difference(bare, seen.x, seen.y, pixmap, 0, 0, seen), "")
        << "clearing did not change the window";
    XClearArea(display, window, 100, 100, 50, 50, True);  // a small exposure repaints it all
    settle();
    expect_shown("after the exposure");
}

}  // namespace
}  // namespace client
