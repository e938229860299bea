// The scale the real starhop binary starts at, on private Xvfb screens of the sizes people
// have: the whole board shows on a 1366 x 768 laptop screen, fills most of the height of a
// 3840 x 2160 one, grows with the resolution a desktop gives (Xft.dpi) as far as the screen
// allows, and -scale or the scale resource name it outright. The board window is found by its
// size and its pixels: the bare board as the art library draws it at the scale.
//
// Screenshots: start-scale-1366x768.png, start-scale-3840x2160.png (halved),
// start-scale-dpi-192.png.
#include <gtest/gtest.h>  // before X: its headers use names X defines as macros

#include <X11/Xatom.h>

#include <memory>
#include <string>
#include <vector>

#include "art/fit.h"
#include "art/pictures.h"
#include "client/tests/gui_support.h"
#include "client/tests/program.h"
#include "testkit/clock.h"
#include "testkit/xscreen.h"
#include "testkit/xvfb.h"

namespace client {
namespace {

using testkit::Rect;

struct Shown {
    Window top = None, board = None;
    Rect board_rect, top_rect;  // in root coordinates
    double scale = 0;
};

// The scale whose board is exactly width x height, or 0.
double scale_of_board(int width, int height)
{
    const double s = art::fitting_scale(width, height);
    const art::Layout layout(s);
    return layout.board_width() == width && layout.board_height() == height ? s : 0;
}

// Waits for the binary's window and a window in it the size of the board at some scale (or at
// the scale wanted) that shows the bare board of that scale, wholly on the screen or not.
Shown wait_for_board(Display *display, double wanted = 0)
{
    Shown shown;
    testkit::wait_until([&] {
        shown.top = testkit::find_top_level(display, "starhop");
        if (shown.top == None)
            return false;
        for (Window w : testkit::viewable_descendants(display, shown.top)) {
            const Rect r = testkit::window_rect(display, w);
            const double s = scale_of_board(r.width, r.height);
            if (s == 0 || (wanted != 0 && s != wanted))
                continue;
            const Rect seen = testkit::visible_area(display, w);
            if (seen.empty())
                continue;
            const imaging::Image bare = art::to_image(art::make_background(s));
            const testkit::Comparison c = testkit::compare(
                testkit::grab(display, w, seen), seen.x, seen.y, bare, 0, 0, seen);
            if (c.differing == 0 && c.compared > 0) {
                shown.board = w;
                shown.board_rect = r;
                shown.scale = s;
                shown.top_rect = testkit::window_rect(display, shown.top);
                return true;
            }
        }
        return false;
    }, 20000);
    return shown;
}

bool on_screen(Display *display, const Rect &r)
{
    const int screen = DefaultScreen(display);
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= DisplayWidth(display, screen) &&
           r.y + r.height <= DisplayHeight(display, screen);
}

// The binary started on a screen of its own, and the board it shows.
struct Started {
    testkit::Xvfb x;
    DisplayConnection c;
    std::unique_ptr<Program> starhop;
    Shown shown;
    explicit Started(const char *size, const std::string &resources = "",
                     const std::vector<std::string> &options = {}, int depth = 24)
        : x(depth, size), c(x.display())
    {
        if (!x.ok() || c.display == nullptr || binary() == nullptr)
            return;
        if (!resources.empty()) {  // as xrdb puts them on the root window
            XChangeProperty(c.display, DefaultRootWindow(c.display), XA_RESOURCE_MANAGER,
                            XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(resources.data()),
                            static_cast<int>(resources.size()));
            XSync(c.display, False);
        }
        starhop = std::make_unique<Program>(x.display(), options);
        shown = wait_for_board(c.display);
    }
    std::string why() const { return starhop ? starhop->error_output() : "no Xvfb or no binary"; }
};

void screenshot(Display *display, const Shown &shown, const std::string &name, int shrink = 1)
{
    imaging::Image image = testkit::grab_screen(display, shown.top_rect);
    if (shrink > 1) {
        imaging::Image small(image.width / shrink, image.height / shrink);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                small.set(x, y, image.at(x * shrink, y * shrink));
        image = small;
    }
    save_screenshot(name, image);
}

TEST(StartScale, OnALaptopScreenTheWholeWindowAndBoardShow)
{
    const Started s("1366x768");
    ASSERT_NE(s.shown.board, None) << s.why();
    EXPECT_LT(s.shown.scale, 1.0) << "the classic window is taller than the screen";
    EXPECT_GT(s.shown.scale, 0.9) << "no smaller than it must be";
    EXPECT_TRUE(on_screen(s.c.display, s.shown.top_rect));
    EXPECT_TRUE(on_screen(s.c.display, s.shown.board_rect));
    screenshot(s.c.display, s.shown, "start-scale-1366x768");
}

TEST(StartScale, OnA4kScreenTheBoardFillsMostOfTheHeight)
{
    const Started s("3840x2160");
    ASSERT_NE(s.shown.board, None) << s.why();
    EXPECT_EQ(s.shown.scale, 2.0);
    EXPECT_GT(s.shown.board_rect.height, 2160 * 6 / 10);
    EXPECT_TRUE(on_screen(s.c.display, s.shown.top_rect));
    screenshot(s.c.display, s.shown, "start-scale-3840x2160", 2);
}

// A desktop that says its screen is dense (Xft.dpi, as xrdb puts it on the root window) gets a
// larger board, held to what the screen holds.
TEST(StartScale, ADenseScreenGetsALargerBoardThatStillFits)
{
    const Started s("1920x1080", "Xft.dpi:\t192\n");
    ASSERT_NE(s.shown.board, None) << s.why();
    EXPECT_GT(s.shown.scale, 1.25);
    EXPECT_TRUE(on_screen(s.c.display, s.shown.top_rect));
    screenshot(s.c.display, s.shown, "start-scale-dpi-192");
}

// On a PseudoColor screen the pictures of any scale take their colours from the colormap as the
// built-in ones do, and a resize shows the old board unstretched until the new one comes.
TEST(StartScale, OnAPseudoColorScreenTheBoardScalesToo)
{
    Started s("1024x800", "", {"-scale", "1.5"}, 8);
    ASSERT_NE(s.shown.board, None) << s.why();
    ASSERT_EQ(DefaultVisual(s.c.display, DefaultScreen(s.c.display))->c_class, PseudoColor);
    EXPECT_EQ(s.shown.scale, 1.5);
    const int chrome_width = s.shown.top_rect.width - s.shown.board_rect.width;
    const int chrome_height = s.shown.top_rect.height - s.shown.board_rect.height;
    const art::Layout smaller(0.8);
    XResizeWindow(s.c.display, s.shown.top,
                  static_cast<unsigned>(smaller.board_width() + chrome_width),
                  static_cast<unsigned>(smaller.board_height() + chrome_height));
    XSync(s.c.display, False);
    const Shown resized = wait_for_board(s.c.display, 0.8);
    ASSERT_NE(resized.board, None) << s.why();
    EXPECT_EQ(resized.scale, 0.8);
    screenshot(s.c.display, resized, "start-scale-pseudocolor-0.8");
}

// -scale and the scale resource name the scale, fitting or not; nonsense is said and left; a
// window size given with -geometry is what the board fits.
TEST(StartScale, TheOptionAndTheResourceNameTheScale)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24, "1024x800");
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    const struct {
        std::vector<std::string> options;
        double scale;
        const char *warning;  // on standard error, or nullptr
    } cases[] = {
        {{"-scale", "1.5"}, 1.5, nullptr},
        {{"-xrm", "*scale: 0.8"}, 0.8, nullptr},
        {{"-scale", "0.63"}, 0.63, nullptr},
        {{"-scale", "big"}, 1.0, "starhop: scale: \"big\" is no scale"},
        // The board fits the area a window of the size given leaves it: 1000 x 900 less the
        // menu bar and the status line.
        {{"-geometry", "1000x900", "-scale", "2"}, 1.14, nullptr},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.options.back());
        {
            Program starhop(x.display(), row.options);
            const Shown shown = wait_for_board(c.display);
            ASSERT_NE(shown.board, None) << starhop.error_output();
            EXPECT_NEAR(shown.scale, row.scale, 1e-9);
            if (row.warning) {
                EXPECT_NE(starhop.error_output().find(row.warning), std::string::npos)
                    << starhop.error_output();
            } else {
                EXPECT_EQ(starhop.error_output(), "");
            }
        }
        ASSERT_TRUE(testkit::wait_until(
            [&] { return testkit::find_top_level(c.display, "starhop") == None; }, 10000));
    }
}

// The scale resource names the board's size; the letters round it follow that size once. A
// binding as loose as "*scale" also reaches Xft's own scale resource, which multiplied every
// font again: the menu bar of "*scale: 100" covered the whole screen.
TEST(StartScale, TheScaleResourceDoesNotScaleTheFontsAgain)
{
    ASSERT_NE(binary(), nullptr) << "STARHOP_BINARY is not set";
    testkit::Xvfb x(24, "1024x800");
    ASSERT_TRUE(x.ok());
    DisplayConnection c(x.display());
    ASSERT_NE(c.display, nullptr);
    // The window round the board (menu bar, status line, margins) at that start.
    const auto chrome = [&](const std::vector<std::string> &options, double scale) {
        Rect round;
        {
            Program starhop(x.display(), options);
            const Shown shown = wait_for_board(c.display, scale);
            EXPECT_NE(shown.board, None) << starhop.error_output();
            round.width = shown.top_rect.width - shown.board_rect.width;
            round.height = shown.top_rect.height - shown.board_rect.height;
        }
        EXPECT_TRUE(testkit::wait_until(
            [&] { return testkit::find_top_level(c.display, "starhop") == None; }, 10000));
        return round;
    };
    const struct {
        const char *resource;
        const char *option;  // the same scale given as -scale
        double scale;
    } cases[] = {
        {"*scale: 2", "2", 2.0},
        {"*scale: 100", "4", 4.0},
        {"*scale: 1.5", "1.5", 1.5},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.resource);
        const Rect by_option = chrome({"-scale", row.option}, row.scale);
        const Rect by_resource = chrome({"-xrm", row.resource}, row.scale);
        EXPECT_EQ(by_resource.width, by_option.width);
        EXPECT_EQ(by_resource.height, by_option.height);
        EXPECT_GT(by_option.height, 0);
    }
}

}  // namespace
}  // namespace client
