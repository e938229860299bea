// Drawing primitives, the operations of the model and the expose callback (see draw.h).
#include "client/draw.h"

#include <Xm/DrawingA.h>

#include "client/board_scale.h"
#include "client/images.h"
#include "client/board_overlay.h"
#include "client/shell.h"
#include "rules/rules.h"

namespace client {

namespace {

art::Scene scene;

}  // namespace

void carry_out(Widget w, const play::Ops &ops)
{
    // The ring of the last move and the keyboard's cursor stay on top of what is drawn.
    for (const play::Op &op : board_overlay().draw(ops)) {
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
        case play::Op::kRing: put_ring(w, c.x, c.y); break;
        case play::Op::kCursorMark: put_cursor(w, c.x, c.y); break;
        case play::Op::kLastMove:
        case play::Op::kCursor: break;  // the overlay has turned them into drawings
        }
    }
}

namespace {

// One picture onto the backing pixmap through its mask, and onto the window when asked: the
// window's picture follows from the pixmap's while it waits for pictures of its size.
void paint(Widget w, Pixmap pixmap, Pixmap mask, const XpmAttributes *attributes, int x, int y,
           bool to_window)
{
    if (pixmap == None || attributes == nullptr)
        return;  // a picture that was never created
    Display *display = XtDisplay(w);
    const unsigned width = attributes->width, height = attributes->height;
    // The mask is laid over the picture's own position, so its origin moves with the picture.
    XSetClipMask(display, board_gc, mask);
    XSetClipOrigin(display, board_gc, x, y);
    if (to_window && pictures_fit_window())
        XCopyArea(display, pixmap, XtWindow(w), board_gc, 0, 0, width, height, x, y);
    XCopyArea(display, pixmap, whole_screen.pixmap, board_gc, 0, 0, width, height, x, y);
    if (to_window && !pictures_fit_window())
        show_board_area(x, y, static_cast<int>(width), static_cast<int>(height));
}

void paint(Widget w, const ImageRecord &image, int x, int y, bool to_window)
{
    paint(w, image.pixmap, image.mask, &image.attributes, x, y, to_window);
}

// The picture of one layer of the scene over a cell; false for a value with no picture.
bool paint_layer(Widget w, const rules::Cell &cell, const art::Layer &layer, bool to_window)
{
    const art::Layout &at = picture_layout();
    switch (layer.kind) {
    case art::Layer::kPiece:
        if (layer.value < 1 || layer.value > rules::kSeats)
            return false;
        paint(w, ball_images[layer.value], at.column_x(cell.x), at.row_y(cell.y), to_window);
        return true;
    case art::Layer::kFrame: {
        const art::Rect r = at.mark(art::kFrameMark, cell.x, cell.y);
        paint(w, square_image, r.x, r.y, to_window);
        return true;
    }
    case art::Layer::kNumber: {
        if (layer.value < 0 || layer.value > kMaxStepNumber)
            return false;  /* no picture for that number */
        const art::Rect r = at.mark(art::kNumberMark, cell.x, cell.y);
        paint(w, number_images[layer.value], r.x, r.y, to_window);
        return true;
    }
    case art::Layer::kSpot: {
        const art::Rect r = at.mark(art::kSpotMark, cell.x, cell.y);
        paint(w, spot_image, r.x, r.y, to_window);
        return true;
    }
    case art::Layer::kRing: {
        const art::Rect r = at.mark(art::kRingMark, cell.x, cell.y);
        paint(w, ring_image, r.x, r.y, to_window);
        return true;
    }
    case art::Layer::kCursor: {
        const art::Rect r = at.mark(art::kCursorMark, cell.x, cell.y);
        paint(w, cursor_image, r.x, r.y, to_window);
        return true;
    }
    }
    return false;
}

// A picture over a cell, kept in the scene and shown at once.
void put_layer(Widget w, int column, int row, art::Layer layer)
{
    const rules::Cell cell{column, row};
    if (paint_layer(w, cell, layer, true))
        scene.add(cell, layer);
    XFlush(XtDisplay(w));
}

void restore_background(Widget w, int x, int y, bool to_window)
{
    Display *display = XtDisplay(w);
    const auto size = static_cast<unsigned>(picture_layout().cell_size());
    XSetClipMask(display, board_gc, None);
    if (to_window && pictures_fit_window())
        XCopyArea(display, original_background.pixmap, XtWindow(w), board_gc, x, y, size, size,
                  x, y);
    XCopyArea(display, original_background.pixmap, whole_screen.pixmap, board_gc, x, y, size,
              size, x, y);
    if (to_window && !pictures_fit_window())
        show_board_area(x, y, static_cast<int>(size), static_cast<int>(size));
}

}  // namespace

void put_pixmap_from_pixmap(Widget w, Pixmap pixmap, Pixmap mask,
                            const XpmAttributes *attributes, int x, int y)
{
    paint(w, pixmap, mask, attributes, x, y, true);
    XFlush(XtDisplay(w));
}

void draw_background(Widget w, int x, int y) { restore_background(w, x, y, true); }

// ---- pieces and marks on cells ----

void put_ball(Widget w, int code, int column, int row)
{
    put_layer(w, column, row, {art::Layer::kPiece, code});
}

void remove_ball(Widget w, int column, int row)
{
    scene.restore({column, row});
    draw_background(w, picture_layout().column_x(column), picture_layout().row_y(row));
}

void moving_ball_one_step(Widget w, int seat, int from_column, int from_row, int to_column,
                          int to_row)
{
    remove_ball(w, from_column, from_row);
    put_ball(w, seat, to_column, to_row);
}

void put_square(Widget w, int column, int row) { put_layer(w, column, row, {art::Layer::kFrame}); }

void remove_square(Widget w, int column, int row, int code)
{
    remove_ball(w, column, row);
    put_ball(w, code, column, row);
}

void put_spot(Widget w, int column, int row) { put_layer(w, column, row, {art::Layer::kSpot}); }

void put_ring(Widget w, int column, int row) { put_layer(w, column, row, {art::Layer::kRing}); }

void put_cursor(Widget w, int column, int row)
{
    put_layer(w, column, row, {art::Layer::kCursor});
}

void put_no(Widget w, int n, int column, int row)
{
    put_layer(w, column, row, {art::Layer::kNumber, n});
}

void show_turn_picture(Widget w, int seat)
{
    if (seat < 1 || seat > rules::kSeats)
        return;  /* no seat, no picture */
    const art::Rect r = picture_layout().turn_picture();
    put_pixmap_from_pixmap(w, turn_images[seat].pixmap, turn_images[seat].mask,
                           &turn_images[seat].attributes, r.x, r.y);
    scene.set_turn(seat);
}

// ---- the scene ----

const art::Scene &board_scene() { return scene; }

void redraw_board()
{
    if (whole_screen.pixmap == None)
        return;
    Display *display = XtDisplay(drawing_a);
    const art::Layout &at = picture_layout();
    XSetClipMask(display, board_gc, None);
    XCopyArea(display, original_background.pixmap, whole_screen.pixmap, board_gc, 0, 0,
              static_cast<unsigned>(at.board_width()), static_cast<unsigned>(at.board_height()),
              0, 0);
    for (const auto &[place, layers] : scene.cells())
        for (const art::Layer &layer : layers)
            paint_layer(drawing_a, {place.first, place.second}, layer, false);
    const int seat = scene.turn();
    if (seat >= 1 && seat <= rules::kSeats) {
        const art::Rect r = at.turn_picture();
        paint(drawing_a, turn_images[seat], r.x, r.y, false);
    }
}

// ---- expose ----

// Repaints the whole board from the backing pixmap, whatever part was exposed, once for each
// series of exposed areas (the last of a series says no more follow).
void drawing_area_expose_redraw(Widget, XtPointer, XtPointer call_data)
{
    const auto *cbs = static_cast<const XmDrawingAreaCallbackStruct *>(call_data);
    if (cbs && cbs->event && cbs->event->type == Expose && cbs->event->xexpose.count > 0)
        return;
    show_whole_board();
}

}  // namespace client
