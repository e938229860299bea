// Network play: the connection, the room and the network windows (see network_play.h);
// the round on the board is network_board.cpp's.
#include "client/network_play.h"
#include "client/network_controller.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "client/move_presenter.h"
#include "client/settings_store.h"
#include "client/shell.h"

namespace client {

namespace {

// A reason as the end of a sentence.
std::string sentence(const std::string &text)
{
    // The empty test must come first, since back() on an empty string is undefined. "host not
    // found" becomes "host not found.", while a text already ending in "?" or "." stays as it is.
    return !text.empty() && (text.back() == '?' || text.back() == '.') ? text : text + ".";
}

const char *login_name()
{
    // The password entry of the real user id is tried first, then USER; the result is null when
    // both are missing. The string belongs to the C library, so it is to be used at once and not
    // kept.
    if (const passwd *entry = getpwuid(getuid()))
        return entry->pw_name;
    return std::getenv("USER");
}

// A room with nobody in it: what the room window shows while not connected.
const room::Room &no_room()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const room::Room empty("", "");
    return empty;
}

}  // namespace

// The handlers below capture this, so the object must stay at one address for as long as the
// window and the connection can call back. loop_ is declared before connection_, which takes it as
// an argument.
NetworkPlay::NetworkPlay(Widget toplevel, const NetworkSettings &settings)
    : toplevel_(toplevel), settings_(settings), loop_(XtWidgetToApplicationContext(toplevel)),
      window_(toplevel,
              RoomWindowHandlers{
                  [this] { connect(); },
                  [this] { cancel_connect(); },
                  [this] { refresh(); },
                  [this] { invite(); },
                  [this] {
                      if (room_)
                          handle(room_->leave());
                  },
                  [this] {
                      if (room_)
                          handle(room_->end());
                  },
                  [this] { disconnect(); },
                  [this] { say(); },
                  [this] { update_view(); },
                  [this](int round, bool accept) { answer(round, accept); },
              }),
      connection_(loop_,
                  Connection::Events{
                      [this](const std::string &local) { connected(local); },
                      [this](const std::string &text) { line(text); },
                      [this](const std::string &why) { failed(why); },
                      [this](const std::string &why) { lost(why); },
                  },
                  settings.timeouts),
      form_(initial_form(settings.server, settings.user_name, login_name()))
{
}

void NetworkPlay::add_entries(Widget game_pane)
{
    // A widget name holds no dots: resource files and XtNameToWidget read them as separators.
    Widget connect_item =
        XtCreateManagedWidget("Connect", xmPushButtonWidgetClass, game_pane, nullptr, 0);
    XmString label = XmStringCreateLocalized(const_cast<char *>("Connect..."));
    XtVaSetValues(connect_item, XmNlabelString, label, nullptr);
    XmStringFree(label);
    // The callbacks are plain functions that find the instance through the network pointer below,
    // so no client data is passed.
    XtAddCallback(connect_item, XmNactivateCallback, ConnectCallback, nullptr);
    Widget room_item =
        XtCreateManagedWidget("Room Window", xmPushButtonWidgetClass, game_pane, nullptr, 0);
    XtAddCallback(room_item, XmNactivateCallback, RoomWindowCallback, nullptr);
}

// ---- connecting ----

void NetworkPlay::open_connect_dialog()
{
    // line() sets connected only after a login that got a slot. An attempt still under way
    // therefore passes this test, and the dialog comes up again with its progress message.
    if (session_.connected) {
        open_room_window();  // one server at a time
        return;
    }
    window_.show_connect(form_);
    if (connection_.state() != Connection::State::kClosed)
        window_.connect_message("Connecting to " + session_.host + " port " +
                                    std::to_string(session_.port) + "...",
                                true);
}

void NetworkPlay::open_room_window()
{
    update_view();
    window_.show_room();
}

void NetworkPlay::connect()
{
    const ConnectForm fields = window_.connect_fields();
    ConnectRequest request;
    std::string error;
    // A form that cannot be read changes neither form_, session_ nor the connection; the dialog
    // just shows the reason.
    if (!read_form(fields, request, error)) {
        window_.connect_message(sentence(error), false);
        return;
    }
    // Kept before the outcome is known, so a failed attempt finds the same entries when the dialog
    // is opened again.
    form_ = fields;
    session_ = Session();
    session_.host = request.host;
    session_.port = request.port;
    session_.name = request.name;
    window_.connect_message("Connecting to " + request.host + " port " +
                                std::to_string(request.port) + "...",
                            true);
    connection_.set_timeouts(settings_.timeouts);
    connection_.open(request.host, request.port);
}

void NetworkPlay::cancel_connect()
{
    // Gives up only an attempt that is not logged in yet; with a session running, or nothing open,
    // the dialog is merely hidden. The room is dropped too because connected() may have made it
    // already, before the login was answered.
    if (!session_.connected && connection_.state() != Connection::State::kClosed) {
        connection_.close();
        room_.reset();
    }
    window_.hide_connect();
}

void NetworkPlay::connected(const std::string &local_address)
{
    // The room needs the local address, so it is made only now. session_.connected stays false
    // until line() sees the login succeed.
    room_ = std::make_unique<room::Room>(session_.name, local_address);
    connection_.send(room_->login_line());
    window_.connect_message("Connected to " + session_.host + "; logging in...", true);
}

void NetworkPlay::failed(const std::string &why)
{
    room_.reset();
    session_.ended = why;
    window_.connect_message("Could not connect: " + sentence(why), false);
}

void NetworkPlay::line(const std::string &text)
{
    if (!room_)
        return;
    // Comparing the state before and after the line catches the login exactly when it happens, so
    // the block below does not run again for later lines.
    const bool was_logged_in = room_->logged_in();
    const room::Output output = room_->on_server_line(text);
    if (!was_logged_in && room_->logged_in()) {
        connection_.established();
        // With slot 0 the session is not marked connected and the dialog stays open; the actions
        // from this line's output still run through handle() below.
        if (room_->slot() != 0) {
            session_.connected = true;
            // The server and the name that worked are offered first at the next start.
            remember("*server", session_.host + ":" + std::to_string(session_.port));
            remember("*userName", session_.name);
            schedule_listing();
            window_.hide_connect();
            window_.show_room();
        }
    }
    // The notice is queued ahead of this line's own actions and behind steps already waiting, so
    // the messages keep their order.
    const int dropped = connection_.take_dropped();
    if (dropped > 0) {
        Step step;
        step.action.text = std::to_string(dropped) + " over-long line(s) from the server dropped.";
        queue_.push_back(step);
    }
    handle(output);
}

void NetworkPlay::lost(const std::string &why)
{
    // A move being shown is finished first: the board must show what the room applied.
    Step step;
    // The loss takes its place behind the waiting steps. If a move is being shown, run_queue()
    // returns at once, and that move's done() callback starts it again later.
    step.lost = true;
    step.why = why;
    queue_.push_back(step);
    run_queue();
}

void NetworkPlay::disconnect()
{
    connection_.close();
    end_session("you disconnected", false);
}

void NetworkPlay::end_session(const std::string &why, bool lost)
{
    // The done() callback of a move being shown calls run_queue(), so steps waiting behind it are
    // carried out here while room_ still exists. Reached from inside a done() callback, this call
    // returns at once.
    finish_presenting();
    // Read before resume_local_play(), which ends the round. That call in turn must come before
    // room_.reset(), because it asks the room whose turn it is and which seats have finished.
    const bool was_on_board = round_on_board();
    if (was_on_board)
        resume_local_play();
    session_.connected = false;
    session_.ended = why;
    window_.close_invitations();
    window_.append_message((lost ? "Lost the connection: " : "Disconnected: ") + why +
                           (was_on_board ? "; the game goes on at this screen." : "."));
    if (lost)
        window_.alert("Lost the connection to the server: " + why + "." +
                      (was_on_board ? "\n\nThe board stays as it was; the game goes on at "
                                      "this screen."
                                    : ""));
    room_.reset();
    // What is left was meant for the room just dropped. presenting_ is cleared as well, or the
    // next session's run_queue() would never start.
    queue_.clear();
    presenting_ = false;
    // Were the id left set, schedule_listing() would return early at the next login and the list
    // would no longer refresh itself.
    if (listing_timer_) {
        loop_.cancel(listing_timer_);
        listing_timer_ = 0;
    }
    update_view();
}

// The list of users asked for again now and then while the room window shows, so that users
// who logged in or out appear and go without Refresh: the server tells nobody of them. Never
// while replies are still due, so that listings do not pile up behind a slow server.
void NetworkPlay::schedule_listing()
{
    // One timer at a time; an interval of 0 or less turns the listing off.
    if (listing_timer_ || settings_.list_refresh_ms <= 0)
        return;
    listing_timer_ = loop_.after(settings_.list_refresh_ms, [this] {
        // This timer is spent, and the id must be cleared before schedule_listing() below, which
        // does nothing while one is set.
        listing_timer_ = 0;
        if (!session_.connected || !room_)
            return;
        // A hidden window or replies still due skip only this request; the timer is set again
        // either way.
        if (window_.room_shown() && !room_->replies_due())
            handle(room_->who());
        schedule_listing();
    });
}

// ---- the room window's requests ----

void NetworkPlay::refresh()
{
    if (room_)
        handle(room_->who());
}

void NetworkPlay::invite()
{
    if (!room_)
        return;
    const std::vector<int> selected = window_.selected_slots();
    const room::Output output = room_->invite(selected);
    // No sends means the room refused, and the selection stays for another try. It is cleared
    // before handle(), which may update the view and read the selection again.
    if (!output.sends.empty())
        window_.clear_selection();
    handle(output);
}

void NetworkPlay::say()
{
    const std::string text = window_.chat_text();
    if (!room_ || text.empty())
        return;
    const room::Output output = room_->say(text);
    if (!output.sends.empty())
        window_.clear_chat();  // a refused line stays, to be mended
    handle(output);
}

void NetworkPlay::answer(int round, bool accept)
{
    if (room_)
        handle(accept ? room_->accept(round) : room_->decline(round));
}

// ---- the room's answers, in order ----

void NetworkPlay::handle(const room::Output &output)
{
    if (!room_)
        return;
    // Requests go out at once, even while a move is being shown; only the actions below wait their
    // turn in the queue.
    for (const std::string &request : output.sends)
        connection_.send(request);
    for (const Action &action : actions_for(output, *room_, session_)) {
        Step step;
        step.action = action;
        queue_.push_back(step);
    }
    run_queue();
}

void NetworkPlay::run_queue()
{
    // A step that presents a move sets presenting_ and so stops the loop until its done() callback
    // calls here again. Without hold or pause, done() runs inside perform(): the nested call goes
    // on with the queue in order, and this loop takes up whatever is left.
    while (!presenting_ && !queue_.empty()) {
        // A copy, not a reference: perform() may reach end_session(), which clears the queue while
        // still using step.why.
        const Step step = queue_.front();
        queue_.pop_front();
        perform(step);
    }
}

void NetworkPlay::perform(const Step &step)
{
    if (step.lost) {
        end_session(step.why, true);
        return;
    }
    const Action &a = step.action;
    // press() leaves presenting_ false, so our own move does not hold up the queue. Messages and
    // view updates pass while it is drawn, but these four kinds work on the board.
    const bool draws = a.kind == Action::kStartBoard || a.kind == Action::kTurn ||
                       a.kind == Action::kPresent || a.kind == Action::kRoundOver;
    if (draws)
        finish_presenting();  // our own move may still be travelling: the picture first
    switch (a.kind) {
    case Action::kMessage: window_.append_message(a.text); break;
    case Action::kAlert: window_.alert(a.text); break;
    case Action::kRefresh:
        // Sent directly, since handle() would enter run_queue() again in the middle of this step.
        if (room_)
            for (const std::string &request : room_->who().sends)
                connection_.send(request);
        break;
    case Action::kUpdate: update_view(); break;
    case Action::kInvitation:
        if (room_)
            window_.open_invitation(a.invitation, room_->slot());
        break;
    case Action::kInvitationOff: window_.close_invitation(a.round); break;
    case Action::kStartBoard: start_board(a.players, a.seat); break;
    case Action::kTurn: show_turn(a.seat); break;
    case Action::kPresent: present(a.seat, a.path); break;
    case Action::kRoundOver: round_over(); break;
    case Action::kDisconnect:
        // end_session() also clears the queue, so steps waiting behind this one are dropped.
        // Passing false gives a line in the room window but no alert.
        connection_.close();
        window_.connect_message("The server is full: try again later.", false);
        end_session("the server is full", false);
        break;
    }
}

void NetworkPlay::update_view()
{
    // The current selection is handed back in, so that it can be kept across the update. Without a
    // room the view is made from the empty one.
    window_.update(room_view(room_ ? *room_ : no_room(), session_, window_.selected_slots()));
}
// ---- the program's one instance ----

namespace {

NetworkPlay *network;  // made at start-up, lives as long as the program

}  // namespace

void init_network_play(Widget toplevel, const NetworkSettings &settings)
{
    // A second call is ignored and its settings with it. Until the first, the functions below do
    // nothing or return false or null.
    if (!network)
        network = new NetworkPlay(toplevel, settings);
}

void add_network_entries(Widget game_pane)
{
    if (network)
        network->add_entries(game_pane);
}

void ConnectCallback(Widget, XtPointer, XtPointer)
{
    if (network)
        network->open_connect_dialog();
}

void RoomWindowCallback(Widget, XtPointer, XtPointer)
{
    if (network)
        network->open_room_window();
}

// True means the round has taken the press; false, with no instance or no round on the board,
// leaves it to local play.
bool network_press(int column, int row) { return network && network->press(column, row); }

// Null while there is no room. The room is destroyed when the session ends or an attempt fails or
// is cancelled, so the pointer must not be kept.
const room::Room *network_room() { return network ? network->room() : nullptr; }

bool round_status(std::string &line, bool &over, std::string &summary)
{
    return network && network->status(line, over, summary);
}

void set_list_refresh_for_test(int ms)
{
    // A timer already set keeps its old interval; the new value counts from the next
    // schedule_listing().
    if (network)
        network->set_list_refresh(ms);
}

void set_resolver_for_test(Resolver resolver)
{
    if (network)
        network->set_resolver(std::move(resolver));
}

}  // namespace client
