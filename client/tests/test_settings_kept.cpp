// The settings kept between runs, on the real binary: the window's size, left at another size
// than it started with, is written when the program ends, lines of the user's own in the file
// stay, and the next start reads it; a -geometry on the command line wins over it for its run
// and is not kept, and an -xrm line over the same resource in the file.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>

#include "art/layout.h"
#include "client/tests/program.h"
#include "play/files.h"
#include "play/settings.h"
#include "testkit/clock.h"
#include "testkit/scratch_dir.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

// The program's main window once it shows, or None.
Window main_window(Display *display)
{
    Window top = None;
    testkit::wait_until([&] {
        top = testkit::find_top_level(display, "starhop");
        return top != None && testkit::window_viewable(display, top);
    }, 10000);
    return top;
}

std::string settings_text(const std::string &path)
{
    std::string text, error;
    EXPECT_TRUE(play::read_small_file(path, play::kMaxSettingsBytes, text, error)) << error;
    return text;
}

// Closes the window as a window manager's close button does; the program ends.
void close_window(Display *display, Window top, Program &program)
{
    testkit::ask_to_close(display, top);
    EXPECT_TRUE(program.ended_within(10000)) << program.error_output();
    EXPECT_EQ(program.exit_status(), 0);
}

TEST(SettingsKept, TheWindowsSizeIsKeptAndTheCommandLineWins)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24, "1400x1000");
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    testkit::ScratchDir home;
    ASSERT_TRUE(home.ok());
    const std::string config = home.file("config");
    const std::string path = config + "/starhop/settings";
    std::string error;
    ASSERT_TRUE(play::save_settings(path, {{"*pathPause", "650"}}, error)) << error;

    {  // Left at another size: kept when the program ends.
        Program starhop(x.display(), {}, config);
        const Window top = main_window(c.display);
        ASSERT_NE(top, None) << starhop.error_output();
        XResizeWindow(c.display, top, 900, 860);
        XSync(c.display, False);
        EXPECT_TRUE(testkit::wait_until([&] {
            const testkit::Rect r = testkit::window_rect(c.display, top);
            return r.width == 900 && r.height == 860;
        }, 10000));
        close_window(c.display, top, starhop);
    }
    const std::string kept = settings_text(path);
    EXPECT_NE(kept.find("\n?.geometry: 900x860\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n*pathPause: 650\n"), std::string::npos) << "a line of the user's stays\n"
                                                                 << kept;

    {  // Read at the next start.
        Program starhop(x.display(), {}, config);
        const Window top = main_window(c.display);
        ASSERT_NE(top, None) << starhop.error_output();
        const testkit::Rect r = testkit::window_rect(c.display, top);
        EXPECT_EQ(r.width, 900);
        EXPECT_EQ(r.height, 860);
        close_window(c.display, top, starhop);
    }
    {  // The command line wins, for its run only.
        Program starhop(x.display(), {"-geometry", "800x820"}, config);
        const Window top = main_window(c.display);
        ASSERT_NE(top, None) << starhop.error_output();
        const testkit::Rect r = testkit::window_rect(c.display, top);
        EXPECT_EQ(r.width, 800);
        EXPECT_EQ(r.height, 820);
        close_window(c.display, top, starhop);
    }
    EXPECT_EQ(settings_text(path), kept) << "a size given on the command line is not kept";

    // A resource the user wrote into the file counts, and the same resource on the command
    // line wins over it: the board's size shows the scale that was taken.
    ASSERT_TRUE(play::replace_file(path, "*scale: 1.2\n", error)) << error;
    for (const double scale : {1.2, 0.8}) {
        SCOPED_TRACE(scale);
        Program starhop(x.display(),
                        scale == 1.2 ? std::vector<std::string>{}
                                     : std::vector<std::string>{"-xrm", "*scale: 0.8"},
                        config);
        const Window top = main_window(c.display);
        ASSERT_NE(top, None) << starhop.error_output();
        const art::Layout layout(scale);
        EXPECT_TRUE(testkit::wait_until([&] {
            return testkit::find_window_of_size(c.display, top, layout.board_width(),
                                                layout.board_height()) != None;
        }, 10000)) << "no board at that scale";
        close_window(c.display, top, starhop);
    }
}

// A window size of no width or height in the settings file made the toolkit end the program
// at every start ("Shell widget starhop has zero width and/or height"), before any window,
// until the file was mended by hand: it is left out and said, the window fits the screen,
// and the file's other lines still count.
TEST(SettingsKept, AWindowSizeOfNoWidthOrHeightIsLeftOut)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24, "1400x1000");
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    testkit::ScratchDir home;
    ASSERT_TRUE(home.ok());
    const std::string config = home.file("config");
    const std::string path = config + "/starhop/settings";
    for (const char *size : {"0x0", "0x500", "500x0+10+10"}) {
        SCOPED_TRACE(size);
        std::string error;
        ASSERT_TRUE(play::save_settings(path, {{"*scale", "0.8"}, {"?.geometry", size}}, error))
            << error;
        Program starhop(x.display(), {}, config);
        const Window top = main_window(c.display);
        ASSERT_NE(top, None) << starhop.error_output();
        EXPECT_NE(starhop.error_output().find(std::string("window size \"") + size +
                                              "\" has no width or height"),
                  std::string::npos)
            << starhop.error_output();
        const art::Layout layout(0.8);
        EXPECT_TRUE(testkit::wait_until([&] {
            return testkit::find_window_of_size(c.display, top, layout.board_width(),
                                                layout.board_height()) != None;
        }, 10000)) << "the file's scale counts still";
        close_window(c.display, top, starhop);
    }
}

}  // namespace
}  // namespace client
