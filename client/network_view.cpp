// The network view: connection, network windows and the table's round (see network_view.h).
#include "client/network_view.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/main_loop.h"
#include "client/move_presenter.h"
#include "client/room_screen.h"
#include "client/room_window.h"
#include "client/settings_store.h"
#include "client/view.h"
#include "net/connect_form.h"

namespace client {

namespace {

// A reason as the end of a sentence.
std::string sentence(const std::string &text)
{
    return !text.empty() && (text.back() == '?' || text.back() == '.') ? text : text + ".";
}

const char *login_name()
{
    if (const passwd *entry = getpwuid(getuid()))
        return entry->pw_name;
    return std::getenv("USER");
}

// A room with nobody in it: what the room window shows while not connected.
const room::Room &no_room()
{
    static const room::Room empty("", "");
    return empty;
}

// The view's steady clock, for the room's (it has none of its own).
long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Something to show in its turn, after whatever is being shown before it.
void in_turn(std::function<void()> call)
{
    Presentation p;
    p.done = std::move(call);
    present(std::move(p));
}

}  // namespace

class NetworkView {
public:
    NetworkView(Widget toplevel, const NetworkSettings &settings);

    void add_entries(Widget game_pane);
    void open_connect_dialog();
    void open_room_window();
    void send(const std::vector<std::string> &lines);
    std::function<void()> display(const play::Shown &shown);
    void close_for_full_server();
    void reconnect();
    void give_up();
    void closing();
    void set_resolver(net::Resolver resolver) { connection_.set_resolver(std::move(resolver)); }
    void set_list_refresh(int ms) { settings_.list_refresh_ms = ms; }

private:
    // ---- from the widgets ----
    void connect();
    void cancel_connect();
    void invite();
    void say();
    void disconnect();
    void watch();
    void refresh();
    // ---- from the connection ----
    void connected(const std::string &local_address);
    void batch();
    void failed(const std::string &why);
    void lost(const std::string &why);
    // ---- the table's answers ----
    void run(play::Effects effects);
    std::function<void()> notice_shown(const room::Notice &notice);
    void end_session(const std::string &why, play::Table::Ending how);
    void ended(const std::string &why);
    void redraw_later();
    void update_view();
    void tick();
    void schedule_listing();
    void stop_timers();

    Widget toplevel_;
    NetworkSettings settings_;
    XtLoop loop_;
    RoomWindow window_;
    net::Connection connection_;
    net::ConnectForm form_;  // what the Connect dialog shows next: the last used
    Session session_;
    bool changed_ = false;  // the room window is to be drawn again
    net::Loop::Id redraw_ = 0, tick_ = 0, listing_ = 0;
    static constexpr int kRedrawMs = 40;
};

NetworkView::NetworkView(Widget toplevel, const NetworkSettings &settings)
    : toplevel_(toplevel), settings_(settings), loop_(XtWidgetToApplicationContext(toplevel)),
      window_(toplevel,
              RoomWindowHandlers{
                  [this] { connect(); },
                  [this] { cancel_connect(); },
                  [this] { refresh(); },
                  [this] { invite(); },
                  [this] { run(table().leave_round()); },
                  [this] { run(table().end_round()); },
                  [this] { disconnect(); },
                  [this] { say(); },
                  [this] { update_view(); },
                  [this](int round, bool accept) {
                      run(accept ? table().accept(round) : table().decline(round));
                  },
                  [this] { watch(); },
                  [this] { run(table().stop_watching()); },
              }),
      connection_(loop_,
                  net::Connection::Events{
                      [this](const std::string &local) { connected(local); },
                      [](const std::string &text) { act(table().server_line(text)); },
                      [this] { batch(); },
                      [this](const std::string &why) { failed(why); },
                      [this](const std::string &why) { lost(why); },
                  },
                  settings.timeouts),
      form_(net::initial_form(settings.server, settings.user_name, login_name()))
{
}

void NetworkView::add_entries(Widget game_pane)
{
    // A widget name holds no dots: resource files and XtNameToWidget read them as separators.
    Widget connect_item =
        XtCreateManagedWidget("Connect", xmPushButtonWidgetClass, game_pane, nullptr, 0);
    XmString label = XmStringCreateLocalized(const_cast<char *>("Connect..."));
    XtVaSetValues(connect_item, XmNlabelString, label, nullptr);
    XmStringFree(label);
    XtAddCallback(connect_item, XmNactivateCallback, ConnectCallback, nullptr);
    Widget room_item =
        XtCreateManagedWidget("Room Window", xmPushButtonWidgetClass, game_pane, nullptr, 0);
    XtAddCallback(room_item, XmNactivateCallback, RoomWindowCallback, nullptr);
}

// ---- connecting ----

void NetworkView::open_connect_dialog()
{
    if (session_.connected) {
        open_room_window();  // one server at a time
        return;
    }
    window_.show_connect(form_);
    if (connection_.state() != net::Connection::State::kClosed)
        window_.connect_message("Connecting to " + session_.host + " port " +
                                    std::to_string(session_.port) + "...",
                                true);
}

void NetworkView::open_room_window()
{
    update_view();
    window_.show_room();
}

void NetworkView::connect()
{
    const net::ConnectForm fields = window_.connect_fields();
    net::ConnectRequest request;
    std::string error;
    if (!net::read_form(fields, request, error)) {
        window_.connect_message(sentence(error), false);
        return;
    }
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

void NetworkView::cancel_connect()
{
    if (!session_.connected && connection_.state() != net::Connection::State::kClosed) {
        connection_.close();
        run(table().disconnected("", play::Table::Ending::kFailed));
    }
    window_.hide_connect();
}

void NetworkView::connected(const std::string &local_address)
{
    if (table().rejoining()) {
        run(table().reconnected());  // the seat's way back: the room logs in again
        return;
    }
    run(table().connected(session_.name, local_address));
    window_.connect_message("Connected to " + session_.host + "; logging in...", true);
}

void NetworkView::failed(const std::string &why)
{
    if (table().rejoining()) {
        run(table().connect_failed(now_ms()));  // the next try, in its time
        return;
    }
    session_.ended = why;
    run(table().disconnected(why, play::Table::Ending::kFailed));
    window_.connect_message("Could not connect: " + sentence(why), false);
}

// The end of one wake-up's lines: the room's clock, what was dropped is told, and the room
// window drawn again.
void NetworkView::batch()
{
    tick();
    const int dropped = connection_.take_dropped();
    if (dropped > 0)
        in_turn([this, dropped] {
            window_.append_message(std::to_string(dropped) +
                                   " over-long line(s) from the server dropped.");
        });
    redraw_later();
}

// The connection went. When the room has a seat the server keeps (or a round we watch), it
// tries new connections on the room's clock (reconnect()) and the session goes on meanwhile;
// otherwise the session is over.
void NetworkView::lost(const std::string &why)
{
    play::Effects effects = table().connection_lost(why, now_ms());
    if (!table().room())
        ended(why);
    run(std::move(effects));
}

// The room asks for a new connection to the same server; its events come as for the first.
void NetworkView::reconnect()
{
    connection_.set_timeouts(settings_.timeouts);
    connection_.open(session_.host, session_.port);
}

// The server could not be reached while it kept the seat: the session ends as a lost
// connection ends.
void NetworkView::give_up()
{
    connection_.close();
    end_session("the server could not be reached in time", play::Table::Ending::kLost);
}

// Also while a connection is being got back: the player stops it.
void NetworkView::disconnect()
{
    closing();
    connection_.close();
    end_session("you disconnected", play::Table::Ending::kClosed);
}

// Before the connection is closed on purpose: a seat the server would keep is left first.
void NetworkView::closing()
{
    if (connection_.state() == net::Connection::State::kUp)
        send(table().closing().sends);
}

void NetworkView::close_for_full_server()
{
    connection_.close();
    window_.connect_message("The server is full: try again later.", false);
    end_session("the server is full", play::Table::Ending::kClosed);
}

void NetworkView::end_session(const std::string &why, play::Table::Ending how)
{
    ended(why);
    run(table().disconnected(why, how));
}

void NetworkView::ended(const std::string &why)
{
    session_.connected = false;
    session_.ended = why;
    stop_timers();
}

// The room's clock: after every batch of lines and intents, and when it asks to be called.
void NetworkView::tick()
{
    if (!table().room())
        return;
    act(table().tick(now_ms()));
    if (tick_ != 0)
        loop_.cancel(tick_);
    tick_ = 0;
    const long long next = table().next_tick();
    if (next == room::QuietWatch::kNever || !table().room())
        return;
    tick_ = loop_.after(static_cast<int>(std::min<long long>(std::max(0LL, next - now_ms()), 3600000)),
                        [this] {
                            tick_ = 0;
                            tick();
                            redraw_later();
                        });
}

// The list of users asked for again now and then while the room window shows, so that users
// who logged in or out appear and go without Refresh: the server tells nobody of them. Never
// while replies are still due, so that listings do not pile up behind a slow server.
void NetworkView::schedule_listing()
{
    if (listing_ != 0 || settings_.list_refresh_ms <= 0)
        return;
    listing_ = loop_.after(settings_.list_refresh_ms, [this] {
        listing_ = 0;
        const room::Room *room = table().room();
        if (!session_.connected || !room)
            return;
        if (window_.room_shown() && !room->replies_due() && !table().rejoining())
            refresh();
        schedule_listing();
    });
}

void NetworkView::stop_timers()
{
    for (net::Loop::Id *timer : {&tick_, &listing_}) {
        if (*timer != 0)
            loop_.cancel(*timer);
        *timer = 0;
    }
}

// ---- the room window's requests ----

// The user list, and the rounds list where the server keeps one.
void NetworkView::refresh()
{
    run(table().who());
    if (table().room() && table().room()->extension())
        run(table().list_rounds());
}

void NetworkView::watch()
{
    const int round = window_.selected_round();
    if (round != 0)
        run(table().watch(round));
}

void NetworkView::invite()
{
    play::Effects effects = table().invite(window_.selected_slots());
    if (!effects.sends.empty())
        window_.clear_selection();
    run(std::move(effects));
}

void NetworkView::say()
{
    const std::string text = window_.chat_text();
    if (!table().room() || text.empty())
        return;
    play::Effects effects = table().say(text);
    if (!effects.sends.empty())
        window_.clear_chat();  // a refused line stays, to be mended
    run(std::move(effects));
}

// ---- the table's answers ----

void NetworkView::run(play::Effects effects)
{
    act(std::move(effects));
    tick();
    redraw_later();
}

void NetworkView::send(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        connection_.send(line);
}

// The words are made now, from the room as it is after the line that brought the notice;
// they are shown in their turn. The server's welcome ends the login at once.
std::function<void()> NetworkView::notice_shown(const room::Notice &n)
{
    const room::Room *room = table().room();
    if (!room)
        return nullptr;
    if (n.kind == room::Kind::kLoggedInAgain)
        connection_.established();  // a new connection on the way back to the seat
    if (n.kind == room::Kind::kWelcome) {
        connection_.established();
        if (n.slot != 0) {
            session_.connected = true;
            // The server and the name that worked are offered first at the next start.
            remember("*server", session_.host + ":" + std::to_string(session_.port));
            remember("*userName", session_.name);
            schedule_listing();
            window_.hide_connect();
            window_.show_room();
        }
    }
    changed_ = true;
    const int own_slot = room->slot();
    return [this, actions = actions_for(n, *room, session_), own_slot] {
        for (const Action &a : actions) {
            switch (a.kind) {
            case Action::kMessage: window_.append_message(a.text); break;
            case Action::kAlert: window_.alert(a.text); break;
            case Action::kInvitation: window_.open_invitation(a.invitation, own_slot); break;
            case Action::kInvitationOff: window_.close_invitation(a.round); break;
            }
        }
    };
}

std::function<void()> NetworkView::display(const play::Shown &shown)
{
    switch (shown.kind) {
    case play::Shown::kNotice: return notice_shown(shown.notice);
    case play::Shown::kRaise:
        return [this] {
            if (XtIsRealized(toplevel_))
                XRaiseWindow(XtDisplay(toplevel_), XtWindow(toplevel_));
        };
    case play::Shown::kOutOfStep:
        return [this] {
            window_.append_message("The board was out of step with the round and is drawn again.");
        };
    case play::Shown::kEnded:
        changed_ = true;
        return [this, why = shown.why, lost = shown.lost, on_board = shown.on_board] {
            window_.close_invitations();
            window_.append_message((lost ? "Lost the connection: " : "Disconnected: ") + why +
                                   (on_board ? "; the game goes on at this screen." : "."));
            if (lost)
                window_.alert("Lost the connection to the server: " + why + "." +
                              (on_board ? "\n\nThe board stays as it was; the game goes on at "
                                          "this screen."
                                        : ""));
        };
    case play::Shown::kDraw:
    case play::Shown::kMove: break;
    }
    return nullptr;
}

// The room window is drawn again once, in its turn, for everything that changed before; a
// server that writes without end gets it drawn a few times a second, not for every read.
void NetworkView::redraw_later()
{
    if (!changed_ || redraw_ != 0)
        return;
    redraw_ = loop_.after(kRedrawMs, [this] {
        redraw_ = 0;
        changed_ = false;
        in_turn([this] {
            window_.show_messages();
            update_view();
        });
    });
}

void NetworkView::update_view()
{
    const room::Room *room = table().room();
    window_.update(room_view(room ? *room : no_room(), session_, window_.selected_slots(),
                             window_.selected_round()));
}

// ---- the program's one instance ----

namespace {

NetworkView *network;  // made at start-up, lives as long as the program

}  // namespace

void init_network_view(Widget toplevel, const NetworkSettings &settings)
{
    if (!network)
        network = new NetworkView(toplevel, settings);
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

void send_to_server(const std::vector<std::string> &lines)
{
    if (network)
        network->send(lines);
}

std::function<void()> network_display(const play::Shown &shown)
{
    return network ? network->display(shown) : nullptr;
}

void close_for_full_server()
{
    if (network)
        network->close_for_full_server();
}

void reconnect_to_server()
{
    if (network)
        network->reconnect();
}

void give_up_connection()
{
    if (network)
        network->give_up();
}

void close_network()
{
    if (network)
        network->closing();
}

void set_resolver_for_test(net::Resolver resolver)
{
    if (network)
        network->set_resolver(std::move(resolver));
}

void set_list_refresh_for_test(int ms)
{
    if (network)
        network->set_list_refresh(ms);
}

}  // namespace client
