// The move presenter: every move that reaches the board is drawn through it, in the toolkit's
// own time, so that people can follow it.
//
// A person's move (local play), a computer seat's and a network player's all come as a
// Presentation. The model (play::Game) has already changed when present() is called; only the
// picture follows, in three parts:
//   1. marks: drawn at once and left on the board for hold_ms (for instance the step numbers
//      and frame of play::show_path, so that a computer's or another player's move is seen
//      before it is made); empty and 0 for a person's own move;
//   2. move: the operations of the move itself (play::make_move's or play::press's), drawn in
//      order, with a pause of app_resources.leg_pause ms before each leg (Op::kMove) but the
//      first, so the piece travels leg by leg; the backing pixmap is exact after every step;
//   3. done(), called once everything is drawn (may be empty).
// With no hold and no pause everything is drawn before present() returns, and done() is
// called from it: exactly the classic picture and order.
//
// Presentations queue: one given while another runs starts when that one ends; a presentation
// with only done() is how anything else is shown in its turn (the room's messages after a
// move). Should more than a few hundred wait, all are drawn at once. Whatever changes the
// game otherwise (a press, New Game, undo, opening a game) calls finish_presenting() first:
// it draws everything still to come at once and runs the done() callbacks in order, so model
// and picture agree again. Timers go through XtAppAddTimeOut on
// the board's application context; no callback ever waits.
//
// Typical use, for a move that comes from elsewhere (a computer seat, the network):
//   Presentation p;
//   p.marks = play::show_path(game, path).ops;
//   p.hold_ms = how_long_to_show;
//   p.move = play::make_move(game, path).ops;   // check its result first
//   p.done = [] { /* next seat's turn */ };
//   present(std::move(p));
#pragma once

#include <functional>

#include "play/move_entry.h"

namespace client {

struct Presentation {
    play::Ops marks;
    int hold_ms = 0;
    play::Ops move;
    std::function<void()> done;
};

void present(Presentation presentation);

// True while something given to present() is not drawn yet.
bool presenting();

// Draws everything still to come at once and runs the pending done() callbacks.
void finish_presenting();

}  // namespace client
