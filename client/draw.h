// Drawing on the board: every picture goes to the backing pixmap whole_screen and,
// identically, to the window, through the one board graphics context; expose only copies the
// backing pixmap back. These functions draw and nothing else: what stands where is the
// model's (play::Game), and carry_out() draws the operations the model answers with.
//
// Cells are given as (column, row) of the grid; pictures go where the layout of the pictures'
// scale puts them (board_scale.h's picture_layout(), art/layout.h). Every picture drawn is also
// kept in the scene (art/scene.h), so that redraw_board() can draw the board again as it stands
// with the pictures of another scale. While the board window waits for the pictures of its
// size, a picture goes to the backing pixmap and the window shows that part of it stretched.
// Start reading at carry_out().
#pragma once

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

#include "art/scene.h"
#include "play/move_entry.h"

namespace client {

// The turn picture's place at the classic size (the tests' oracle writes it out again).
constexpr int kTurnPictureX = 590, kTurnPictureY = 15;

// Draws the operations one after the other, each picture flushed as it is drawn.
void carry_out(Widget w, const play::Ops &ops);

// One picture with its top-left corner at (x, y), through its mask (None: opaque); the size
// comes from the attributes record. Flushes, so that each picture shows at once.
void put_pixmap_from_pixmap(Widget w, Pixmap pixmap, Pixmap mask,
                            const XpmAttributes *attributes, int x, int y);

// The piece of seat code on a cell; nothing for another code.
void put_ball(Widget w, int code, int column, int row);
// Erases the cell's square: the piece there is gone.
void remove_ball(Widget w, int column, int row);
// One hop: the piece leaves the from cell and stands on the to cell.
void moving_ball_one_step(Widget w, int seat, int from_column, int from_row, int to_column,
                          int to_row);
// The selection frame on a cell.
void put_square(Widget w, int column, int row);
// Erases the cell's square (piece, frame and number) and draws the piece of code again.
void remove_square(Widget w, int column, int row, int code);
// The mark of a hole the selected piece can reach.
void put_spot(Widget w, int column, int row);
// The last move's ring, and the keyboard's cursor (board_overlay.h says where they go).
void put_ring(Widget w, int column, int row);
void put_cursor(Widget w, int column, int row);
// Step number n (0 to 24) on a cell; nothing for any other n.
void put_no(Widget w, int n, int column, int row);
// The turn picture of seat at the top right of the board; nothing for a value that is no seat.
void show_turn_picture(Widget w, int seat);
// Restores the untouched background in a cell's square whose top left is (x, y); does not
// flush.
void draw_background(Widget w, int x, int y);

// What the board shows, picture by picture.
const art::Scene &board_scene();
// The backing pixmap drawn again from the scene with the pictures there are now: the bare
// board, each cell's pictures, the turn picture. The window is not touched.
void redraw_board();

}  // namespace client
