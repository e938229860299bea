// Drawing on the board: every picture goes to the window and, identically, to the backing
// pixmap pixmap_whole_screen, through the one board graphics context; expose only copies the
// backing pixmap back. The piece operations keep `table` in step with what is shown.
//
// Cells are given as (column, row) of the grid; pictures sit at the cell origin (geometry.h).
#pragma once

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

// Offsets of the marks inside a cell's 40 x 40 square.
constexpr int kSquareOffsetX = 3, kSquareOffsetY = 2;
constexpr int kNumberOffsetX = 8, kNumberOffsetY = 8;

// One picture with its top-left corner at (x, y), through its mask (None: opaque); the size
// comes from the attributes record. Flushes, so that each picture shows at once.
void put_pixmap_from_pixmap(Widget w, Pixmap pixmap, Pixmap mask,
                            const XpmAttributes *attributes, int x, int y);

// Draws the piece of seat code (nothing for another code), then stores code in the cell.
void put_ball(Widget w, int code, int column, int row);
// Erases the cell's square, then stores 0 (empty) in the cell.
void remove_ball(Widget w, int column, int row);
// The selection frame on a cell.
void put_square(Widget w, int column, int row);
// Erases the cell's square (piece, frame and number) and draws its piece again, if any.
void remove_square(Widget w, int column, int row);
// Step number n (0 to 24) on a cell; nothing for any other n.
void put_no(Widget w, int n, int column, int row);
// Restores the untouched background in the 40 x 40 area at (x, y); does not flush.
void draw_background(Widget w, int x, int y);
