// Drawing primitives, the operations of the model and the expose callback (see draw.h).
#include "client/draw.h"

#include "client/geometry.h"
#include "client/images.h"
#include "client/shell.h"
#include "rules/rules.h"

namespace client {

void carry_out(Widget w, const play::Ops &ops)
{
    for (const play::Op &op : ops) {
        const rules::Cell &c = op.cell;
        switch (op.kind) {
        case play::Op::kErase: remove_square(w, c.x, c.y, op.value); break;
        case play::Op::kFrame: put_square(w, c.x, c.y); break;
        case play::Op::kNumber: put_no(w, op.value, c.x, c.y); break;
        case play::Op::kPut: put_ball(w, op.value, c.x, c.y); break;
        case play::Op::kRemove: remove_ball(w, c.x, c.y); break;
        case play::Op::kMove: moving_ball_one_step(w, op.value, c.x, c.y, op.to.x, op.to.y); break;
        case play::Op::kTurn: show_turn_picture(w, op.value); break;
        case play::Op::kMark: put_spot(w, c.x, c.y); break;
        }
    }
}

void put_pixmap_from_pixmap(Widget w, Pixmap pixmap, Pixmap mask,
                            const XpmAttributes *attributes, int x, int y)
{
    if (pixmap == None || attributes == nullptr)
        return;  // a picture that was never created
    Display *display = XtDisplay(w);
    const unsigned width = attributes->width, height = attributes->height;
    // The mask is laid over the picture's own position, so its origin moves with the picture.
    XSetClipMask(display, board_gc, mask);
    XSetClipOrigin(display, board_gc, x, y);
    XCopyArea(display, pixmap, XtWindow(w), board_gc, 0, 0, width, height, x, y);
    XCopyArea(display, pixmap, pixmap_whole_screen, board_gc, 0, 0, width, height, x, y);
    XFlush(display);
}

void draw_background(Widget w, int x, int y)
{
    Display *display = XtDisplay(w);
    XSetClipMask(display, board_gc, None);
    XCopyArea(display, pixmap_original_background, XtWindow(w), board_gc, x, y, kCellSize,
              kCellSize, x, y);
    XCopyArea(display, pixmap_original_background, pixmap_whole_screen, board_gc, x, y,
              kCellSize, kCellSize, x, y);
}

// ---- pieces and marks on cells ----

namespace {

void put_image(Widget w, const ImageRecord &image, int x, int y)
{
    put_pixmap_from_pixmap(w, *image.pixmap, *image.mask, image.attributes, x, y);
}

}  // namespace

void put_ball(Widget w, int code, int column, int row)
{
    if (code >= 1 && code <= rules::kSeats)
        put_image(w, ball_images[code], x_to_xaxis(column), y_to_yaxis(row));
}

void remove_ball(Widget w, int column, int row)
{
    draw_background(w, x_to_xaxis(column), y_to_yaxis(row));
}

void moving_ball_one_step(Widget w, int seat, int from_column, int from_row, int to_column,
                          int to_row)
{
    remove_ball(w, from_column, from_row);
    put_ball(w, seat, to_column, to_row);
}

void put_square(Widget w, int column, int row)
{
    put_image(w, square_image, x_to_xaxis(column) + kSquareOffsetX,
              y_to_yaxis(row) + kSquareOffsetY);
}

void remove_square(Widget w, int column, int row, int code)
{
    draw_background(w, x_to_xaxis(column), y_to_yaxis(row));
    put_ball(w, code, column, row);
}

void put_spot(Widget w, int column, int row)
{
    put_image(w, spot_image, x_to_xaxis(column) + kSpotOffsetX, y_to_yaxis(row) + kSpotOffsetY);
}

void put_no(Widget w, int n, int column, int row)
{
    if (n < 0 || n > kMaxStepNumber)
        return;  /* no picture for that number */
    put_image(w, number_images[n], x_to_xaxis(column) + kNumberOffsetX,
              y_to_yaxis(row) + kNumberOffsetY);
}

void show_turn_picture(Widget w, int seat)
{
    if (seat < 1 || seat > rules::kSeats)
        return;  /* no seat, no picture */
    put_image(w, turn_images[seat], kTurnPictureX, kTurnPictureY);
}

// ---- expose ----

// Repaints the whole board from the backing pixmap, whatever part was exposed.
void drawing_area_expose_redraw(Widget w, XtPointer, XtPointer)
{
    Display *display = XtDisplay(w);
    XSetClipMask(display, board_gc, mask_whole_screen);
    XSetClipOrigin(display, board_gc, 0, 0);
    XCopyArea(display, pixmap_whole_screen, XtWindow(w), board_gc, 0, 0, kBoardWidth,
              kBoardHeight, 0, 0);
}

}  // namespace client
