// Saved games at the desktop. In this process, on the real widget tree: Game > Save and
// Game > Open through their file dialogs give back the identical game (position, pixels,
// history), damaged and foreign files are refused with the message dialog and leave the game
// as it was, and a save that fails half-way keeps the old file. The real binary: `starhop FILE`
// opens the game (with the resource showDestinations on, its marks show), `starhop DAMAGED`
// says why in the message dialog and shows the bare board.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/FileSB.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "client/abandon_question.h"
#include "client/game_files.h"
#include "client/view.h"
#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/in_process.h"
#include "client/tests/program.h"
#include "play/files.h"
#include "play/saved_game.h"
#include "play/tests/scripted_game.h"
#include "rules/legal_moves.h"
#include "testkit/scratch_dir.h"

namespace client {
namespace {

XtAppContext app;
Display *display;

std::string read_text(const std::string &path)
{
    std::string text, error;
    EXPECT_TRUE(play::read_small_file(path, 1 << 20, text, error)) << path << ": " << error;
    return text;
}

void write_text(const std::string &path, const std::string &text)
{
    std::string error;
    ASSERT_TRUE(play::replace_file(path, text, error)) << error;
}

Widget dialog(const char *name)
{
    return XtNameToWidget(main_shell(), (std::string(name) + "_popup." + name).c_str());
}

// The message dialog's text while it is shown, "" while it is not.
std::string message_shown()
{
    Widget box = dialog("message");
    return box && widget_shown(box) ? xm_text_of(box, XmNmessageString) : "";
}

class SavedGames : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = start_in_process(app, display);
        ASSERT_TRUE(started) << "no Xvfb or no board window";
        ASSERT_TRUE(scratch_.ok());
    }

    void start_game(const char *count)
    {
        XmTextSetString(input_field, const_cast<char *>(count));
        new_game_enter_callback(input_field, nullptr, nullptr);
    }

    void click_moves(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int seat = table().game().current_player_no;
            const rules::Path m = rules::legal_moves_of_seat(table().game().board, seat).back();
            for (const rules::Cell &c : m)
                click_cell(display, c.x, c.y);
            click_cell(display, m.back().x, m.back().y);
            ASSERT_TRUE(run_until(app, display, [&] { return table().game().current_player_no != seat; }));
        }
    }

    // Game > entry, then the file name typed into its dialog and OK clicked; in folder, when
    // one is given (the name is then typed as it stands, relative to it).
    void choose_file(const char *entry, const char *dialog_name, const std::string &path,
                     const std::string &folder = "")
    {
        Widget cascade = XtNameToWidget(main_shell(), "mainwindow.menu.Game");
        Widget pane = nullptr;
        Arg arg;
        XtSetArg(arg, XmNsubMenuId, &pane);
        XtGetValues(cascade, &arg, 1);
        click_widget(cascade);
        ASSERT_TRUE(run_until(app, display, [&] { return widget_shown(pane); }));
        click_widget(XtNameToWidget(pane, entry));
        ASSERT_TRUE(run_until(app, display, [&] {
            return (dialog(dialog_name) && widget_shown(dialog(dialog_name))) || question_shown();
        })) << "Game > " << entry << " showed no dialog";
        if (question_shown()) {  // moves not saved: they may go
            answer("discard");
            ASSERT_TRUE(run_until(app, display, [&] { return dialog(dialog_name) && widget_shown(dialog(dialog_name)); }))
                << "Discard showed no " << dialog_name;
        }
        Widget box = dialog(dialog_name);
        if (!folder.empty()) {
            XmString directory = XmStringCreateLocalized(const_cast<char *>(folder.c_str()));
            XtVaSetValues(box, XmNdirectory, directory, nullptr);
            XmStringFree(directory);
        }
        XmTextSetString(XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT), const_cast<char *>(path.c_str()));
        click_widget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
        ASSERT_TRUE(run_until(app, display, [&] { return !widget_shown(box); })) << "OK left the dialog up";
    }

    bool question_shown() { return abandon_question() && widget_shown(abandon_question()); }

    // Save, Discard or Cancel on the question about moves not saved.
    void answer(const char *button)
    {
        Widget q = abandon_question();
        ASSERT_NE(q, nullptr);
        Widget pressed = std::string(button) == "save"     ? XmMessageBoxGetChild(q, XmDIALOG_OK_BUTTON)
                         : std::string(button) == "cancel" ? XmMessageBoxGetChild(q, XmDIALOG_CANCEL_BUTTON)
                                                           : XtNameToWidget(q, button);
        ASSERT_NE(pressed, nullptr) << button;
        click_widget(pressed);
        ASSERT_TRUE(run_until(app, display, [&] { return !question_shown(); })) << button;
    }

    // Waits for the message, checks it and closes it with its OK button.
    void expect_message(const std::string &want, const std::string &what)
    {
        EXPECT_TRUE(run_until(app, display, [] { return !message_shown().empty(); })) << what;
        EXPECT_EQ(message_shown(), want) << what;
        Widget box = dialog("message");
        if (box && widget_shown(box)) {
            click_widget(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
            EXPECT_TRUE(run_until(app, display, [] { return message_shown().empty(); })) << what;
            settle(app, display);  // the board under the message is exposed again
        }
    }

    testkit::ScratchDir scratch_;
};

TEST_F(SavedGames, SavedAndOpenedAgainTheGameIsIdenticalAndUndoStillWorks)
{
    start_game("3");
    click_moves(4);
    const std::string position = play::position_text(table().game());
    const imaging::Image board = backing_pixmap(display);
    const std::string before_last = [] {
        play::History copy = table().history();
        return play::position_text(copy.undo());
    }();
    const std::string path = scratch_.file("three.starhop");
    choose_file("Save", "save_game", path);
    ASSERT_TRUE(run_until(app, display, [&] { return !read_text(path).empty(); }));
    EXPECT_EQ(read_text(path), play::saved_game_text(table().history(), {}));
    EXPECT_TRUE(message_shown().empty()) << message_shown();
    // A bare name is a file in the folder the dialog shows.
    const std::string folder = path.substr(0, path.rfind('/'));
    choose_file("Save", "save_game", "by-name.starhop", folder);
    EXPECT_TRUE(run_until(app, display, [&] { return read_text(folder + "/by-name.starhop") == read_text(path); }))
        << "no by-name.starhop in " << folder;
    EXPECT_TRUE(message_shown().empty()) << message_shown();

    start_game("6");
    ASSERT_NE(play::position_text(table().game()), position);
    choose_file("Open", "open_game", path);
    EXPECT_EQ(play::position_text(table().game()), position);
    EXPECT_EQ(table().game().total_no_of_player, 3);
    EXPECT_EQ(table().history().moves_made().size(), 4u);
    const testkit::Rect whole{0, 0, kBoardWidth, kBoardHeight};
    EXPECT_EQ(testkit::first_difference(backing_pixmap(display), 0, 0, board, 0, 0, whole), "")
        << "the opened game's board, pieces and turn picture";
    EXPECT_EQ(board_difference(display, board), "");
    click_cell(display, 0, 0);  // the pointer on the board, for the key
    testkit::press_key(display, XK_z, {XK_Control_L});
    EXPECT_TRUE(run_until(app, display, [&] { return play::position_text(table().game()) == before_last; }))
        << "undo after opening";
    click_moves(1);  // and play goes on
}

// Moves not saved are never lost by a menu choice: Open asks first. Cancel keeps the game and
// opens nothing; Save saves it under the name given, ".starhop" added, then goes on to Open;
// once saved as it is, Open asks no more.
TEST_F(SavedGames, OpenAsksBeforeMovesNotSavedAreLostAndSaveGoesOn)
{
    start_game("2");
    click_moves(2);
    const std::string position = play::position_text(table().game());
    Widget cascade = XtNameToWidget(main_shell(), "mainwindow.menu.Game");
    Widget pane = nullptr;
    XtVaGetValues(cascade, XmNsubMenuId, &pane, nullptr);
    auto choose_open = [&] {
        click_widget(cascade);
        ASSERT_TRUE(run_until(app, display, [&] { return widget_shown(pane); }));
        click_widget(XtNameToWidget(pane, "Open"));
    };

    choose_open();
    ASSERT_TRUE(run_until(app, display, [&] { return question_shown(); })) << "no question";
    const std::string asked = xm_text_of(abandon_question(), XmNmessageString);
    EXPECT_NE(asked.find("not saved"), std::string::npos) << asked;
    EXPECT_EQ(label_of(XmMessageBoxGetChild(abandon_question(), XmDIALOG_OK_BUTTON)), "Save");
    EXPECT_EQ(label_of(XtNameToWidget(abandon_question(), "discard")), "Discard");
    answer("cancel");
    settle(app, display);
    EXPECT_FALSE(dialog("open_game") && widget_shown(dialog("open_game"))) << "Cancel opened";
    EXPECT_EQ(play::position_text(table().game()), position);

    choose_open();
    ASSERT_TRUE(run_until(app, display, [&] { return question_shown(); }));
    answer("save");
    ASSERT_TRUE(run_until(app, display, [&] { return dialog("save_game") && widget_shown(dialog("save_game")); }))
        << "Save showed no Save dialog";
    const std::string bare = scratch_.file("sunday");
    Widget box = dialog("save_game");
    XmTextSetString(XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT), const_cast<char *>(bare.c_str()));
    click_widget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(run_until(app, display, [&] { return dialog("open_game") && widget_shown(dialog("open_game")); }))
        << "the saved game did not go on to Open";
    EXPECT_EQ(read_text(bare + ".starhop"), play::saved_game_text(table().history(), {}))
        << "saved under the bare name with .starhop added";
    click_widget(XmFileSelectionBoxGetChild(dialog("open_game"), XmDIALOG_CANCEL_BUTTON));
    ASSERT_TRUE(run_until(app, display, [&] { return !widget_shown(dialog("open_game")); }));

    choose_open();  // saved as it is: nothing to ask
    ASSERT_TRUE(run_until(app, display, [&] { return dialog("open_game") && widget_shown(dialog("open_game")); }));
    EXPECT_FALSE(question_shown());
    click_widget(XmFileSelectionBoxGetChild(dialog("open_game"), XmDIALOG_CANCEL_BUTTON));
    ASSERT_TRUE(run_until(app, display, [&] { return !widget_shown(dialog("open_game")); }));
    settle(app, display);
    EXPECT_EQ(play::position_text(table().game()), position);
}

// Who plays comes back with the game: the computer's seats at their levels, people elsewhere.
TEST_F(SavedGames, TheComputerSeatsAreSavedAndOpenedWithTheGame)
{
    start_game("3");
    click_moves(3);  // seat 1 to move again: no search starts for the computer's seats
    {
        play::SeatPlayers players = table().players();
        players.computer[3] = true;
        players.level[3] = engine::Level::hard;
        players.computer[4] = true;  // not in a game of three: left out
        choose_players(players);
    }
    const std::string path = scratch_.file("computers.starhop");
    choose_file("Save", "save_game", path);
    ASSERT_TRUE(run_until(app, display, [&] { return !read_text(path).empty(); }));
    EXPECT_NE(read_text(path).find("\ncomputer 3 hard\nturn 1\n"), std::string::npos) << read_text(path);
    EXPECT_EQ(read_text(path).find("computer 4"), std::string::npos);

    {
        play::SeatPlayers players = play::SeatPlayers();
        players.computer[5] = true;  // chosen before opening: the file says otherwise
        choose_players(players);
    }
    start_game("2");
    choose_file("Open", "open_game", path);
    EXPECT_TRUE(table().players().computer[3]);
    EXPECT_EQ(table().players().level[3], engine::Level::hard);
    EXPECT_FALSE(table().players().computer[5]);
    EXPECT_FALSE(table().thinking()) << "seat 1, a person's, is to move";
    EXPECT_FALSE(table().history().human(3)) << "undo passes over seat 3's turns";
    choose_players(play::SeatPlayers());
}

TEST_F(SavedGames, DamagedAndForeignFilesAreRefusedAndTheGameStays)
{
    start_game("2");
    click_moves(2);
    const std::string good = play::saved_game_text(table().history(), {});
    start_game("4");
    click_moves(1);
    const std::string position = play::position_text(table().game());
    const imaging::Image board = backing_pixmap(display);
    const size_t moves = table().history().moves_made().size();

    struct Row {
        const char *name;
        std::string text;  // written to the file; none for "missing"
        std::string reason;
    };
    const Row rows[] = {
        {"cut short", good.substr(0, good.size() / 2), "it ends too early: the file has been cut short"},
        {"foreign", "[Desktop Entry]\nName=Starhop\n", "it is not a starhop saved game"},
        {"newer", "starhop saved game 7\n", "it was saved by a newer starhop (saved game format 7); this one reads format 1"},
        {"missing", "", "No such file or directory"},
    };
    bool first = true;
    for (const Row &row : rows) {
        const std::string path = scratch_.file(std::string(row.name) + ".starhop");
        if (!row.text.empty())
            write_text(path, row.text);
        if (first)
            choose_file("Open", "open_game", path);  // once through the dialog
        else
            open_game_file(path);
        first = false;
        expect_message("The game in " + path + " cannot be opened:\n" + row.reason + ".", row.name);
        EXPECT_EQ(play::position_text(table().game()), position) << row.name;
        EXPECT_EQ(table().history().moves_made().size(), moves) << row.name;
        EXPECT_EQ(board_difference(display, board), "") << row.name << ": the board as it was";
    }
}

// The disk fills up while the game is written (a file size limit stands for it).
TEST_F(SavedGames, ASaveThatFailsKeepsTheOldFileAndSaysSo)
{
    start_game("2");
    click_moves(1);
    const std::string path = scratch_.file("kept.starhop");
    const std::string old_text = "the earlier game\n";
    write_text(path, old_text);
    void (*before)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit saved_limit;
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    const rlimit small = {64, saved_limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    save_game_file(path);
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    signal(SIGXFSZ, before);
    expect_message("The game could not be saved in " + path +
                       ":\nFile too large.\nAny file of that name is unchanged.",
                   "a save that fails");
    EXPECT_EQ(read_text(path), old_text);
    choose_file("Save", "save_game", scratch_.file("no/such/folder.starhop"));
    expect_message("The game could not be saved in " + scratch_.file("no/such/folder.starhop") +
                       ":\nNo such file or directory.\nAny file of that name is unchanged.",
                   "a folder that is not there");
}

// ---- the binary, given a file ----

// Waits until the visible part of the binary's board shows want; "" then, else what differs.
std::string board_shows(Display *d, const imaging::Image &want, Window *board_window = nullptr)
{
    std::string last = "no board window";
    testkit::wait_until([&] {
        const Window top = testkit::find_top_level(d, "starhop");
        const Window board = top ? testkit::find_window_of_size(d, top, kBoardWidth, kBoardHeight) : None;
        if (!board)
            return false;
        if (board_window)
            *board_window = board;
        const testkit::Rect seen = testkit::visible_area(d, board);
        if (seen.empty())
            return false;
        last = testkit::first_difference(testkit::grab(d, board, seen), seen.x, seen.y, want, 0, 0, seen);
        return last.empty();
    }, 10000);
    return last;
}

TEST(SavedGameFile, TheCommandLineOpensItAndTheMarksResourceWorks)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::ScratchDir scratch;
    play::ScriptedGame s = play::scripted_game(2, 3, 4);  // seat 4 to move
    const std::string path = scratch.file("game.starhop");
    write_text(path, play::saved_game_text(s.history, {}));
    testkit::Xvfb x;
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    // One game is opened; a second name is said and left (it was left without a word).
    const std::string other = scratch.file("other.starhop");
    Program starhop(x.display(), {"-xrm", "*showDestinations: true", path, other});
    Window board = None;
    ASSERT_EQ(board_shows(c.display, expected_board(s.game.board, {}, 4), &board), "")
        << starhop.error_output();
    EXPECT_NE(starhop.error_output().find("starhop: one saved game at a time: " + other +
                                          " is not opened\n"),
              std::string::npos)
        << starhop.error_output();
    // Seat 4 selects its tip piece: its marks show where it can go.
    const rules::Cell piece{9, 13};
    ASSERT_EQ(s.game.board[rules::cell_index(piece.x, piece.y)], 4);
    const testkit::Rect b = testkit::window_rect(c.display, board);
    testkit::click_at(c.display, b.x + x_to_xaxis(piece.x) + 20, b.y + y_to_yaxis(piece.y) + 20);
    std::vector<rules::Cell> marks;
    for (const rules::Path &m : rules::legal_moves_of_piece(s.game.board, piece))
        marks.push_back(m.back());
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(board_shows(c.display, expected_board(s.game.board, {piece}, 4, marks)), "");
    EXPECT_TRUE(starhop.running()) << starhop.error_output();
}

TEST(SavedGameFile, ADamagedFileIsRefusedWithTheMessageAndTheBoardStaysBare)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::ScratchDir scratch;
    const std::string path = scratch.file("damaged.starhop");
    write_text(path, "starhop saved game 1\nplayers 5\n");
    testkit::Xvfb x;
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    Program starhop(x.display(), {path});
    Window message = None;
    ASSERT_TRUE(testkit::wait_until([&] {
        return (message = testkit::find_top_level(c.display, "Starhop")) != None;
    }, 10000)) << "no message dialog titled Starhop\n" << starhop.error_output();
    const testkit::Rect m = testkit::window_rect(c.display, message);
    testkit::wait_until([&] {  // drawn: more than its background colour
        const imaging::Image shown = testkit::grab_screen(c.display, m);
        for (size_t i = 1; i < shown.rgb.size(); ++i)
            if (shown.rgb[i] != shown.rgb[0])
                return true;
        return false;
    }, 5000);
    save_screenshot("saved-game-damaged", testkit::grab_screen(c.display, {0, 0, 1024, 800}));
    // Return on the dialog presses its OK: the message goes, the board is the bare background.
    XTestFakeMotionEvent(c.display, -1, m.x + m.width / 2, m.y + m.height / 2, 0);
    testkit::press_key(c.display, XK_Return);
    EXPECT_TRUE(testkit::wait_until([&] { return !testkit::window_viewable(c.display, message); }, 10000));
    const int none[rules::kCells] = {};
    EXPECT_EQ(board_shows(c.display, expected_board(none, {}, 0)), "");
    EXPECT_TRUE(starhop.running()) << starhop.error_output();
}

}  // namespace
}  // namespace client
