// PNG previews of the pictures, for a person to look at while drawing them (see preview.h).
#include "art/preview.h"

#include "art/pictures.h"
#include "imaging/png_file.h"
#include "rules/rules.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace art {

namespace {

using imaging::Image;

// A picture over a grey checkerboard where it is transparent.
Image on_checks(const Image &picture)
{
    Image out(picture.width, picture.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.set(x, y, ((x / 4 + y / 4) & 1) ? 0xcccccc : 0x999999);
    imaging::paint(out, picture, 0, 0);
    return out;
}

bool save(const std::string &path, const Image &im, int factor)
{
    std::string error;
    const bool ok = imaging::write_png(path, factor == 1 ? im : imaging::enlarge(im, factor), &error);
    if (!ok)
        std::fprintf(stderr, "art: cannot write %s\n", error.c_str());
    return ok;
}

// Crops a part given at the classic size, scaled.
Image part(const Image &im, double scale, int x, int y, int width, int height)
{
    const int sx = scaled_offset(x, scale), sy = scaled_offset(y, scale);
    return imaging::crop(im, sx, sy, std::min(scaled_length(width, scale), im.width - sx),
                         std::min(scaled_length(height, scale), im.height - sy));
}

}  // namespace

bool write_previews(const std::string &dir, double scale)
{
    scale = clamp_scale(scale);
    const Layout layout(scale);
    const PictureSet set = draw_picture_set(scale);
    char suffix[32] = "";
    if (scale != 1.0)
        std::snprintf(suffix, sizeof suffix, "_%g", scale);
    // Small pictures are enlarged to about four times the classic size, whole pixels each.
    const int factor = std::max(1, static_cast<int>(std::lround(4 / scale)));
    auto file = [&](const std::string &name) { return dir + "/" + name + suffix + ".png"; };

    bool ok = true;
    Image board = set.background;
    ok &= save(file("background"), board, 1);
    const int corners[4][2] = {{0, 0}, {kBoardWidth - 180, 0}, {0, kBoardHeight - 180},
                               {kBoardWidth - 180, kBoardHeight - 180}};
    const char *corner_names[4] = {"corner_top_left", "corner_top_right", "corner_bottom_left",
                                   "corner_bottom_right"};
    for (int i = 0; i < 4; ++i)
        ok &= save(file(corner_names[i]), part(board, scale, corners[i][0], corners[i][1], 180, 180),
                   factor);

    // The six-player layout with the first turn picture, a frame and step numbers on a path.
    int table[rules::kCells];
    rules::initialize(table, 6);
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (table[rules::cell_index(x, y)] > 0)
                imaging::paint(board, set.pieces[table[rules::cell_index(x, y)]], layout.column_x(x),
                               layout.row_y(y));
    const Rect frame = layout.mark(kFrameMark, 11, 3);
    imaging::paint(board, set.square, frame.x, frame.y);
    const int path[4][2] = {{12, 2}, {12, 4}, {10, 6}, {12, 8}};
    for (int i = 0; i < 4; ++i) {
        const Rect at = layout.mark(kNumberMark, path[i][0], path[i][1]);
        imaging::paint(board, set.numbers[i + (i == 3 ? 20 : 0)], at.x, at.y);
    }
    const Rect turn = layout.turn_picture();
    imaging::paint(board, set.turns[1], turn.x, turn.y);
    // Where the piece on (12, 8) could go, as the marks show it.
    for (const auto &hole : {std::make_pair(12, 10), {10, 10}, {14, 10}, {12, 6}}) {
        const Rect at = layout.mark(kSpotMark, hole.first, hole.second);
        imaging::paint(board, set.spot, at.x, at.y);
    }
    ok &= save(file("board6"), board, 1);
    ok &= save(file("board6_middle"), part(board, scale, 250, 0, 220, 200), factor);
    ok &= save(file("board6_spots"), part(board, scale, 250, 270, 220, 200), factor);

    for (int seat = 1; seat <= kSeats; ++seat) {
        ok &= save(file("sym" + std::to_string(seat)), set.turns[seat], 1);
        ok &= save(file("sym" + std::to_string(seat) + "_x4"), set.turns[seat], factor);
    }

    // Every piece with a number on it, and the numbers on a hole, enlarged.
    const int cell = layout.cell_size();
    Image sheet(7 * cell, 3 * cell);
    const Rect hole = layout.cell(12, 8);
    const Image ground = imaging::crop(set.background, hole.x, hole.y, cell, cell);
    const Rect number = layout.mark(kNumberMark, 12, 8);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col) {
            imaging::paint(sheet, ground, col * cell, row * cell);
            if (col > 0)
                imaging::paint(sheet, set.pieces[col], col * cell, row * cell);
            imaging::paint(sheet, set.numbers[row * 8 + col + (row == 2 ? 2 : 0)],
                           col * cell + number.x - hole.x, row * cell + number.y - hole.y);
        }
    ok &= save(file("pieces_x4"), sheet, factor);

    // The last move's ring and the cursor: on a hole, on each piece, and the cursor over a
    // framed piece with its number and over a ring.
    const Rect ring = layout.mark(kRingMark, 12, 8), cursor = layout.mark(kCursorMark, 12, 8);
    const Rect frame_at = layout.mark(kFrameMark, 12, 8);
    Image marks(8 * cell, 2 * cell);
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 2; ++row) {
            const int x = col * cell, y = row * cell;
            imaging::paint(marks, ground, x, y);
            if (col >= 1 && col <= kSeats)
                imaging::paint(marks, set.pieces[col], x, y);
            if (col == 7) {
                imaging::paint(marks, set.pieces[row == 0 ? 5 : 1], x, y);
                imaging::paint(marks, set.square, x + frame_at.x - hole.x, y + frame_at.y - hole.y);
                imaging::paint(marks, set.numbers[3], x + number.x - hole.x, y + number.y - hole.y);
            }
            if (row == 0 || col == 0)
                imaging::paint(marks, set.ring, x + ring.x - hole.x, y + ring.y - hole.y);
            if (row == 1 || col == 0)
                imaging::paint(marks, set.cursor, x + cursor.x - hole.x, y + cursor.y - hole.y);
        }
    ok &= save(file("move_marks_x4"), marks, factor);
    ok &= save(file("spot_x4"), on_checks(set.spot), factor);
    return ok;
}

}  // namespace art
