// Rounds on starhopd played at this screen: the controller between the connection
// (connection.h), the room model (room/room.h), the network windows (room_window.h) and the
// board of local play.
//
// Server lines go to the room; the room's notices become actions (room_screen.h), carried
// out in order; while another seat's move is being shown on the board, the actions after it
// wait. While a round is on the board, the board's presses come to network_press(): only our
// seat moves, only on its turn, and a finished path goes to the room, which checks and sends
// it, before it is drawn. When the connection is lost in a round, the board stays and the
// game goes on at this screen. Start reading at class NetworkPlay in network_play.cpp.
#pragma once

#include <X11/Intrinsic.h>

#include "client/connection.h"
#include "room/room.h"

#include <string>

namespace client {

// What the resources say (the shell reads them).
struct NetworkSettings {
    const char *server = nullptr;     // "HOST:PORT"
    const char *user_name = nullptr;  // the name the others see
    Timeouts timeouts;
    // The server tells nobody of a user who logs in or out: while the room window shows, its
    // list is asked for again this often (ms; 0: only on Refresh and when the room changes).
    int list_refresh_ms = 5000;
};

// Once, at start-up, before the Game menu is made.
void init_network_play(Widget toplevel, const NetworkSettings &settings);
// The Game menu's network entries, after New Game.
void add_network_entries(Widget game_pane);
void ConnectCallback(Widget w, XtPointer client_data, XtPointer call_data);
void RoomWindowCallback(Widget w, XtPointer client_data, XtPointer call_data);

// A press on the board cell (column, row): true when a round on the server owns the board and
// took the press, false when local play is to have it.
bool network_press(int column, int row);

// The status line's words for the round on the board, or for the board a round left while it
// is still the game on the board; false when the status belongs to the game at this screen.
// over: every seat of the round has finished. summary: the finishing order, once it is over.
bool round_status(std::string &line, bool &over, std::string &summary);

// For tests: the room as it is (nullptr while not connected), and a name look-up of their own
// for the next connection.
const room::Room *network_room();
void set_resolver_for_test(Resolver resolver);
// How often the user list is asked for while the room window shows, from the next connection.
void set_list_refresh_for_test(int ms);

}  // namespace client
