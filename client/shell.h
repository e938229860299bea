// The application shell: widgets, the board graphics context and the two background pixmaps
// (the bare board and the backing pixmap, at the scale of the board's pictures).
//
// build_main_window() runs every start-up step up to, not including, the main loop, so that
// tests can build the real widget tree in-process; main() then runs XtAppMainLoop.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/xpm.h>

namespace client {

extern Widget drawing_a;        // the board window
extern Widget new_game_dialog;  // hidden until New Game is chosen
extern Widget input_field;      // its text field: the number of players
extern GC board_gc;             // the one graphics context every drawing operation uses


// The application's own resources (class Mainwindow), read once at start-up. This is the one
// list of them: a feature adds its field here, its row to the table in shell.cpp and its entry
// to RESOURCES in starhop(6). The defaults give the classic game.
struct AppResources {
    int leg_pause;               // legPause: milliseconds before each further leg of a move; 0
                                 // makes a move at once
    Boolean show_destinations;   // showDestinations: mark the holes a selected piece can reach
    Boolean last_move_mark;      // lastMoveMark: a ring on the start and end of the last move
    int player_count;            // playerCount: the count the New Game dialog offers first
    int path_pause;              // pathPause: milliseconds a move made elsewhere (another
                                 // player's, the computer's) shows its path before the piece
                                 // moves
    String server;               // server: "HOST:PORT" the Connect dialog starts with (-server)
    String user_name;            // userName: the name the other players see (-name)
    int connect_timeout;         // connectTimeout: ms for the server's look-up and connect
    int login_timeout;           // loginTimeout: ms for the server's login reply
    int list_refresh;            // listRefresh: ms between listings of the users while the
                                 // room window shows; 0 for none
    // Computer play (play/table.h reads them):
    char *computer_seats;        // computerSeats (-computer): "2,3,5,6", "2:hard,4"; "" none
    char *computer_level;        // computerLevel (-level): for a seat without its own level
    char *hint_level;            // hintLevel: the level that finds a hint
    int computer_nodes;          // computerNodes: a node budget per search in place of the
                                 // level's time (games that repeat exactly); 0: the level's
    int computer_seed;           // computerSeed: 0 for a new seed at every start
    String scale;                // scale (-scale): the board's scale at start, 1 the classic
                                 // size; "" or auto: the window fits the screen
};
extern AppResources app_resources;

// The board at the classic size (scale 1); board_scale.h has its size now.
constexpr int kBoardWidth = 724;
constexpr int kBoardHeight = 746;

// Start-up up to the main loop; exits with a message when a picture cannot be created.
XtAppContext build_main_window(int &argc, char **argv);

// The application shell, parent of the program's own dialogs.
Widget main_shell();

// A dialog's title, as the window manager shows it (without it, the shell's widget name).
void set_title(Widget dialog, const char *title);

// New Game, Open, Save, Undo and Redo are offered as the table says (play::MenuState).
void update_game_menu();

// Start-up cannot go on without a picture: says which one on stderr and exits with status 1.
[[noreturn]] void exit_for_missing_picture(const char *name);

Widget CreateMenuBar(Widget parent);
void CreateGamePane(Widget menubar);
void CreateHelpPane(Widget menubar);
Widget CreateNewGameDialog(Widget parent, const char *name);

void ExitCallback(Widget w, XtPointer client_data, XtPointer call_data);
void ReallyQuitCallback(Widget w, XtPointer client_data, XtPointer call_data);
// Owned by the help window (help_window.h): Help > How to Play.
void HelpCallback(Widget w, XtPointer client_data, XtPointer call_data);

// Owned by the New Game dialog (new_game_dialog.h):
void New_GameCallback(Widget w, XtPointer client_data, XtPointer call_data);
void new_game_enter_callback(Widget w, XtPointer client_data, XtPointer call_data);
void new_game_cancel_callback(Widget w, XtPointer client_data, XtPointer call_data);
// Owned by the view of the table (view.h; the expose callback by draw.h):
void drawing_area_callback(Widget w, XtPointer client_data, XtPointer call_data);
void drawing_area_expose_redraw(Widget w, XtPointer client_data, XtPointer call_data);
void UndoCallback(Widget w, XtPointer client_data, XtPointer call_data);
void RedoCallback(Widget w, XtPointer client_data, XtPointer call_data);
void DestinationsCallback(Widget w, XtPointer client_data, XtPointer call_data);
// Moves Travel Hop by Hop: legPause between a kept pause (or kTravelPause) and 0.
void TravelCallback(Widget w, XtPointer client_data, XtPointer call_data);
constexpr int kTravelPause = 300;
// Ctrl+Y redoes too: a menu entry has room for one accelerator only.
void add_redo_key(Widget shell);
// Owned by the saved games (game_files.h):
void OpenCallback(Widget w, XtPointer client_data, XtPointer call_data);
void SaveCallback(Widget w, XtPointer client_data, XtPointer call_data);

// Owned by the Players dialog and the view (players_dialog.h, view.h):
void PlayersCallback(Widget w, XtPointer client_data, XtPointer call_data);
void HintCallback(Widget w, XtPointer client_data, XtPointer call_data);

}  // namespace client
