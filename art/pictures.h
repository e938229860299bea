// The picture set of starhop: what each picture shows, drawn on Canvas (see canvas.h).
//
// background.cpp draws the board, pieces.cpp the pieces, the selection frame and the step
// numbers, turns.cpp and turn_animals.cpp the six turn pictures. generate.cpp groups them into
// the source files of client/pictures/; main.cpp writes or checks those files.
#pragma once

#include "art/canvas.h"

#include <string>
#include <vector>

constexpr int kBackgroundWidth = 724;
constexpr int kBackgroundHeight = 746;
constexpr int kCellSize = 40;  // a piece's square
constexpr int kTurnWidth = 122;
constexpr int kTurnHeight = 93;
constexpr int kTurnX = 590;  // where the turn picture covers the background
constexpr int kTurnY = 15;

// The top-left pixel of a cell's 40 x 40 square on the board window.
int cell_origin_x(int column);
int cell_origin_y(int row);

// Where a hole's grey disc lies inside its cell's square (inclusive).
constexpr int kHoleLeft = 7, kHoleRight = 29, kHoleTop = 7, kHoleBottom = 28;

// The seat colours: base and dark shade of each piece, index 1 to 6.
struct SeatColours {
    const char *base;
    const char *dark;
};
extern const SeatColours kSeatColours[7];

Canvas make_background();
Canvas make_piece(int seat);
Canvas make_square();
Canvas make_number(int n);
// The mark of a hole the selected piece can reach, and where it sits in the cell's square.
Canvas make_spot();
constexpr int kSpotOffsetX = 8, kSpotOffsetY = 8;
Canvas make_turn_picture(int seat);

// One generated source file of client/pictures/ and the pictures it holds, in order.
struct PictureFile {
    std::string file;
    std::string about;
    std::vector<Canvas> pictures;
};
std::vector<PictureFile> all_picture_files();

// The C++ source text of a file: one XPM 3 array per picture.
std::string source_text(const PictureFile &file);
