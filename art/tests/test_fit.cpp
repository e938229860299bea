// The window's scale: the board fits the space it is given at whole hundredths, and a window
// starts at the scale of its screen, classic where the classic window fits.
#include "art/fit.h"
#include "art/layout.h"
#include "art/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The classic window round the board: its menu bar and margins.
constexpr int kChromeWidth = 5, kChromeHeight = 35;

TEST(FittingScale, TheBoardAtTheScaleFitsAndOneStepMoreDoesNot)
{
    // Several sizes sit on or just past a whole board: 362 x 373 is the board at 0.5, 724 x 746 at
    // 1, and 1453 x 1496 is 5 and 4 pixels more than the board at 2.
    for (int width : {362, 500, 724, 729, 1000, 1453, 2000, 2901}) {
        for (int height : {373, 600, 746, 750, 1200, 1496, 2160, 3000}) {
            const double s = art::fitting_scale(width, height);
            const art::Layout layout(s);
            // At the smallest scale the result may be a floor rather than a fit, so only larger
            // scales must prove that the board fits.
            if (s > art::kMinScale) {
                EXPECT_LE(layout.board_width(), width) << width << "x" << height;
                EXPECT_LE(layout.board_height(), height) << width << "x" << height;
            }
            const double more = s + art::kScaleStep;
            if (more <= art::kMaxScale) {
                // One side running over is enough. For 729 x 746 the scale is 1, and at 1.01 the
                // board would need 732 x 754.
                EXPECT_TRUE(art::scaled_length(art::kBoardWidth, more) > width ||
                            art::scaled_length(art::kBoardHeight, more) > height)
                    << width << "x" << height << " fits " << more;
            }
        }
    }
}

// A window sized for a scale, with the classic margins, fits that scale again: a window the
// program sized itself never draws its board twice.
TEST(FittingScale, AWindowMadeForAScaleFitsItAgain)
{
    // Counting in whole hundredths keeps rounding errors from adding up over the 351 scales, as
    // repeated adding of 0.01 would.
    for (int hundredths = 50; hundredths <= 400; ++hundredths) {
        const double s = hundredths / 100.0;
        const art::Layout layout(s);
        EXPECT_NEAR(art::fitting_scale(layout.board_width(), layout.board_height()), s, 1e-9)
            << s;
        // The spare 5 and 4 pixels must not reach the next step, which adds at least 7 pixels each
        // way (7.24 and 7.46 before rounding up).
        EXPECT_NEAR(art::fitting_scale(layout.board_width() + 5, layout.board_height() + 4), s,
                    1e-9)
            << s;
    }
    EXPECT_EQ(art::fitting_scale(724, 746), 1.0);
    // One pixel short of the classic width costs a whole step: at 0.99 the board is 717 wide.
    EXPECT_EQ(art::fitting_scale(723, 746), 0.99);
    EXPECT_EQ(art::fitting_scale(10, 10), art::kMinScale);
    // Zero and negative sizes give the smallest scale as well.
    EXPECT_EQ(art::fitting_scale(-5, 0), art::kMinScale);
    EXPECT_EQ(art::fitting_scale(20000, 20000), art::kMaxScale);
}

TEST(DensityScale, QuarterStepsAboveTheClassicResolution)
{
    // The density is taken over 96 and cut down to a quarter: 119 / 96 = 1.24 gives 1, 168 / 96
    // gives 1.75. Zero, negative and absurdly high readings count as classic. The 500 dpi row
    // shows that this result is not held to kMaxScale.
    const struct {
        double dpi, scale;
    } cases[] = {{0, 1},     {-3, 1},   {2000, 1}, {72, 1},    {96, 1},  {100, 1},
                 {119, 1},   {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2}, {288, 3},
                 {384, 4},   {500, 5.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(art::density_scale(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(StartScale, ScreensOfThePeopleWhoPlay)
{
    // At 96 or 100 dpi the larger results match the screen height over 1080, cut down to a
    // quarter: 1440 / 1080 = 1.33 gives 1.25. Where room is short the fit decides in hundredths:
    // 1080 - 35 leaves 1045 rows, and 1045 / 746 gives 1.4.
    const struct {
        const char *screen;
        int width, height;
        double dpi;
        double scale;
    } cases[] = {
        {"1024x800, no window manager (the tests' screen)", 1024, 800, 100, 1.0},
        {"1920x1080 at 96 dpi", 1920, 1080, 96, 1.0},
        {"1920x1200", 1920, 1200, 96, 1.0},
        {"2560x1440", 2560, 1440, 96, 1.25},
        {"1400x1400", 1400, 1400, 100, 1.25},
        {"3840x2160 that says 100 dpi", 3840, 2160, 100, 2.0},
        {"3840x2160 at 192 dpi", 3840, 2160, 192, 2.0},
        {"1920x1080 at 192 dpi: held to what fits", 1920, 1080, 192, 1.4},
        {"1366x768 laptop: smaller than classic", 1366, 768, 96, 0.98},
        {"1024x768", 1024, 768, 96, 0.98},
        {"640x480", 640, 480, 96, 0.59},
        {"tiny", 200, 100, 96, art::kMinScale},
        {"5120x2880", 5120, 2880, 96, 2.5},
        {"7680x4320", 7680, 4320, 96, 4.0},
    };
    for (const auto &c : cases) {
        art::ScreenFacts facts;
        facts.screen_height = c.height;
        facts.area_width = c.width;
        facts.area_height = c.height;
        facts.dpi = c.dpi;
        facts.chrome_width = kChromeWidth;
        facts.chrome_height = kChromeHeight;
        const double s = art::start_scale(facts);
        EXPECT_NEAR(s, c.scale, 1e-9) << c.screen;
        const art::Layout layout(s);
        // The 200 x 100 screen cannot hold even the half-size board, so the smallest scale is
        // exempt.
        if (s > art::kMinScale) {
            EXPECT_LE(layout.board_height() + kChromeHeight, c.height) << c.screen;
            EXPECT_LE(layout.board_width() + kChromeWidth, c.width) << c.screen;
        }
    }
}

// A window manager's panels and frame take their part of the screen first.
TEST(StartScale, TheWorkAreaAndTheFrameCount)
{
    art::ScreenFacts facts;
    facts.screen_height = 1080;
    facts.area_width = 1920;
    facts.area_height = 1080 - 48;  // a panel
    facts.dpi = 96;
    facts.chrome_width = kChromeWidth + 8;
    facts.chrome_height = kChromeHeight + 32;
    EXPECT_DOUBLE_EQ(art::start_scale(facts), 1.0);

    // The density and the enlarged chrome carry over from above. The board gets 736 - 67 = 669
    // rows: 0.89 needs 664, while 0.9 would need 672.
    facts.screen_height = 768;
    facts.area_width = 1366;
    facts.area_height = 768 - 32;
    const double s = art::start_scale(facts);
    EXPECT_NEAR(s, 0.89, 1e-9);
    EXPECT_LE(art::Layout(s).board_height() + facts.chrome_height, facts.area_height);
}

TEST(ParseScale, NumbersAutoAndNonsense)
{
    // Blank text and "auto" mean no scale without complaint, while unusable text also sets the
    // error. Numbers out of range are clamped silently, and extra digits are cut, not rounded:
    // 1.999 gives 1.99.
    const struct {
        const char *text;
        double scale;  // 0: no scale
        bool warned;
    } cases[] = {
        {"", 0, false},        {"auto", 0, false},    {"  ", 0, false},     {"2", 2, false},
        {"1.37", 1.37, false}, {" 1.5 ", 1.5, false}, {"1.999", 1.99, false},
        {"9", art::kMaxScale, false},   {"0.1", art::kMinScale, false},
        {"0", 0, true},        {"-2", 0, true},       {"big", 0, true},     {"2x", 0, true},
        {"nan", 0, true},      {"inf", 0, true},      {"1e400", 0, true},
    };
    for (const auto &c : cases) {
        // A fresh string for each case keeps one case's message from counting as a warning in the
        // next.
        std::string error;
        const std::optional<double> s = art::parse_scale(c.text, &error);
        EXPECT_EQ(s.has_value(), c.scale != 0) << "\"" << c.text << "\"";
        if (s) {
            EXPECT_NEAR(*s, c.scale, 1e-9) << "\"" << c.text << "\"";
        }
        EXPECT_EQ(!error.empty(), c.warned) << "\"" << c.text << "\": " << error;
    }
}

}  // namespace
