// The game window's side of a starhopd room as pure code: what the room window shows, which of
// its buttons work, the invitation dialog's words, and what the window does about each of the
// room's notices.
//
// The room model (room/room.h) owns the state and decides what goes on the wire; this layer
// only reads it. room_view() gives the room window's whole contents for the room as it is;
// actions_for() turns the notices of one room call into Actions, in order: lines for the
// message area, dialogs to open or close, the board to lay out, a move to present, the turn,
// the end of our part in a round. The X layer (network_play.cpp) carries them out one by one
// and holds the rest while a move is being presented. All words are here. Start reading at
// Action.
#pragma once

#include "play/status_text.h"

#include <string>
#include <vector>

#include "protocol/replies.h"
#include "room/room.h"
#include "rules/path.h"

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

struct RoomView {
    std::string status;          // the connection and who we are
    std::vector<UserRow> users;  // the latest listing, in slot order, ourselves included
    std::string round;           // the round we are in, its seats and whose turn it is
    std::string invite_label;    // the Invite button, with the game the selection makes
    bool can_refresh = false;
    bool can_invite = false;
    bool can_leave = false;
    bool can_end = false;  // only once nobody but us plays on: the others would be stranded
    bool can_say = false;
    bool can_disconnect = false;
};

// The room window for the room as it is and the slots selected in its list.
RoomView room_view(const room::Room &room, const Session &session,
                   const std::vector<int> &selected);

struct Action {
    enum Kind {
        kMessage,        // text: one line for the message area
        kAlert,          // text: something the player must see now (a dialog), besides the line
        kRefresh,        // the room changed: ask for the user list again
        kUpdate,         // the room window's contents changed
        kInvitation,     // invitation: open its dialog
        kInvitationOff,  // round: close its dialog if it is open
        kStartBoard,     // players, seat: lay the board out for the round; nobody's turn yet
        kTurn,           // seat to move (0: nobody): the turn picture, and the turn guard
        kPresent,        // seat, path: another seat's move, checked and applied by the room
        kRoundOver,      // our part in the round is over: the board stays, presses do nothing
        kDisconnect,     // the server will not serve us (it is full)
    };
    Kind kind = kMessage;
    std::string text;
    int round = 0;
    int seat = 0;
    int players = 0;
    rules::Path path;
    protocol::Invitation invitation;
};

// What to do about the notices of one call of the room, in order; room is the room after
// that call, session as it is. At most one kRefresh, at the end.
std::vector<Action> actions_for(const room::Output &output, const room::Room &room,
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
