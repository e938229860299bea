// Test oracle for the board window: what it must show, composed in software from the XPM data
// of the built-in pictures (decoded by imaging, not by the X library the program draws with),
// or at another scale from the art library's pictures at that scale.
//
// The expected board is the background, the pieces of a board, the marks of the holes a
// selected piece can reach, the step numbers of a path (up to 24) and the frame on its last
// cell, and the turn picture last shown. Reading the window
// back and comparing is testkit/xscreen.h's.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art/pictures.h"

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
    imaging::Image background, square, spot, pieces[rules::kSeats + 1],
        numbers[kMaxStepNumber + 1], turns[rules::kSeats + 1];

    static const PictureSet &get()
    {
        static const PictureSet set = [] {
            PictureSet s;
            s.background = decode(background_xpm);
            s.square = decode(square_image.data);
            s.spot = decode(spot_image.data);
            for (int i = 1; i <= rules::kSeats; ++i) {
                s.pieces[i] = decode(ball_images[i].data);
                s.turns[i] = decode(turn_images[i].data);
            }
            for (int n = 0; n <= kMaxStepNumber; ++n)
                s.numbers[n] = decode(number_images[n].data);
            return s;
        }();
        return set;
    }
};

// Where the oracle puts each picture: a cell's square, and the top-left corners of the marks
// over it and of the turn picture.
struct Places {
    std::function<art::Rect(const rules::Cell &)> cell, spot, number, frame;
    art::Rect turn;
};

// The board composed from a picture set at its places (the set's images: background, square,
// spot, pieces and turns by seat, numbers by n).
template <typename Set>
imaging::Image compose_board(const Set &set, const Places &at, const int board[rules::kCells],
                             const rules::Path &path, int turn_seat,
                             const std::vector<rules::Cell> &marks)
{
    imaging::Image canvas = set.background;
    auto paint = [&](const imaging::Image &picture, const art::Rect &r) {
        imaging::paint(canvas, picture, r.x, r.y);
    };
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            const int code = board[rules::cell_index(x, y)];
            if (code >= 1 && code <= rules::kSeats)
                paint(set.pieces[code], at.cell({x, y}));
        }
    for (const rules::Cell &c : marks)
        paint(set.spot, at.spot(c));
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i <= static_cast<size_t>(kMaxStepNumber))
            paint(set.numbers[i], at.number(path[i - 1]));
        if (i == path.size())
            paint(set.square, at.frame(path[i - 1]));
    }
    if (turn_seat >= 1 && turn_seat <= rules::kSeats)
        paint(set.turns[turn_seat], at.turn);
    return canvas;
}

// The board as it must look for a board, a path, the turn picture of turn_seat (0: none
// shown yet) and marks on the holes given.
inline imaging::Image expected_board(const int board[rules::kCells], const rules::Path &path,
                                     int turn_seat, const std::vector<rules::Cell> &marks = {})
{
    // The marks' places inside the cell's square are written out here, not taken from the
    // layout, so that a wrong offset there shows up as a wrong picture.
    auto square = [](const rules::Cell &c) {
        return art::Rect{x_to_xaxis(c.x), y_to_yaxis(c.y), 40, 40};
    };
    auto offset = [square](int dx, int dy) {
        return [square, dx, dy](const rules::Cell &c) {
            const art::Rect r = square(c);
            return art::Rect{r.x + dx, r.y + dy, 0, 0};
        };
    };
    const Places classic = {square, offset(8, 8), offset(8, 8), offset(3, 2), {590, 15, 0, 0}};
    return compose_board(PictureSet::get(), classic, board, path, turn_seat, marks);
}

// The same at a scale, from the art library's own pictures at that scale, where its layout
// puts them.
inline imaging::Image expected_board_at(double scale, const int board[rules::kCells],
                                        const rules::Path &path, int turn_seat,
                                        const std::vector<rules::Cell> &marks = {})
{
    static std::map<double, art::PictureSet> sets;
    auto found = sets.find(scale);
    if (found == sets.end())
        found = sets.emplace(scale, art::draw_picture_set(scale)).first;
    const art::Layout layout(scale);
    auto mark = [layout](const art::Mark &m) {
        return [layout, &m](const rules::Cell &c) { return layout.mark(m, c.x, c.y); };
    };
    const Places at = {[layout](const rules::Cell &c) { return layout.cell(c.x, c.y); },
                       mark(art::kSpotMark), mark(art::kNumberMark), mark(art::kFrameMark),
                       layout.turn_picture()};
    return compose_board(found->second, at, board, path, turn_seat, marks);
}

}  // namespace client
