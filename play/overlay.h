// The marks laid over the board that outlast the move entry's own: the ring round the start
// and the end of the last move, and the keyboard's cursor. No X: an Overlay follows every
// operation the board is drawn with and answers with the operations to draw instead.
//
// The board's operations erase whole cells (a piece leaves, marks go), which would take a ring
// or the cursor with them. So the Overlay keeps what each cell shows (its piece, the mark of
// where a piece can go, the frame, the step number), and after every operation that touches a
// cell under the ring or the cursor it draws them again, the ring above the move entry's
// marks and the cursor above everything. Two operations say where they are (move_entry.h):
// kLastMove moves the ring, kCursor moves or hides the cursor; the Overlay turns them into
// kRing and kCursorMark drawings, and takes a mark off a cell by drawing the cell again as it
// is without it. Start reading at draw().
#pragma once

#include "play/move_entry.h"

namespace play {

class Overlay {
public:
    // show_ring false: the last move is never marked (kLastMove is only noted).
    explicit Overlay(bool show_ring = true) : show_ring_(show_ring) {}

    // The operations to carry out for ops, in order: each drawing as it is, followed by the
    // ring and the cursor again where it touched them; kLastMove and kCursor replaced by the
    // drawing that shows the change.
    Ops draw(const Ops &ops);

    bool cursor_shown() const { return cursor_shown_; }
    const Cell &cursor() const { return cursor_; }
    // The cells the ring stands on: none, or the start and the end of the last move.
    bool ring_on(const Cell &cell) const;

private:
    struct Shown {
        int code = 0;  // the piece drawn there (0: none)
        bool spot = false, frame = false;
        int number = -1;  // the step number drawn there, -1 for none
    };

    void follow(const Op &op, const Op *next, Ops &out);
    void touched(const Cell &cell, Ops &out) const;
    // The cell drawn again from nothing: its piece, marks, ring and cursor as they are now.
    void redraw(const Cell &cell, Ops &out) const;
    void move_ring(const Cell &from, const Cell &to, Ops &out);
    void move_cursor(const Cell &cell, bool shown, Ops &out);
    Shown &at(const Cell &cell) { return cells_[rules::cell_index(cell.x, cell.y)]; }
    const Shown &at(const Cell &cell) const { return cells_[rules::cell_index(cell.x, cell.y)]; }

    bool show_ring_;
    Shown cells_[rules::kCells];
    bool ring_ = false;
    Cell ring_from_{-1, -1}, ring_to_{-1, -1};
    bool cursor_shown_ = false;
    Cell cursor_{-1, -1};
};

}  // namespace play
