// Driving the real starhop binary (STARHOP_BINARY) from outside, on a private Xvfb, with real
// pointer and key events (XTest), and judging it by what the screen shows.
//
// The program's widgets are found by their windows: the board is the innermost 724 x 746
// window, menus and dialogs are the top-level windows that appear after a click. Push-button
// gadgets (the dialogs' OK) have no window and are clicked by their place in the dialog.
// DrivenProgram is the fixture: start() runs the binary, new_game() and quit() go through the
// Game menu, board_matches() waits until the board shows a composed picture.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/shell.h"
#include "client/tests/board_picture.h"
#include "client/tests/program.h"
#include "rules/rules.h"
#include "testkit/clock.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {

using testkit::innermost_of_size;
using testkit::shown_top_levels;
using testkit::wait_new_top_level;

// The entries of a posted menu from top to bottom: the tear-off line first, Exit last.
inline std::vector<Window> menu_entries(Display *display, Window menu)
{
    std::vector<Window> entries = testkit::viewable_leaves(display, menu);
    std::sort(entries.begin(), entries.end(), [&](Window a, Window b) {
        return testkit::window_rect(display, a).y < testkit::window_rect(display, b).y;
    });
    return entries;
}

inline void type_text(Display *display, const char *text)
{
    for (const char *c = text; *c; ++c) {
        const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(*c));
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
    }
    XFlush(display);
}

// Empties the text field that has the keyboard: the New Game dialog offers the count last
// used, and a click in the field puts the insertion point beside it.
inline void clear_text(Display *display)
{
    testkit::press_key(display, XK_End);
    for (int i = 0; i < 12; ++i)
        testkit::press_key(display, XK_BackSpace);
}

// The dialogs' buttons are gadgets without windows: OK is the first of the row along the
// bottom, at the dialog's left margin.
inline void click_ok(Display *display, Window dialog)
{
    const testkit::Rect d = testkit::window_rect(display, dialog);
    testkit::click_at(display, d.x + 42, d.y + d.height - 32);
}

// The text field of the New Game dialog: the right one of the two windows side by side.
inline Window text_field(Display *display, Window dialog)
{
    for (Window w : testkit::viewable_descendants(display, dialog)) {
        std::vector<Window> row;
        for (Window c : testkit::child_windows(display, w))
            if (testkit::window_viewable(display, c))
                row.push_back(c);
        if (row.size() == 2)
            return testkit::window_rect(display, row[0]).x > testkit::window_rect(display, row[1]).x
                       ? row[0]
                       : row[1];
    }
    return None;
}

class DrivenProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        binary_ = std::getenv("STARHOP_BINARY");
        ASSERT_NE(binary_, nullptr) << "STARHOP_BINARY is not set";
        ASSERT_TRUE(xvfb_.ok());
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override
    {
        if (display_)
            XCloseDisplay(display_);
    }

    // Runs the binary with these arguments (its output to error_file, "" for nowhere) and
    // waits for its board; false when it never showed.
    bool start(const std::vector<std::string> &arguments, const std::string &error_file = "")
    {
        std::vector<std::string> argv = {binary_};
        argv.insert(argv.end(), kQuietOptions.begin(), kQuietOptions.end());
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        testkit::Streams streams;
        streams.input_pipe = false;
        streams.environment = {"XDG_CONFIG_HOME=" + config_.file("config")};
        streams.output_file = "/dev/null";
        streams.error_file = error_file.empty() ? "/dev/null" : error_file;
        if (!program_.start(argv, streams)) {
            ADD_FAILURE() << program_.error();
            return false;
        }
        std::string name = binary_;
        name = name.substr(name.rfind('/') + 1);
        const bool shown = testkit::wait_until([&] {
            top_ = testkit::find_top_level(display_, name);
            return top_ != None && innermost_of_size(display_, top_, kBoardWidth, kBoardHeight);
        }, 10000);
        board_ = innermost_of_size(display_, top_, kBoardWidth, kBoardHeight);
        return shown;
    }

    // Clicks the middle of cell (column, row) of the board.
    void click_cell(int column, int row)
    {
        const testkit::Rect b = testkit::window_rect(display_, board_);
        testkit::click_at(display_, b.x + x_to_xaxis(column) + 20, b.y + y_to_yaxis(row) + 20);
    }

    // Empty when the visible part of the board shows exactly the composed picture now.
    std::string board_difference(const imaging::Image &want)
    {
        XSync(display_, False);
        const testkit::Rect seen = testkit::visible_area(display_, board_);
        if (seen.empty())
            return "board not visible";
        const imaging::Image shown = testkit::grab(display_, board_, seen);
        return testkit::first_difference(shown, seen.x, seen.y, want, 0, 0, seen);
    }

    // Waits (the program draws in its own time) until the board shows the composed picture.
    std::string board_matches(const int board[rules::kCells], const rules::Path &path, int turn,
                              int wait_ms = 5000)
    {
        const imaging::Image want = expected_board(board, path, turn);
        std::string last;
        testkit::wait_until([&] { return (last = board_difference(want)).empty(); }, wait_ms);
        return last;
    }

    // Clicks the Game entry at the left end of the menu bar, above the board.
    void open_game_menu()
    {
        const testkit::Rect t = testkit::window_rect(display_, top_),
                            b = testkit::window_rect(display_, board_);
        testkit::click_at(display_, t.x + 20, (t.y + b.y) / 2);
    }

    // Opens the Game menu and clicks its entry number `entry` from the top (0: the tear-off
    // line; negative: from the bottom, -1 being Exit). The new window that entry opens, if
    // one is expected, or None.
    Window choose_from_game_menu(int entry, bool opens_window)
    {
        const std::vector<Window> before = shown_top_levels(display_);
        open_game_menu();
        const Window menu = wait_new_top_level(display_, before);
        if (menu == None) {
            ADD_FAILURE() << "the Game menu did not open";
            return None;
        }
        const std::vector<Window> entries = menu_entries(display_, menu);
        const int at = entry >= 0 ? entry : static_cast<int>(entries.size()) + entry;
        if (at < 0 || at >= static_cast<int>(entries.size())) {
            ADD_FAILURE() << "the Game menu has no entry " << entry;
            return None;
        }
        testkit::click_window(display_, entries[static_cast<std::size_t>(at)]);
        if (!opens_window)
            return None;
        std::vector<Window> known = before;
        known.push_back(menu);
        return wait_new_top_level(display_, known);
    }

    // Game > New Game, the count typed, OK; false when a dialog did not do its part.
    bool new_game(const char *count)
    {
        const Window dialog = choose_from_game_menu(1, true);
        if (dialog == None)
            return false;
        const Window field = text_field(display_, dialog);
        if (field == None)
            return false;
        testkit::click_window(display_, field);
        clear_text(display_);
        type_text(display_, count);
        click_ok(display_, dialog);
        return testkit::wait_until([&] { return !testkit::window_viewable(display_, dialog); },
                                   10000);
    }

    // Game > Exit and OK on the question; false when no question came.
    bool quit()
    {
        const Window question = choose_from_game_menu(-1, true);
        if (question == None)
            return false;
        click_ok(display_, question);
        return true;
    }

    const char *binary_ = nullptr;
    testkit::ScratchDir config_;  // the program's configuration folder: nobody's real one
    testkit::Xvfb xvfb_;
    Display *display_ = nullptr;
    testkit::Process program_;
    Window top_ = None, board_ = None;
};

}  // namespace client
