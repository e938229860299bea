// Local play: from a button press, a menu entry or a saved game to the pure move entry and the
// history, and back to the screen (see local_play.h). The state machine itself is
// rules::press(); start reading there.
#include "client/local_play.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

#include "client/computer_play.h"
#include "client/draw.h"
#include "client/geometry.h"
#include "client/move_presenter.h"
#include "client/network_play.h"
#include "client/shell.h"
#include "play/files.h"

namespace starhop {

rules::Game game;
play::History history;

namespace {

bool same_position(const rules::Game &a, const rules::Game &b)
{
    return std::equal(a.board, a.board + rules::kCells, b.board) &&
           std::equal(a.win, a.win + rules::kSeats + 1, b.win) &&
           a.current_player_no == b.current_player_no &&
           a.total_no_of_player == b.total_no_of_player;
}

// The game changed outside the history (a round on the server goes on at this screen once its
// connection is lost): the history begins again where the game stands.
void keep_history_in_step()
{
    if (network_round_active() || (history.has_game() && same_position(history.current(), game)))
        return;
    if (rules::valid_player_count(game.total_no_of_player) && game.current_player_no >= 0)
        history.start(game);
    else
        history.clear();
}

// Undo and redo skip the computer seats' turns; who plays may have changed since the last move.
void note_who_plays()
{
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        history.set_human(seat, !computer_seat(seat));
}

// Shows a position of the history at once: whatever still travels is finished first. A
// search for the position left behind is dropped, and a computer seat on turn now starts.
void show_position(const rules::Game &position)
{
    carry_out(drawing_a, rules::set_position(game, position, history.turn_picture()).ops);
    turn_changed();
    hand_on_turn();
}

// The seats the computer plays in the game here, as a saved game names them.
std::vector<play::ComputerSeat> computer_seats_here()
{
    std::vector<play::ComputerSeat> seats;
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (computer_seat(seat))
            seats.push_back({seat, level_name(seat_players.level[seat])});
    return seats;
}

// An opened game brings its players: its computer seats at their levels, people elsewhere.
void take_players(const std::vector<play::ComputerSeat> &seats)
{
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        seat_players.computer[seat] = false;
    for (const play::ComputerSeat &c : seats) {
        Level level = Level::medium;
        if (c.seat >= 1 && c.seat <= rules::kSeats && parse_level(c.level, level)) {
            seat_players.computer[c.seat] = true;
            seat_players.level[c.seat] = level;
        }
    }
}

}  // namespace

void start_local_play() { game.show_destinations = app_resources.show_destinations; }

void press_button_routine(Widget w, int column, int row)
{
    (void)w;  // the board is drawing_a, where the presenter draws
    finish_presenting();
    if (computer_on_turn())
        return;  /* the computer's seat: the mouse waits for its move */
    if (network_press(column, row))
        return;  // a round on the server owns the board
    drop_hint();
    keep_history_in_step();
    const rules::Game before = game;
    rules::Outcome out = rules::press(game, column, row);
    if (out.result == rules::Result::kMoved)
        history.record(before, play::Move{out.mover, out.moved}, game);
    Presentation shown;
    shown.move = std::move(out.ops);
    if (out.result == rules::Result::kMoved)
        shown.done = hand_on_turn;
    present(std::move(shown));
    if (out.result == rules::Result::kMoved)
        turn_changed();
}

rules::Ops make_recorded_move(const rules::Path &path)
{
    keep_history_in_step();
    const rules::Game before = game;
    rules::Outcome out = rules::make_move(game, path);
    if (out.result == rules::Result::kMoved)
        history.record(before, play::Move{out.mover, out.moved}, game);
    return std::move(out.ops);
}

void new_game_started()
{
    if (rules::valid_player_count(game.total_no_of_player) && game.current_player_no == 1)
        history.start(game);
    else
        history.clear();
    turn_changed();
}

void undo_move()
{
    finish_presenting();
    if (game_menu_state().undo)
        show_position(history.undo());
}

void redo_move()
{
    finish_presenting();
    if (game_menu_state().redo)
        show_position(history.redo());
}

void show_destinations(bool on)
{
    finish_presenting();
    carry_out(drawing_a, rules::set_show_destinations(game, on));
}

bool open_game(const std::string &path, std::string &error)
{
    std::string text;
    play::SavedGame saved;
    if (network_round_active()) {
        error = "a round on the server is being played on the board";
        return false;
    }
    if (!play::read_small_file(path, play::kMaxSavedGameBytes, text, error))
        return false;
    if (!play::read_saved_game(text, saved, error))
        return false;
    finish_presenting();
    history = std::move(saved.history);
    take_players(saved.computers);
    show_position(history.current());
    return true;
}

bool save_game(const std::string &path, std::string &error)
{
    if (!game_menu_state().save) {
        error = network_round_active() ? "a round on the server is being played on the board"
                                       : "there is no game to save";
        return false;
    }
    return play::replace_file(path, play::saved_game_text(history, computer_seats_here()), error);
}

void turn_changed() { update_game_menu(); }

GameMenuState game_menu_state()
{
    GameMenuState offered;
    if (network_round_active())
        return offered;
    keep_history_in_step();
    note_who_plays();
    offered.open = true;
    offered.save = history.has_game();
    offered.undo = history.can_undo();
    offered.redo = history.can_redo();
    return offered;
}

// ---- the Game menu and its keys ----

void UndoCallback(Widget, XtPointer, XtPointer) { undo_move(); }
void RedoCallback(Widget, XtPointer, XtPointer) { redo_move(); }

void DestinationsCallback(Widget w, XtPointer, XtPointer)
{
    show_destinations(XmToggleButtonGetState(w));
}

namespace {

void redo_key_pressed(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type != KeyPress)
        return;
    const XKeyEvent &key = event->xkey;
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
    if (y == 0)
        return;  /* a keyboard without a Y */
    for (Modifiers locks : {0u, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                            static_cast<unsigned>(LockMask | Mod2Mask)})
        XtGrabKey(shell, y, ControlMask | locks, False, GrabModeAsync, GrabModeAsync);
    XtAddEventHandler(shell, KeyPressMask, False, redo_key_pressed, nullptr);
}

void drawing_area_callback(Widget w, XtPointer, XtPointer call_data)
{
    const auto *cbs = static_cast<const XmDrawingAreaCallbackStruct *>(call_data);
    if (cbs == nullptr || cbs->reason != XmCR_INPUT || cbs->event == nullptr)
        return;
    const XEvent *event = cbs->event;
    if (event->type == ButtonPress) {
        const int x = event->xbutton.x, y = event->xbutton.y;
        press_button_routine(w, xaxis_to_x(x, y), yaxis_to_y(y));
    } else if (event->type == ButtonRelease) {
        XFlush(XtDisplay(w));  // everything drawn for the press reaches the screen
    }
}

}  // namespace starhop
