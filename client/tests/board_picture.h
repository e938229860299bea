// Test oracle for the board window: what it must show, composed in software from the XPM data
// of the built-in pictures (decoded by imaging, not by the X library the program draws with).
//
// The expected board is the background, the pieces of a board, the marks of the holes a
// selected piece can reach, the step numbers of a path (up to 24) and the frame on its last
// cell, and the turn picture last shown. Reading the window
// back and comparing is testkit/xscreen.h's.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/tests/classic_geometry.h"
#include "client/images.h"
#include "imaging/image.h"
#include "imaging/xpm_decode.h"
#include "rules/path.h"

namespace client {

// A picture the oracle cannot read would make every comparison meaningless: stop.
inline imaging::Image decode(const char *const *data)
{
    imaging::Xpm xpm;
    std::string error;
    if (!imaging::decode_xpm(data, xpm, error)) {
        std::fprintf(stderr, "board_picture: %s\n", error.c_str());
        std::abort();
    }
    return imaging::to_image(xpm);
}

// The decoded pictures, once per process.
struct PictureSet {
    imaging::Image background, square, spot, balls[rules::kSeats + 1],
        numbers[kMaxStepNumber + 1], turns[rules::kSeats + 1];

    static const PictureSet &get()
    {
        static const PictureSet set = [] {
            PictureSet s;
            s.background = decode(background_xpm);
            s.square = decode(square_image.data);
            s.spot = decode(spot_image.data);
            for (int i = 1; i <= rules::kSeats; ++i) {
                s.balls[i] = decode(ball_images[i].data);
                s.turns[i] = decode(turn_images[i].data);
            }
            for (int n = 0; n <= kMaxStepNumber; ++n)
                s.numbers[n] = decode(number_images[n].data);
            return s;
        }();
        return set;
    }
};

// The board as it must look for a board, a path, the turn picture of turn_seat (0: none
// shown yet) and marks on the holes given.
inline imaging::Image expected_board(const int board[rules::kCells], const rules::Path &path,
                                     int turn_seat, const std::vector<rules::Cell> &marks = {})
{
    const PictureSet &set = PictureSet::get();
    imaging::Image canvas = set.background;
    for (int x = 0; x < rules::kColumns; ++x) {
        for (int y = 0; y < rules::kRows; ++y) {
            const int code = board[rules::cell_index(x, y)];
            if (code >= 1 && code <= rules::kSeats)
                imaging::paint(canvas, set.balls[code], x_to_xaxis(x),
                               y_to_yaxis(y));
        }
    }
    // The marks' places inside the cell's square are written out here, not taken from draw.h,
    // so that a wrong offset there shows up as a wrong picture.
    for (const rules::Cell &c : marks)
        imaging::paint(canvas, set.spot, x_to_xaxis(c.x) + 8, y_to_yaxis(c.y) + 8);
    for (size_t i = 1; i <= path.size(); ++i) {
        const int x = x_to_xaxis(path[i - 1].x), y = y_to_yaxis(path[i - 1].y);
        if (i <= static_cast<size_t>(kMaxStepNumber))
            imaging::paint(canvas, set.numbers[i], x + 8, y + 8);
        if (i == path.size())
            imaging::paint(canvas, set.square, x + 3, y + 2);
    }
    if (turn_seat >= 1 && turn_seat <= rules::kSeats)
        imaging::paint(canvas, set.turns[turn_seat], 590, 15);
    return canvas;
}

}  // namespace client
