// The game window's side of rounds on starhopd: the connection (net/connection.h) on the
// toolkit's loop, the network windows (room_window.h) and the room's words (room_screen.h).
//
// The table (play/table.h) owns the room and the board; this is its view for the network.
// The Connect dialog's fields start a connection; its events and the room window's buttons go
// to the table as intents, and act() (view.h) hands what the table answers back here: the
// lines to send, and the notices, which get their words at once (from the room as it is) and
// are shown in their turn, after a move being shown. The room window is drawn again once per
// batch of server lines, not for each. Start reading at class NetworkView in
// network_view.cpp.
#pragma once

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

#include "net/connection.h"
#include "play/table.h"

namespace client {

// What the resources say (the shell reads them).
struct NetworkSettings {
    const char *server = nullptr;     // "HOST:PORT"
    const char *user_name = nullptr;  // the name the others see
    net::Timeouts timeouts;
    // The server tells nobody of a user who logs in or out: while the room window shows, its
    // list is asked for again this often (ms; 0: only on Refresh and when the room changes).
    int list_refresh_ms = 5000;
};

// Once, at start-up, before the Game menu is made.
void init_network_view(Widget toplevel, const NetworkSettings &settings);
// The Game menu's network entries, after New Game.
void add_network_entries(Widget game_pane);
void ConnectCallback(Widget w, XtPointer client_data, XtPointer call_data);
void RoomWindowCallback(Widget w, XtPointer client_data, XtPointer call_data);

// From act(): the lines for the server, sent at once.
void send_to_server(const std::vector<std::string> &lines);
// From act(): how a notice or the end of a connection is shown, with its words made now;
// called in its turn.
std::function<void()> network_display(const play::Shown &shown);
// From act(): the server will not serve us (it is full): the connection is closed.
void close_for_full_server();
// From act(): the room wants a new connection to the same server, to get its seat back.
void reconnect_to_server();
// From act(): the seat could not be got back; no connection is left.
void give_up_connection();
// The program is about to end: a seat the server would keep for us is left first.
void close_network();

// For tests: a name look-up of their own for the next connection, and how often the user list
// is asked for while the room window shows, from the next connection.
void set_resolver_for_test(net::Resolver resolver);
void set_list_refresh_for_test(int ms);

}  // namespace client
