// Playing by keyboard: a cursor on the board's holes, moved by the arrow keys and the keypad's
// six directions, and keys that act where it stands, so that a whole game can be played
// without the mouse.
//
// The cursor comes with the first key used on the board and goes with a press of the mouse
// (a mouse player sees the board as ever). Space presses where it stands, as a click would
// (select, extend the path, make the move); Return does too, but with nothing selected on a
// cell that is not a piece of the seat to move it asks for a hint, which comes with the
// cursor on its last hole, so that Return again makes it; H asks for a hint; Escape lets the
// selection go; Tab and Shift+Tab go from piece to piece of the seat to move. The mapping of
// keys to what they do is pure (key_action); board_key() carries it out through the view.
#pragma once

#include <X11/Intrinsic.h>

#include "play/board_cursor.h"

namespace client {

struct KeyAction {
    enum Kind {
        kNone,           // not a key of the board
        kMove,           // the cursor one way: direction
        kPress,          // Space: a press where the cursor stands
        kAccept,         // Return: a press, or a hint when there is nothing to press
        kCancel,         // Escape
        kHint,           // H
        kNextPiece,      // Tab
        kPreviousPiece,  // Shift+Tab
    };
    Kind kind = kNone;
    play::Direction direction = play::Direction::kLeft;
};

// What a key does on the board: keysym as the key gives it with its modifiers (Num Lock
// decides between the keypad's digits and its arrows; both move), state the modifiers held.
// Keys with Control or Alt belong to the menus.
KeyAction key_action(KeySym keysym, unsigned int state);

// A key pressed on the board.
void board_key(const XKeyEvent &event);
// The mouse pressed the board: the cursor goes.
void hide_cursor();
// A hint has come and stands on the board: a cursor in use goes to its last hole.
void cursor_to_hint();

// Makes the board take the keyboard: its keys (Tab included) come to the board's input
// callback, and the board has the focus when the window has.
void take_board_keys(Widget board);

}  // namespace client
