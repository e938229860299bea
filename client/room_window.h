// The widgets of network play: the Connect dialog, the room window, the invitation dialogs and
// the alert box. They show what they are given (a RoomView, message lines, an invitation) and
// hand the user's presses to the handlers; they keep no state of the room or the connection.
//
// Widget names, for resource files and tests: the dialogs "connect" (fields "host", "port",
// "name"), "invitation" (one per round) and "alert"; the room window's shell "room" with
// "status", "round", "users", the buttons "refresh", "invite", "leave", "end", "disconnect"
// and "close", the rounds list "rounds" with "watch" and "stopWatching", "messages", and the
// chat line "chat" with "send". Start reading at the constructor.
#pragma once

#include <X11/Intrinsic.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/connect_form.h"
#include "client/room_screen.h"
#include "protocol/replies.h"

namespace client {

struct RoomWindowHandlers {
    std::function<void()> connect, cancel_connect;
    std::function<void()> refresh, invite, leave, end, disconnect, say, selection;
    std::function<void(int round, bool accept)> answer;
    std::function<void()> watch, stop_watching;
};

class RoomWindow {
public:
    RoomWindow(Widget toplevel, RoomWindowHandlers handlers);

    // ---- the Connect dialog ----
    void show_connect(const net::ConnectForm &form);
    net::ConnectForm connect_fields() const;
    // The line above the fields; busy while a connection is being made (Connect waits).
    void connect_message(const std::string &text, bool busy);
    void hide_connect();

    // ---- the room window ----
    void show_room();
    void hide_room();
    // The room window is up on the screen.
    bool room_shown() const;
    void update(const RoomView &view);
    // The slots whose rows are selected, in list order.
    std::vector<int> selected_slots() const;
    void clear_selection();
    // The round whose row is selected in the rounds list, 0 for none.
    int selected_round() const;
    // A line for the message area; the lines come on the screen together at show_messages(),
    // and the area keeps the last thousand.
    void append_message(const std::string &line);
    void show_messages();
    // The chat line's text, and emptying it once the text is sent.
    std::string chat_text() const;
    void clear_chat();

    // ---- invitations and alerts ----
    void open_invitation(const protocol::Invitation &invitation, int own_slot);
    void close_invitation(int round);
    void close_invitations();
    void alert(const std::string &text);

private:
    void build_connect();
    void build_room();
    static void on_invitation_answer(Widget w, XtPointer data, XtPointer call);

    Widget toplevel_;
    RoomWindowHandlers handlers_;
    Widget connect_ = nullptr, connect_ok_ = nullptr, host_ = nullptr, port_ = nullptr,
           name_ = nullptr;
    Widget room_ = nullptr, status_ = nullptr, round_ = nullptr, users_ = nullptr,
           refresh_ = nullptr, invite_ = nullptr, leave_ = nullptr, end_ = nullptr,
           disconnect_ = nullptr, messages_ = nullptr, chat_ = nullptr, send_ = nullptr,
           rounds_label_ = nullptr, rounds_ = nullptr, watch_ = nullptr, stop_watching_ = nullptr;
    std::vector<int> row_slots_;  // the slot of every row of the user list
    std::vector<std::string> row_texts_;  // and its text
    std::vector<int> round_numbers_;       // the round of every row of the rounds list
    std::vector<std::string> round_texts_;  // and its text
    std::deque<std::string> waiting_;  // lines for the message area, not shown yet
    std::deque<std::string> shown_;    // the lines it holds
    std::map<int, Widget> invitations_;
    Widget alert_ = nullptr;
    bool placed_ = false;  // put beside the main window when it first showed
    bool connect_placed_ = false;  // the Connect dialog too
};

}  // namespace client
