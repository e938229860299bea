// What each key does on the board, without a display: the arrows and the keypad's six
// directions, with Num Lock on or off, the keys that act, and the keys the menus keep.
#include <gtest/gtest.h>

// After GoogleTest: the X headers define None, which its own names must not meet.
#include "client/keys.h"

#include <X11/keysym.h>

namespace client {
namespace {

using play::Direction;

TEST(Keys, EachKeyOfTheBoardAndWhatItDoes)
{
    struct Row {
        KeySym keysym;
        unsigned int state;
        KeyAction::Kind kind;
        Direction direction;
    } rows[] = {
        {XK_Left, 0, KeyAction::kMove, Direction::kLeft},
        {XK_Right, 0, KeyAction::kMove, Direction::kRight},
        {XK_Up, 0, KeyAction::kMove, Direction::kUp},
        {XK_Down, 0, KeyAction::kMove, Direction::kDown},
        // The keypad, Num Lock off and on: its corners are the diagonals.
        {XK_KP_Home, 0, KeyAction::kMove, Direction::kUpLeft},
        {XK_KP_7, Mod2Mask, KeyAction::kMove, Direction::kUpLeft},
        {XK_KP_Prior, 0, KeyAction::kMove, Direction::kUpRight},
        {XK_KP_9, Mod2Mask, KeyAction::kMove, Direction::kUpRight},
        {XK_KP_End, 0, KeyAction::kMove, Direction::kDownLeft},
        {XK_KP_1, Mod2Mask, KeyAction::kMove, Direction::kDownLeft},
        {XK_KP_Next, 0, KeyAction::kMove, Direction::kDownRight},
        {XK_KP_3, Mod2Mask, KeyAction::kMove, Direction::kDownRight},
        {XK_KP_4, Mod2Mask, KeyAction::kMove, Direction::kLeft},
        {XK_KP_6, Mod2Mask, KeyAction::kMove, Direction::kRight},
        {XK_KP_8, Mod2Mask, KeyAction::kMove, Direction::kUp},
        {XK_KP_2, Mod2Mask, KeyAction::kMove, Direction::kDown},
        // The same corners on a keyboard without a keypad.
        {XK_Home, 0, KeyAction::kMove, Direction::kUpLeft},
        {XK_Prior, 0, KeyAction::kMove, Direction::kUpRight},
        {XK_End, 0, KeyAction::kMove, Direction::kDownLeft},
        {XK_Next, 0, KeyAction::kMove, Direction::kDownRight},
        {XK_space, 0, KeyAction::kPress, Direction::kLeft},
        {XK_KP_5, Mod2Mask, KeyAction::kPress, Direction::kLeft},
        {XK_Return, 0, KeyAction::kAccept, Direction::kLeft},
        {XK_KP_Enter, 0, KeyAction::kAccept, Direction::kLeft},
        {XK_Escape, 0, KeyAction::kCancel, Direction::kLeft},
        {XK_h, 0, KeyAction::kHint, Direction::kLeft},
        {XK_H, ShiftMask, KeyAction::kHint, Direction::kLeft},
        {XK_Tab, 0, KeyAction::kNextPiece, Direction::kLeft},
        {XK_Tab, ShiftMask, KeyAction::kPreviousPiece, Direction::kLeft},
        {XK_ISO_Left_Tab, ShiftMask, KeyAction::kPreviousPiece, Direction::kLeft},
        {XK_Left, LockMask, KeyAction::kMove, Direction::kLeft},
        // The menus' keys and keys of nothing.
        {XK_h, ControlMask, KeyAction::kNone, Direction::kLeft},
        {XK_Left, Mod1Mask, KeyAction::kNone, Direction::kLeft},
        {XK_Tab, ControlMask, KeyAction::kNone, Direction::kLeft},
        {XK_a, 0, KeyAction::kNone, Direction::kLeft},
        {XK_F10, 0, KeyAction::kNone, Direction::kLeft},
        {NoSymbol, 0, KeyAction::kNone, Direction::kLeft},
    };
    for (const Row &row : rows) {
        const KeyAction action = key_action(row.keysym, row.state);
        EXPECT_EQ(action.kind, row.kind) << XKeysymToString(row.keysym) << " state " << row.state;
        if (row.kind == KeyAction::kMove) {
            EXPECT_EQ(action.direction, row.direction) << XKeysymToString(row.keysym);
        }
    }
}

}  // namespace
}  // namespace client
