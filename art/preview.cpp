// PNG previews of the pictures, for a person to look at while drawing them.
#include "art/preview.h"

#include "imaging/image.h"
#include "imaging/png_file.h"
#include "rules/rules.h"

#include <cstdio>
#include <utility>

namespace {

using imaging::Image;

// The canvas as an image; transparent pixels are marked so, and show a grey checkerboard
// where nothing is painted over them.
Image image_of(const Canvas &cv)
{
    Image im(cv.width(), cv.height());
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x) {
            const std::string &colour = cv.palette()[cv.get(x, y)];
            if (colour == kNone) {
                im.set(x, y, ((x / 4 + y / 4) & 1) ? 0xcccccc : 0x999999);
                im.opaque[im.index(x, y)] = false;
            } else {
                im.set(x, y, static_cast<uint32_t>(std::stoul(colour.substr(1), nullptr, 16)));
            }
        }
    return im;
}

// Copies the opaque pixels of cv onto im at (x, y), as the board window's masked copy does.
void composite(Image &im, const Canvas &cv, int x, int y) { imaging::paint(im, image_of(cv), x, y); }

bool save(const std::string &dir, const std::string &name, const Image &im, int factor)
{
    const std::string path = dir + "/" + name + ".png";
    std::string error;
    const bool ok = imaging::write_png(path, factor == 1 ? im : imaging::enlarge(im, factor), &error);
    if (!ok)
        std::fprintf(stderr, "art: cannot write %s\n", error.c_str());
    return ok;
}

}  // namespace

bool write_previews(const std::string &dir)
{
    bool ok = true;
    Canvas background = make_background();
    Image board = image_of(background);
    ok &= save(dir, "background", board, 1);
    const int corners[4][2] = {{0, 0}, {kBackgroundWidth - 180, 0},
                               {0, kBackgroundHeight - 180}, {kBackgroundWidth - 180, kBackgroundHeight - 180}};
    const char *corner_names[4] = {"corner_top_left", "corner_top_right", "corner_bottom_left",
                                   "corner_bottom_right"};
    for (int i = 0; i < 4; ++i)
        ok &= save(dir, corner_names[i], imaging::crop(board, corners[i][0], corners[i][1], 180, 180), 4);

    // The six-player layout with the first turn picture, a frame and step numbers on a path.
    int table[rules::kCells];
    rules::initialize(table, 6);
    Canvas pieces[7] = {make_square(), make_piece(1), make_piece(2), make_piece(3),
                        make_piece(4), make_piece(5), make_piece(6)};
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (table[rules::cell_index(x, y)] > 0)
                composite(board, pieces[table[rules::cell_index(x, y)]], cell_origin_x(x), cell_origin_y(y));
    composite(board, make_square(), cell_origin_x(11) + 3, cell_origin_y(3) + 2);
    const int path[4][2] = {{12, 2}, {12, 4}, {10, 6}, {12, 8}};
    for (int i = 0; i < 4; ++i)
        composite(board, make_number(i + (i == 3 ? 20 : 0)), cell_origin_x(path[i][0]) + 8,
                  cell_origin_y(path[i][1]) + 8);
    composite(board, make_turn_picture(1), kTurnX, kTurnY);
    // Where the piece on (12, 8) could go, as the marks show it.
    for (const auto &hole : {std::make_pair(12, 10), {10, 10}, {14, 10}, {12, 6}})
        composite(board, make_spot(), cell_origin_x(hole.first) + kSpotOffsetX,
                  cell_origin_y(hole.second) + kSpotOffsetY);
    ok &= save(dir, "board6", board, 1);
    ok &= save(dir, "board6_middle", imaging::crop(board, 250, 0, 220, 200), 4);
    ok &= save(dir, "board6_spots", imaging::crop(board, 250, 270, 220, 200), 4);

    for (int seat = 1; seat <= 6; ++seat) {
        Image turn = image_of(make_turn_picture(seat));
        ok &= save(dir, "sym" + std::to_string(seat), turn, 1);
        ok &= save(dir, "sym" + std::to_string(seat) + "_x4", turn, 4);
    }

    // Every piece with a number on it, and the numbers on a hole, enlarged.
    Image sheet(7 * 40, 3 * 40);
    const Image ground = imaging::crop(image_of(background), cell_origin_x(12), cell_origin_y(8), 40, 40);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col) {
            imaging::paint(sheet, ground, col * 40, row * 40);
            if (col > 0)
                composite(sheet, pieces[col], col * 40, row * 40);
            composite(sheet, make_number(row * 8 + col + (row == 2 ? 2 : 0)), col * 40 + 8,
                      row * 40 + 8);
        }
    ok &= save(dir, "pieces_x4", sheet, 4);
    return ok;
}
