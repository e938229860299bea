// The words of the room window as pure code: what it shows, which of its buttons work, the
// invitation dialog's words, and what the window says and opens for each of the room's notices.
//
// The room model (room/room.h) owns the state and decides what goes on the wire, the table
// (play/table.h) what a notice does to the board; this layer only reads the room. room_view()
// gives the room window's whole contents for the room as it is; actions_for() turns one
// notice into Actions, in order: lines for the message area, an alert, an invitation dialog
// to open or close. The words are made when the notice comes, from the room as it is then;
// the X layer (network_view.cpp) shows them in their turn, after a move being shown. All
// words are here. Start reading at Action.
#pragma once

#include "play/status_text.h"

#include <string>
#include <vector>

#include "protocol/replies.h"
#include "room/room.h"

namespace client {

// What the game window knows of its connection besides the room.
struct Session {
    std::string host;
    int port = 0;
    std::string name;
    bool connected = false;
    std::string ended;  // why the last connection ended, while not connected
};

struct UserRow {
    int slot = 0;
    std::string text;
};

// A round of the rounds list (on a server that offers the protocol's extension).
struct RoundRow {
    int round = 0;
    std::string text;
};

struct RoomView {
    std::string status;          // the connection and who we are
    std::vector<UserRow> users;  // the latest listing, in slot order, ourselves included
    std::string round;           // the round we are in, its seats and whose turn it is
    std::string invite_label;    // the Invite button, with the game the selection makes
    std::vector<RoundRow> rounds;  // the rounds being played, as last listed
    std::string rounds_label;      // what the list is, and whether the server has one
    bool can_refresh = false;
    bool can_invite = false;
    bool can_leave = false;
    bool can_end = false;  // only once nobody but us plays on: the others would be stranded
    bool can_say = false;
    bool can_disconnect = false;  // also while the connection is being got back
    bool can_watch = false;       // the round selected in the rounds list
    bool can_stop_watching = false;
};

// The room window for the room as it is, the slots selected in its user list and the round
// selected in its rounds list (0: none).
RoomView room_view(const room::Room &room, const Session &session,
                   const std::vector<int> &selected, int selected_round = 0);

struct Action {
    enum Kind {
        kMessage,        // text: one line for the message area
        kAlert,          // text: something the player must see now (a dialog), besides the line
        kInvitation,     // invitation: open its dialog
        kInvitationOff,  // round: close its dialog if it is open
    };
    Kind kind = kMessage;
    std::string text;
    int round = 0;
    protocol::Invitation invitation;
};

// What the window says and opens for one notice; room is the room after the call that gave
// it, session as it is.
std::vector<Action> actions_for(const room::Notice &notice, const room::Room &room,
                                const Session &session);

// The invitation dialog: its title and its text, naming every member by seat.
std::string invitation_title(const protocol::Invitation &invitation);
std::string invitation_text(const protocol::Invitation &invitation, int own_slot);

// The colour of a seat's pieces, as the manual names them ("" for no seat): the status
// line's words have its one home.
using play::seat_colour;

// Server text made fit to show: control characters and bytes beyond ASCII become '?', and a
// line longer than the server ever writes is cut.
std::string shown_text(const std::string &text);

}  // namespace client
