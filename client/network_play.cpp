// Network play: connection, room, network windows and the board (see network_play.h).
#include "client/network_play.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "client/connect_form.h"
#include "client/draw.h"
#include "client/main_loop.h"
#include "client/move_presenter.h"
#include "client/room_screen.h"
#include "client/room_window.h"
#include "client/settings_store.h"
#include "client/shell.h"
#include "client/status_line.h"
#include "client/view.h"
#include "play/status_text.h"

namespace client {

namespace {

// The ops of a move or a set-up without the turn picture: the server says who moves next.
play::Ops without_turn(const play::Ops &ops)
{
    play::Ops kept;
    for (const play::Op &op : ops)
        if (op.kind != play::Op::kTurn)
            kept.push_back(op);
    return kept;
}

play::Ops turn_picture(int seat)
{
    return play::Ops{play::Op{play::Op::kTurn, rules::Cell{}, rules::Cell{}, seat}};
}

bool is_seat(int seat) { return seat >= 1 && seat <= rules::kSeats; }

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

}  // namespace

class NetworkPlay {
public:
    NetworkPlay(Widget toplevel, const NetworkSettings &settings);

    void add_entries(Widget game_pane);
    void open_connect_dialog();
    void open_room_window();
    bool press(int column, int row);
    bool round_on_board() const { return table().owner() == play::Owner::kRound; }
    bool status(std::string &line, bool &over, std::string &summary) const;
    const room::Room *room() const { return room_.get(); }
    void set_resolver(Resolver resolver) { connection_.set_resolver(std::move(resolver)); }
    void set_list_refresh(int ms) { settings_.list_refresh_ms = ms; }

private:
    // One thing to do, in turn: an action for the room's notices, or the end of the connection.
    struct Step {
        Action action;
        bool lost = false;
        std::string why;
    };

    // ---- from the widgets ----
    void connect();
    void cancel_connect();
    void refresh();
    void invite();
    void say();
    void answer(int round, bool accept);
    void disconnect();
    // ---- from the connection ----
    void connected(const std::string &local_address);
    void line(const std::string &line);
    void failed(const std::string &why);
    void lost(const std::string &why);
    // ---- the room's answers ----
    void handle(const room::Output &output);
    void run_queue();
    void perform(const Step &step);
    void end_session(const std::string &why, bool lost);
    void update_view();
    // ---- the board ----
    void start_board(int players, int seat);
    void show_turn(int seat);
    void present(int seat, const rules::Path &path);
    void drop_path();
    void round_over();
    void resume_local_play();
    void check_board();
    void schedule_listing();

    Widget toplevel_;
    NetworkSettings settings_;
    XtLoop loop_;
    RoomWindow window_;
    Connection connection_;
    ConnectForm form_;  // what the Connect dialog shows next: the last used
    Session session_;
    std::unique_ptr<room::Room> room_;
    std::deque<Step> queue_;
    bool presenting_ = false;
    int last_mover_ = 0;
    // The round's story for the status line: its start, its moves and who sat where; kept
    // after the round while its board is still the game on the board.
    struct Record {
        bool kept = false;
        play::Game start;
        std::vector<play::Move> moves;
        play::Sitters sitters;
    };
    Record record_;
    Loop::Id listing_timer_ = 0;
};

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
    XtAddCallback(connect_item, XmNactivateCallback, ConnectCallback, nullptr);
    Widget room_item =
        XtCreateManagedWidget("Room Window", xmPushButtonWidgetClass, game_pane, nullptr, 0);
    XtAddCallback(room_item, XmNactivateCallback, RoomWindowCallback, nullptr);
}

// ---- connecting ----

void NetworkPlay::open_connect_dialog()
{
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
    if (!read_form(fields, request, error)) {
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

void NetworkPlay::cancel_connect()
{
    if (!session_.connected && connection_.state() != Connection::State::kClosed) {
        connection_.close();
        room_.reset();
    }
    window_.hide_connect();
}

void NetworkPlay::connected(const std::string &local_address)
{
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
    const bool was_logged_in = room_->logged_in();
    const room::Output output = room_->on_server_line(text);
    if (!was_logged_in && room_->logged_in()) {
        connection_.established();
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
    finish_presenting();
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
    queue_.clear();
    presenting_ = false;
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
    if (listing_timer_ || settings_.list_refresh_ms <= 0)
        return;
    listing_timer_ = loop_.after(settings_.list_refresh_ms, [this] {
        listing_timer_ = 0;
        if (!session_.connected || !room_)
            return;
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
    while (!presenting_ && !queue_.empty()) {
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
    const bool draws = a.kind == Action::kStartBoard || a.kind == Action::kTurn ||
                       a.kind == Action::kPresent || a.kind == Action::kRoundOver;
    if (draws)
        finish_presenting();  // our own move may still be travelling: the picture first
    switch (a.kind) {
    case Action::kMessage: window_.append_message(a.text); break;
    case Action::kAlert: window_.alert(a.text); break;
    case Action::kRefresh:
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
        connection_.close();
        window_.connect_message("The server is full: try again later.", false);
        end_session("the server is full", false);
        break;
    }
}

void NetworkPlay::update_view()
{
    window_.update(room_view(room_ ? *room_ : no_room(), session_, window_.selected_slots()));
}

// ---- the board ----

void NetworkPlay::start_board(int players, int seat)
{
    play::Game &game = table().round_game();
    play::Ops ops = without_turn(play::new_game(game, players).ops);
    ops.push_back(play::last_move_op({}));
    carry_out(drawing_a, ops);
    game.current_player_no = 0;  // nobody moves until the server names a seat
    game.local_player_no = seat;
    last_mover_ = 0;
    record_ = Record();
    record_.kept = true;
    record_.start = game;
    for (int s = 1; s <= rules::kSeats; ++s)
        if (room_ && !room_->member(s).empty())
            record_.sitters[s] = {s == seat ? play::Sitter::kYou : play::Sitter::kUser,
                                  play::Level::medium, room_->member(s)};
    XRaiseWindow(XtDisplay(toplevel_), XtWindow(toplevel_));
    // A search of the local game left behind ends here: its move would be made on the
    // round's board and never sent. No seat of a round is the computer's, so none starts.
    act(table().begin_round());
}

void NetworkPlay::show_turn(int seat)
{
    if (!round_on_board() || !room_)
        return;
    if (seat != room_->seat())
        drop_path();
    play::Game &game = table().round_game();
    game.current_player_no = seat;
    game.local_player_no = room_->seat();
    if (is_seat(seat))
        carry_out(drawing_a, turn_picture(seat));
    act(table().round_changed());  // a hint searched for another position is dropped
}

// Another seat's move, checked and applied by the room: shown on its path as the seat would
// enter it, then made; the actions after it wait until it is drawn.
void NetworkPlay::present(int seat, const rules::Path &path)
{
    if (!round_on_board())
        return;
    drop_path();
    play::Game &game = table().round_game();
    game.current_player_no = seat;
    Presentation shown;
    shown.marks = play::show_path(game, path).ops;
    shown.hold_ms = app_resources.path_pause;
    shown.move = without_turn(play::make_move(game, path).ops);
    shown.move.push_back(play::last_move_op(path));
    record_.moves.push_back({seat, path});
    game.current_player_no = 0;  // until the server's next turn notice
    game.local_player_no = room_ ? room_->seat() : 0;
    last_mover_ = seat;
    presenting_ = true;
    shown.done = [this] {
        presenting_ = false;
        check_board();
        refresh_status();
        run_queue();
    };
    ::client::present(std::move(shown));
}

// The marks of a path being entered go; only our own turn can have one.
void NetworkPlay::drop_path()
{
    play::Game &game = table().round_game();
    if (!game.path.empty() && game.current_player_no == game.local_player_no)
        carry_out(drawing_a, play::press(game, -1, -1).ops);
}

void NetworkPlay::round_over()
{
    drop_path();
    play::Game &game = table().round_game();
    game.current_player_no = 0;  // the board stays as the round left it; presses do nothing
    game.local_player_no = 0;
    act(table().end_round());
}

// The board as the round left it becomes a local game: every seat still in it plays on at
// this screen, the one whose turn it was first.
void NetworkPlay::resume_local_play()
{
    play::Game &game = table().round_game();
    const int count = game.total_no_of_player;
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        game.win[seat] = room_ && room_->finished(seat) ? 1 : 0;
    int seat = room_ ? room_->turn() : 0;
    if (!is_seat(seat) || game.win[seat])
        seat = rules::next_player_no(count, last_mover_, game.win);
    game.current_player_no = seat;
    game.local_player_no = seat;
    if (is_seat(seat))
        carry_out(drawing_a, turn_picture(seat));
    act(table().end_round());  // a seat the computer plays here takes its turn
}

// The board and the room's board are the same after every move; should they ever differ, the
// room's is the one every player has.
void NetworkPlay::check_board()
{
    if (!room_ || !round_on_board())
        return;
    play::Game &game = table().round_game();
    play::Ops ops;
    const int *board = room_->board();
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (game.board[rules::cell_index(x, y)] != board[rules::cell_index(x, y)]) {
                const play::Ops cell = play::set_cell(game, rules::Cell{x, y},
                                                        board[rules::cell_index(x, y)]);
                ops.insert(ops.end(), cell.begin(), cell.end());
            }
    if (ops.empty())
        return;
    carry_out(drawing_a, ops);
    window_.append_message("The board was out of step with the round and is drawn again.");
}

// A press while a round owns the board: the local move entry as ever, but a finished path is
// the room's to check and send before it is drawn. Local play has finished every
// presentation first, so the queue has gone on as far as it can.
bool NetworkPlay::press(int column, int row)
{
    if (!round_on_board())
        return false;
    act(table().drop_hint());  // any press on the board does, as in local play
    if (presenting_ || !room_)
        return true;
    play::Game &game = table().round_game();
    const play::Game before = game;
    const play::Outcome outcome = play::press(game, column, row);
    Presentation shown;
    if (outcome.result != play::Result::kMoved) {
        shown.move = outcome.ops;
        ::client::present(std::move(shown));
        return true;
    }
    const room::Output output = room_->move(outcome.moved);
    if (output.sends.empty()) {
        game = before;  // refused: nothing was drawn, the path stays as it was
        handle(output);
        return true;
    }
    shown.move = without_turn(outcome.ops);
    shown.move.push_back(play::last_move_op(outcome.moved));
    record_.moves.push_back({outcome.mover, outcome.moved});
    shown.done = refresh_status;
    ::client::present(std::move(shown));
    game.current_player_no = 0;  // until the server's next turn notice
    game.local_player_no = room_->seat();
    last_mover_ = outcome.mover;
    act(table().round_changed());  // a hint for the position before our move is dropped
    handle(output);
    return true;
}

// The round's story as the status line tells it. While the round plays, the seat to move is
// the room's (the board's own turn waits for the server's notice); once it is over, and while
// its board stays the game on the board, the finishing order.
bool NetworkPlay::status(std::string &line, bool &over, std::string &summary) const
{
    if (!record_.kept)
        return false;
    const play::Game &game = table().round_game();
    const play::Report report = play::report_moves(record_.start, record_.moves);
    play::Game shown = game;
    if (round_on_board()) {
        shown.current_player_no = room_ ? room_->turn() : 0;
        if (shown.current_player_no == 0 && report.finished.empty())
            shown.current_player_no = -1;  // before the first turn: nothing to tell yet
    } else {
        // Back at this screen: the record tells the board only while nothing changed it.
        int board[rules::kCells];
        std::copy(record_.start.board, record_.start.board + rules::kCells, board);
        for (const play::Move &m : record_.moves)
            rules::apply_path(board, m.seat, m.path);
        if (!std::equal(board, board + rules::kCells, game.board) ||
            table().history().moves_made().size() > 0 || game.current_player_no != 0)
            return false;
    }
    over = shown.current_player_no == 0;
    if (shown.current_player_no < 0) {
        line = "The round is about to start.";
        return true;
    }
    line = play::status_line(shown, report, record_.sitters, play::Activity::kNone);
    summary = over ? play::summary_text(report, record_.sitters) : "";
    return true;
}

// ---- the program's one instance ----

namespace {

NetworkPlay *network;  // made at start-up, lives as long as the program

}  // namespace

void init_network_play(Widget toplevel, const NetworkSettings &settings)
{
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

bool network_press(int column, int row) { return network && network->press(column, row); }

const room::Room *network_room() { return network ? network->room() : nullptr; }

bool round_status(std::string &line, bool &over, std::string &summary)
{
    return network && network->status(line, over, summary);
}

void set_list_refresh_for_test(int ms)
{
    if (network)
        network->set_list_refresh(ms);
}

void set_resolver_for_test(Resolver resolver)
{
    if (network)
        network->set_resolver(std::move(resolver));
}

}  // namespace client
