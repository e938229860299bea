// The pictures as the X server shows them: the real widget tree on a private Xvfb, the six-
// player layout and every turn picture drawn through the board's operations, compared pixel
// for pixel with the XPM data and saved for a person to look at.
//
// Screenshots land in build-test/screenshots/: pictures-board.png (the board with seat 1's
// turn picture), pictures-turns.png (the six turn pictures as shown, side by side) and
// pictures-turns-x4.png, the same enlarged four times.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/tests/board_picture.h"
#include "client/draw.h"
#include "testing/png.h"
#include "client/shell.h"
#include "client/turn.h"
#include "testing/xvfb.h"

namespace {

constexpr int kTurnWidth = 122, kTurnHeight = 93;

// Runs the toolkit until the server has nothing more for us.
void settle(XtAppContext app, Display *display)
{
    for (int round = 0; round < 100; ++round) {
        XSync(display, False);
        if (!XtAppPending(app))
            return;
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
}

std::string screenshot_dir()
{
    const char *binary = std::getenv("STARHOP_BINARY");
    std::string dir = binary ? binary : "./starhop";
    dir = dir.substr(0, dir.rfind('/')) + "/../screenshots";
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::vector<uint8_t> to_bytes(const Picture &p)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(p.rgb.size() * 3);
    for (uint32_t v : p.rgb) {
        rgb.push_back(static_cast<uint8_t>(v >> 16));
        rgb.push_back(static_cast<uint8_t>(v >> 8));
        rgb.push_back(static_cast<uint8_t>(v));
    }
    return rgb;
}

}  // namespace

TEST(BoardScreenshot, SixPlayersAndEveryTurnPictureShowExactlyTheirPictures)
{
    testing::Xvfb server;
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    static char name[] = "starhop";
    static char *argv[] = {name, nullptr};
    static int argc = 1;
    XtAppContext app = build_main_window(argc, argv);
    Display *display = XtDisplay(drawing_a);
    settle(app, display);

    int layout[rules::kCells];
    rules::initialize(layout, 6);
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            put_ball(drawing_a, layout[rules::cell_index(x, y)], x, y);

    const Area whole = {0, 0, kBoardWidth, kBoardHeight};
    Picture strip;  // the six turn pictures side by side, as the server shows them
    strip.width = 6 * kTurnWidth;
    strip.height = kTurnHeight;
    strip.rgb.assign(static_cast<size_t>(strip.width) * strip.height, 0);
    for (int seat = rules::kSeats; seat >= 1; --seat) {  // seat 1 last: the board as a game begins
        show_turn_picture(drawing_a, seat);
        settle(app, display);
        Picture shown = grab(display, pixmap_whole_screen, 0, 0, kBoardWidth, kBoardHeight);
        ASSERT_EQ(shown.width, kBoardWidth) << "cannot read the backing pixmap";
        Picture expected = expected_board(layout, nullptr, 0, seat);
        EXPECT_EQ(first_difference(shown, 0, 0, expected, 0, 0, whole), "") << "seat " << seat;
        for (int y = 0; y < kTurnHeight; ++y)
            for (int x = 0; x < kTurnWidth; ++x)
                strip.rgb[static_cast<size_t>(y) * strip.width + (seat - 1) * kTurnWidth + x] =
                    shown.at(kTurnPictureX + x, kTurnPictureY + y);
        if (seat == 1) {
            std::string path = screenshot_dir() + "/pictures-board.png";
            EXPECT_TRUE(png::write(path, shown.width, shown.height, to_bytes(shown))) << path;
        }
    }
    std::string dir = screenshot_dir();
    EXPECT_TRUE(png::write(dir + "/pictures-turns.png", strip.width, strip.height, to_bytes(strip)));
    EXPECT_TRUE(png::write(dir + "/pictures-turns-x4.png", strip.width * 4, strip.height * 4,
                           png::enlarge(strip.width, strip.height, to_bytes(strip), 4)));
}
