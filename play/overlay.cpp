// The ring of the last move and the keyboard's cursor over the board (see overlay.h).
#include "play/overlay.h"

namespace play {

namespace {

bool in_grid(const Cell &cell) { return rules::in_grid(cell.x, cell.y); }
// The grid test comes first, so rules::is_hole is only asked about cells inside the grid.
bool is_hole(const Cell &cell) { return in_grid(cell) && rules::is_hole(cell.x, cell.y); }

Op drawing(Op::Kind kind, const Cell &cell, int value = 0) { return Op{kind, cell, Cell{}, value}; }

}  // namespace

bool Overlay::ring_on(const Cell &cell) const
{
    return ring_ && (cell == ring_from_ || cell == ring_to_);
}

namespace {

// The cells of the board an operation draws on.
bool draws_on(const Op &op, const Cell &cell)
{
    switch (op.kind) {
    case Op::kErase:
    case Op::kFrame:
    case Op::kNumber:
    case Op::kPut:
    case Op::kRemove:
    case Op::kMark: return op.cell == cell;
    case Op::kMove: return op.cell == cell || op.to == cell;
    default: return false;
    }
}

}  // namespace

Ops Overlay::draw(const Ops &ops)
{
    Ops out;
    // Each operation is passed with its successor so that follow() can put off the ring and cursor
    // when the same cell is drawn on again straight away.
    for (size_t i = 0; i < ops.size(); ++i)
        follow(ops[i], i + 1 < ops.size() ? &ops[i + 1] : nullptr, out);
    return out;
}

// next: the operation after op, if any; a cell it draws on again gets the ring and the
// cursor after it instead, once.
void Overlay::follow(const Op &op, const Op *next, Ops &out)
{
    const Cell &c = op.cell;
    switch (op.kind) {
    case Op::kLastMove: move_ring(op.cell, op.to, out); return;
    case Op::kCursor: move_cursor(op.cell, op.value != 0, out); return;
    case Op::kTurn:
    case Op::kRing:
    case Op::kCursorMark: out.push_back(op); return;
    default: break;
    }
    out.push_back(op);
    // The operation has already been passed on by now; returning here keeps at() from indexing
    // cells_ with a cell outside the grid.
    if (!in_grid(c) || (op.kind == Op::kMove && !in_grid(op.to)))
        return;  /* drawn nowhere the overlay knows */
    Shown &s = at(c);
    switch (op.kind) {
    case Op::kErase: s = Shown{op.value, false, false, -1}; break;
    case Op::kRemove: s = Shown{}; break;
    case Op::kPut: s = Shown{op.value, false, false, -1}; break;  // the piece covers the marks
    case Op::kFrame: s.frame = true; break;
    case Op::kNumber: s.number = op.value; break;
    case Op::kMark: s.spot = true; break;
    // The start is cleared before the end is written, and the end loses any mark, frame or number
    // it had, as with kPut.
    case Op::kMove:
        s = Shown{};
        at(op.to) = Shown{op.value, false, false, -1};
        break;
    default: break;
    }
    // For an erase of 11,3 followed by a frame on 11,3, the ring is added once, after the frame,
    // and so lies above it. Only the very next operation is looked at.
    if (!next || !draws_on(*next, c))
        touched(c, out);
    if (op.kind == Op::kMove && (!next || !draws_on(*next, op.to)))
        touched(op.to, out);
}

void Overlay::touched(const Cell &cell, Ops &out) const
{
    if (ring_on(cell))
        out.push_back(drawing(Op::kRing, cell));
    if (cursor_shown_ && cell == cursor_)
        out.push_back(drawing(Op::kCursorMark, cell));
}

void Overlay::redraw(const Cell &cell, Ops &out) const
{
    const Shown &s = at(cell);
    out.push_back(drawing(Op::kErase, cell, s.code));
    if (s.spot)
        out.push_back(drawing(Op::kMark, cell));
    if (s.frame)
        out.push_back(drawing(Op::kFrame, cell));
    if (s.number >= 0)
        out.push_back(drawing(Op::kNumber, cell, s.number));
    touched(cell, out);
}

void Overlay::move_ring(const Cell &from, const Cell &to, Ops &out)
{
    const bool was = ring_;
    const Cell old_from = ring_from_, old_to = ring_to_;
    // A cell outside the grid, or one that is no hole, at either end leaves no ring at all.
    ring_ = show_ring_ && is_hole(from) && is_hole(to);
    ring_from_ = ring_ ? from : Cell{-1, -1};
    ring_to_ = ring_ ? to : Cell{-1, -1};
    // The new ring is stored before this loop because redraw() asks ring_on(), which would
    // otherwise draw the old ring back. After A to B, then B to C, only A is redrawn and only C
    // gets a new ring; B keeps its own.
    if (was)
        for (const Cell &cell : {old_from, old_to})
            if (!ring_on(cell))
                redraw(cell, out);
    if (ring_)
        for (const Cell &cell : {ring_from_, ring_to_})
            if (!(was && (cell == old_from || cell == old_to))) {
                out.push_back(drawing(Op::kRing, cell));
                // The fresh ring has just covered the cursor, so the cursor is drawn again on top.
                if (cursor_shown_ && cell == cursor_)
                    out.push_back(drawing(Op::kCursorMark, cell));
            }
}

void Overlay::move_cursor(const Cell &cell, bool shown, Ops &out)
{
    shown = shown && is_hole(cell);
    const bool was = cursor_shown_;
    const Cell old = cursor_;
    // While the cursor stays hidden, the cell given does not matter.
    if (was == shown && (!shown || old == cell))
        return;  /* nothing changes */
    cursor_shown_ = shown;
    cursor_ = shown ? cell : Cell{-1, -1};
    // The cursor's new state is already set, so redrawing the old cell leaves it without the
    // cursor but keeps its piece, marks and ring.
    if (was)
        redraw(old, out);
    if (shown)
        out.push_back(drawing(Op::kCursorMark, cell));
}

}  // namespace play
