// The view of the table: its intents in, its effects out (see view.h), and the callbacks of
// the board, the New Game dialog and the Game menu's entries of play.
#include "client/view.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <utility>

#include "client/board_scale.h"
#include "client/keys.h"
#include "client/move_presenter.h"
#include "client/network_view.h"
#include "client/settings_store.h"
#include "client/shell.h"
#include "client/status_line.h"
#include "play/thinker.h"

namespace client {

namespace {

play::Thinker &thinker()
{
    static play::Thinker worker;
    return worker;
}

// The main loop calls this when the thinker's descriptor becomes readable, so results are
// collected between toolkit events.
void searched(XtPointer, int *, XtInputId *) { thinker().collect(); }

void start(const play::Search &search)
{
    // The id goes back to the table with the path, telling it which search the answer belongs to.
    const unsigned id = search.id;
    // The search is captured by value because the effects that hold it are gone once act()
    // returns, while the worker may still be running.
    thinker().start([search](const std::atomic<bool> &stop) { return play::think(search, stop); },
                    [id](const rules::Path &path) { act(table().searched(id, path)); });
}

}  // namespace

play::Table &table()
{
    static play::Table the_table;
    return the_table;
}

void start_table(const play::TableSettings &settings) { table() = play::Table(settings); }

void watch_searches(Widget toplevel)
{
    if (thinker().wake_fd() >= 0)
        XtAppAddInput(XtWidgetToApplicationContext(toplevel), thinker().wake_fd(),
                      reinterpret_cast<XtPointer>(XtInputReadMask), searched, nullptr);
}

void stop_searches() { thinker().stop_all(); }

// Carries out one answer of the table in a fixed order: messages to the server, pictures and words
// through the presenter, searches, then the connection and the menu. The effects are taken by
// value so that marks and moves can be moved out of them.
void act(play::Effects effects)
{
    send_to_server(effects.sends);
    // Set for a search that starts or stops as well as for a picture, so the status line is
    // refreshed at the end even when nothing is drawn.
    bool board = effects.stop_search || effects.start_search;  // the status line tells them too
    for (play::Shown &shown : effects.shown) {
        Presentation p;
        if (shown.kind == play::Shown::kDraw || shown.kind == play::Shown::kMove) {
            p.marks = std::move(shown.marks);
            p.hold_ms = shown.hold_ms;
            p.move = std::move(shown.move);
            p.done = refresh_status;  // the words follow the picture
            board = true;
        } else {
            p.done = network_display(shown);
        }
        present(std::move(p));
    }
    // Cancelling comes before starting: with both flags set, the other order would cancel the
    // search just begun.
    if (effects.stop_search)
        thinker().cancel();
    if (effects.start_search)
        start(effects.search);
    if (effects.hint_shown)
        cursor_to_hint();
    if (effects.close)
        close_for_full_server();
    if (effects.connect)
        reconnect_to_server();
    if (effects.given_up)
        give_up_connection();
    update_game_menu();
    if (board || effects.status)
        refresh_status();
}

// ---- intents ----

void press_cell(int column, int row)
{
    // Whatever is still being shown is completed before the table changes, so the effects of the
    // press are drawn on a finished board.
    finish_presenting();
    act(table().press(column, row));
}

void start_new_game(int count)
{
    finish_presenting();
    act(table().new_game(count));
}

void undo_move()
{
    finish_presenting();
    act(table().undo());
}

void redo_move()
{
    finish_presenting();
    act(table().redo());
}

void show_destinations(bool on)
{
    finish_presenting();
    act(table().show_destinations(on));
}

// Unlike the intents above, this does not finish the presentation first; whatever the table
// answers is handed to the presenter behind it.
void choose_players(const play::SeatPlayers &players) { act(table().set_players(players)); }

void ask_hint() { act(table().hint()); }

bool open_game(const std::string &path, std::string &error)
{
    finish_presenting();
    play::Effects out;
    // On failure the collected effects are dropped and act() is not called, so nothing is drawn or
    // sent.
    if (!table().open(path, error, out))
        return false;
    act(std::move(out));
    return true;
}

bool save_game(const std::string &path, std::string &error) { return table().save(path, error); }

// ---- the board ----

void drawing_area_callback(Widget w, XtPointer, XtPointer call_data)
{
    const auto *cbs = static_cast<const XmDrawingAreaCallbackStruct *>(call_data);
    if (cbs == nullptr || cbs->reason != XmCR_INPUT || cbs->event == nullptr)
        return;
    const XEvent *event = cbs->event;
    if (event->type == ButtonPress) {
        // Window pixels become a board cell under the current layout; a press beside the grid
        // gives a cell outside it, which press_cell() accepts.
        const rules::Cell cell = window_layout().cell_at(event->xbutton.x, event->xbutton.y);
        hide_cursor();
        press_cell(cell.x, cell.y);
    } else if (event->type == KeyPress) {
        board_key(event->xkey);
    } else if (event->type == ButtonRelease) {
        XFlush(XtDisplay(w));  // everything drawn for the press reaches the screen
    }
}

// ---- the Game menu and its keys ----

void UndoCallback(Widget, XtPointer, XtPointer) { undo_move(); }
void RedoCallback(Widget, XtPointer, XtPointer) { redo_move(); }
void HintCallback(Widget, XtPointer, XtPointer) { ask_hint(); }

void DestinationsCallback(Widget w, XtPointer, XtPointer)
{
    const bool on = XmToggleButtonGetState(w);
    show_destinations(on);
    remember("*showDestinations", on ? "true" : "false");
}

void TravelCallback(Widget w, XtPointer, XtPointer)
{
    // Initialised once, at the first call, so switching travel off and on again restores the pause
    // the program had. With a leg_pause of 80, off stores 0 and on brings back 80; had it been 0,
    // on gives kTravelPause.
    static int pause = app_resources.leg_pause > 0 ? app_resources.leg_pause : kTravelPause;
    app_resources.leg_pause = XmToggleButtonGetState(w) ? pause : 0;
    remember("*legPause", std::to_string(app_resources.leg_pause));
}

namespace {

void redo_key_pressed(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type != KeyPress)
        return;
    const XKeyEvent &key = event->xkey;
    // The keysym is read at group 0, level 0, so Shift and Caps Lock do not alter it; Shift is
    // tested separately, and Ctrl+Shift+Y does nothing here.
    if (XkbKeycodeToKeysym(key.display, static_cast<KeyCode>(key.keycode), 0, 0) == XK_y &&
        (key.state & ControlMask) && !(key.state & ShiftMask))
        redo_move();
}

}  // namespace

// The key is grabbed on the main window as the menus grab their accelerators, with Caps Lock
// and Num Lock either way, so that it works wherever the keyboard focus is in the window.
void add_redo_key(Widget shell)
{
    const KeyCode y = XKeysymToKeycode(XtDisplay(shell), XK_y);
    // Keycode 0 is AnyKey to the X server, so going on would grab every key pressed with Ctrl.
    if (y == 0)
        return;  /* a keyboard without a Y */
    // A passive grab fires only when the modifiers match exactly, so Ctrl+Y needs four grabs:
    // plain, with either lock, and with both.
    for (Modifiers locks : {0u, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                            static_cast<unsigned>(LockMask | Mod2Mask)})
        XtGrabKey(shell, y, ControlMask | locks, False, GrabModeAsync, GrabModeAsync);
    XtAddEventHandler(shell, KeyPressMask, False, redo_key_pressed, nullptr);
}

}  // namespace client
