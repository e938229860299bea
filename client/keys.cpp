// Playing by keyboard (see keys.h).
#include "client/keys.h"

#include <Xm/Xm.h>
#include <X11/keysym.h>

#include "client/draw.h"
#include "client/move_presenter.h"
#include "client/board_overlay.h"
#include "client/shell.h"
#include "client/view.h"

namespace client {

namespace {

using play::Direction;

struct KeyRow {
    KeySym keysym;
    KeyAction::Kind kind;
    Direction direction;
};

// Each key once; the keypad's arrows and digits alike, so that Num Lock does not matter.
const KeyRow kKeys[] = {
    {XK_Left, KeyAction::kMove, Direction::kLeft},
    {XK_KP_Left, KeyAction::kMove, Direction::kLeft},
    {XK_KP_4, KeyAction::kMove, Direction::kLeft},
    {XK_Right, KeyAction::kMove, Direction::kRight},
    {XK_KP_Right, KeyAction::kMove, Direction::kRight},
    {XK_KP_6, KeyAction::kMove, Direction::kRight},
    {XK_Up, KeyAction::kMove, Direction::kUp},
    {XK_KP_Up, KeyAction::kMove, Direction::kUp},
    {XK_KP_8, KeyAction::kMove, Direction::kUp},
    {XK_Down, KeyAction::kMove, Direction::kDown},
    {XK_KP_Down, KeyAction::kMove, Direction::kDown},
    {XK_KP_2, KeyAction::kMove, Direction::kDown},
    // The keypad's corners lead along the diagonals of the star; so do the keys that stand
    // where they stand on a keyboard without a keypad.
    {XK_Home, KeyAction::kMove, Direction::kUpLeft},
    {XK_KP_Home, KeyAction::kMove, Direction::kUpLeft},
    {XK_KP_7, KeyAction::kMove, Direction::kUpLeft},
    {XK_Prior, KeyAction::kMove, Direction::kUpRight},
    {XK_KP_Prior, KeyAction::kMove, Direction::kUpRight},
    {XK_KP_9, KeyAction::kMove, Direction::kUpRight},
    {XK_End, KeyAction::kMove, Direction::kDownLeft},
    {XK_KP_End, KeyAction::kMove, Direction::kDownLeft},
    {XK_KP_1, KeyAction::kMove, Direction::kDownLeft},
    {XK_Next, KeyAction::kMove, Direction::kDownRight},
    {XK_KP_Next, KeyAction::kMove, Direction::kDownRight},
    {XK_KP_3, KeyAction::kMove, Direction::kDownRight},
    {XK_space, KeyAction::kPress, Direction::kLeft},
    {XK_KP_Space, KeyAction::kPress, Direction::kLeft},
    {XK_KP_5, KeyAction::kPress, Direction::kLeft},
    {XK_KP_Begin, KeyAction::kPress, Direction::kLeft},
    {XK_Return, KeyAction::kAccept, Direction::kLeft},
    {XK_KP_Enter, KeyAction::kAccept, Direction::kLeft},
    {XK_Escape, KeyAction::kCancel, Direction::kLeft},
    {XK_h, KeyAction::kHint, Direction::kLeft},
    {XK_H, KeyAction::kHint, Direction::kLeft},
    {XK_ISO_Left_Tab, KeyAction::kPreviousPiece, Direction::kLeft},
};

play::BoardCursor cursor;

void show_cursor(bool shown)
{
    carry_out(drawing_a, {play::Op{play::Op::kCursor, cursor.cell, {}, shown ? 1 : 0}});
}

// The seat whose pieces Tab walks: the one to move, when it may move at this screen.
int seat_on_turn()
{
    const play::Game &game = table().game();
    return game.current_player_no > 0 && game.current_player_no == game.local_player_no
               ? game.current_player_no
               : 0;
}

}  // namespace

KeyAction key_action(KeySym keysym, unsigned int state)
{
    KeyAction action;
    if (state & (ControlMask | Mod1Mask))
        return action;  /* the menus' accelerators */
    if (keysym == XK_Tab) {
        action.kind = state & ShiftMask ? KeyAction::kPreviousPiece : KeyAction::kNextPiece;
        return action;
    }
    for (const KeyRow &row : kKeys)
        if (row.keysym == keysym) {
            action.kind = row.kind;
            action.direction = row.direction;
            break;
        }
    return action;
}

void board_key(const XKeyEvent &event)
{
    if (!event.display)
        return;  /* no key of a display */
    char text[8];
    KeySym keysym = NoSymbol;
    XKeyEvent copy = event;
    XLookupString(&copy, text, sizeof text, &keysym, nullptr);
    const KeyAction action = key_action(keysym, event.state);
    if (action.kind == KeyAction::kNone)
        return;
    finish_presenting();  // as a click does: the key meets the picture of the game
    const bool was_shown = board_overlay().cursor_shown();
    const play::Game &game = table().game();
    switch (action.kind) {
    case KeyAction::kMove:
        if (was_shown)
            play::move_cursor(cursor, action.direction);
        show_cursor(true);
        break;
    case KeyAction::kPress:
    case KeyAction::kAccept:
        if (!was_shown) {
            show_cursor(true);  // the first key shows where it would act
            break;
        }
        if (action.kind == KeyAction::kAccept && game.path.empty() && seat_on_turn() &&
            game.board[rules::cell_index(cursor.cell.x, cursor.cell.y)] != seat_on_turn()) {
            ask_hint();
            break;
        }
        press_cell(cursor.cell.x, cursor.cell.y);
        break;
    case KeyAction::kCancel:
        if (!game.path.empty())
            press_cell(-1, -1);  // a press off the board lets the selection go
        break;
    case KeyAction::kHint:
        show_cursor(true);
        ask_hint();
        break;
    case KeyAction::kNextPiece:
    case KeyAction::kPreviousPiece:
        play::place_cursor(cursor, play::next_piece(game.board, seat_on_turn(), cursor.cell,
                                                    action.kind == KeyAction::kNextPiece));
        show_cursor(true);
        break;
    case KeyAction::kNone: break;
    }
}

void hide_cursor()
{
    if (board_overlay().cursor_shown())
        show_cursor(false);
}

void cursor_to_hint()
{
    const play::Game &game = table().game();
    if (!board_overlay().cursor_shown() || game.path.empty())
        return;
    play::place_cursor(cursor, game.path.back());
    show_cursor(true);
}

void take_board_keys(Widget board)
{
    // Tab would move the focus on to the next group of widgets, and the scrolled window takes
    // Home, End and the page keys to scroll: on the board they are its own. The toolkit
    // matches its own names of these keys (osfEndLine for End ...). The keys of the dialogs and
    // menus stay theirs.
    static const char kKeysOfTheBoard[] =
        "~Ctrl ~Meta ~Alt <Key>Tab: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfActivate: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfCancel: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfBeginLine: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfEndLine: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfPageUp: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfPageDown: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfLeft: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfRight: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfUp: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfDown: DrawingAreaInput()\n"
        "~Ctrl ~Meta ~Alt <Key>osfSelect: DrawingAreaInput()\n";
    XtOverrideTranslations(board, XtParseTranslationTable(kKeysOfTheBoard));
    // The scrolled window's clip window holds a grab of End: its key comes there.
    XtAddEventHandler(XtParent(board), KeyPressMask, False,
                      [](Widget, XtPointer, XEvent *event, Boolean *) { board_key(event->xkey); },
                      nullptr);
    XtVaSetValues(board, XmNtraversalOn, True, XmNnavigationType, XmEXCLUSIVE_TAB_GROUP, nullptr);
}

}  // namespace client
