// The canvas at a scale: thin lines stay whole when they shrink, pixel drawings keep their ink,
// and no scale asked for makes a picture larger than the largest scale drawn.
#include "art/canvas.h"
#include "art/pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using art::Canvas;

int inked(const Canvas &cv, const std::string &colour)
{
    int n = 0;
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x)
            n += cv.is(x, y, colour);
    return n;
}

TEST(Canvas, ThinLinesStayWholeAtSmallScales)
{
    struct Row {
        art::Pt a, b;
        double width;
    };
    const Row rows[] = {{{2, 10}, {98, 10.4}, 0.8}, {{2, 2}, {98, 90}, 0.8}, {{5, 95}, {60, 3}, 1.0}};
    for (double scale : {0.5, 0.6, 0.8}) {
        for (const Row &row : rows) {
            Canvas cv("line", 100, 100, {"#ffffff", "#000000"}, "#ffffff", scale);
            cv.line(row.a, row.b, row.width, cv.ink("#000000"));
            // Every device column the line crosses (or row, for a steep one) has ink in it.
            const bool steep = std::abs(row.b.y - row.a.y) > std::abs(row.b.x - row.a.x);
            const double first = steep ? std::min(row.a.y, row.b.y) : row.a.x;
            const double last = steep ? std::max(row.a.y, row.b.y) : row.b.x;
            const int from = static_cast<int>(std::ceil(first * scale));
            const int to = static_cast<int>(std::floor(last * scale)) - 1;
            for (int i = from; i <= to; ++i) {
                bool any = false;
                for (int j = 0; j < (steep ? cv.width() : cv.height()); ++j)
                    any |= steep ? cv.is(j, i, "#000000") : cv.is(i, j, "#000000");
                EXPECT_TRUE(any) << "scale " << scale << " line to (" << row.b.x << ", " << row.b.y
                                 << ") broken at " << i;
            }
        }
    }
}

// A pixel drawing keeps its share of ink at every scale, so digits neither thin nor swell.
TEST(Canvas, PixelDrawingsKeepTheirInk)
{
    for (int n : {0, 1, 7, 8, 18, 24}) {
        const int classic = inked(art::make_number(n, 1.0), "#ffffff");
        for (double scale : {1.37, 2.0, 3.0, 4.0}) {
            const int drawn = inked(art::make_number(n, scale), "#ffffff");
            // At a fractional scale a stroke two design pixels wide covers two or three device
            // pixels, by where it falls.
            const double slack = scale == std::floor(scale) ? 0.08 : 0.2;
            EXPECT_NEAR(drawn, classic * scale * scale, classic * scale * scale * slack)
                << "number " << n << " at " << scale;
        }
    }
    // The outline lies where the blend of inked and bare design pixels crosses one half: a
    // lone design pixel at scale 4 is a rounded patch inside its 4 x 4 square.
    Canvas cv("dot", 3, 3, {"#ffffff", "#000000"}, "#ffffff", 4.0);
    cv.fill_bitmap({"...", ".#.", "..."}, 0, 0, cv.ink("#000000"));
    EXPECT_TRUE(cv.is(5, 5, "#000000") && cv.is(6, 6, "#000000"));
    EXPECT_FALSE(cv.is(4, 4, "#000000") || cv.is(7, 7, "#000000") || cv.is(3, 5, "#000000"));
}

TEST(Canvas, NoScaleDrawsLargerThanTheLargest)
{
    const Canvas huge("huge", 724, 746, {"#ffffff"}, "#ffffff", 1e6);
    EXPECT_EQ(huge.width(), art::scaled_length(724, art::kMaxScale));
    EXPECT_EQ(huge.height(), art::scaled_length(746, art::kMaxScale));
    const Canvas tiny("tiny", 40, 40, {"#ffffff"}, "#ffffff", 1e-6);
    EXPECT_EQ(tiny.width(), art::scaled_length(40, art::kMinScale));
    EXPECT_EQ(art::to_image(huge).width, huge.width());
}

}  // namespace
