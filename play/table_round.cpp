// The table's round on a server: the room's lines and requests, and the board while a round
// owns it (see table.h). handle() passes on what the room sends and says, and acts on the
// notices that change the board; start reading there. The protocol's extension (a seat got
// back, a round watched) is in table_rejoin.cpp.
#include "play/table.h"

#include <array>
#include <string>
#include <utility>

namespace play {

namespace {

using room::Kind;

bool is_seat(int seat) { return seat >= 1 && seat <= rules::kSeats; }

// The ops of a move or a set-up without the turn picture: the server says who moves next.
Ops without_turn(const Ops &ops)
{
    Ops kept;
    for (const Op &op : ops)
        if (op.kind != Op::kTurn)
            kept.push_back(op);
    return kept;
}

Ops turn_picture(int seat) { return Ops{Op{Op::kTurn, Cell{}, Cell{}, seat}}; }

// Notices after which the user list is out of date: somebody's state changed.
bool changes_the_room(Kind kind)
{
    switch (kind) {
    case Kind::kWelcome:
    case Kind::kInvited:
    case Kind::kInvitation:
    case Kind::kDeclinedByUs:
    case Kind::kRoundOff:
    case Kind::kOwnRoundOff:
    case Kind::kRoundStarted:
    case Kind::kOutOfRound:
    case Kind::kGameOver:
    case Kind::kLeft:
    case Kind::kEndSent:
    case Kind::kMemberLeft:
    case Kind::kRoundEnded:
    case Kind::kEndedByMember:
    case Kind::kRejoined:
    case Kind::kRejoinFailed:
    case Kind::kTurnTimeOut: return true;
    default: return false;
    }
}

// Notices after which our part in the round on the board is over: we are out of it, or no
// longer watch it.
bool ends_our_round(Kind kind, const room::Room &room)
{
    return kind == Kind::kOutOfRound || kind == Kind::kGameOver || kind == Kind::kLeft ||
           kind == Kind::kEndSent || kind == Kind::kEndedByMember || kind == Kind::kWatchEnded ||
           (kind == Kind::kTurnTimeOut && room.phase() != room::Phase::kPlaying);
}

Shown shown(Shown::Kind kind)
{
    Shown s;
    s.kind = kind;
    return s;
}

}  // namespace

// ---- the room ----

Effects Table::connected(const std::string &name, const std::string &local_address)
{
    room_ = std::make_unique<room::Room>(name, local_address);
    if (settings_.round_quiet_ms > 0)
        room_->set_quiet_ms(settings_.round_quiet_ms);
    room_->use_extension();  // where the server offers it; a classic server sees no change
    Effects out;
    out.sends.push_back(room_->login_line());
    return out;
}

Effects Table::server_line(const std::string &line)
{
    return room_ ? handle(room_->on_server_line(line)) : Effects();
}

Effects Table::who() { return room_ ? handle(room_->who()) : Effects(); }
Effects Table::invite(const std::vector<int> &slots)
{
    return room_ ? handle(room_->invite(slots)) : Effects();
}
Effects Table::accept(int round) { return room_ ? handle(room_->accept(round)) : Effects(); }
Effects Table::decline(int round) { return room_ ? handle(room_->decline(round)) : Effects(); }
Effects Table::say(const std::string &text) { return room_ ? handle(room_->say(text)) : Effects(); }
Effects Table::leave_round() { return room_ ? handle(room_->leave()) : Effects(); }
Effects Table::end_round() { return room_ ? handle(room_->end()) : Effects(); }

// What the room sends goes first; then each notice, for the player, with what it does to the
// board; then, when somebody's state changed, a fresh user list (and rounds list) is asked
// for.
Effects Table::handle(const room::Output &output)
{
    Effects out;
    out.sends = output.sends;
    if (output.connect) {
        out.connect = true;
        retry_ms_ = 0;  // a try is under way
        out.status = true;
    }
    bool refresh = false;
    for (const room::Notice &n : output.notices) {
        Shown told = shown(Shown::kNotice);
        told.notice = n;
        out.shown.push_back(std::move(told));
        act_on(n, out);
        refresh = refresh || changes_the_room(n.kind);
    }
    if (refresh && room_->logged_in() && room_->slot() != 0 && !room_->rejoining()) {
        for (const std::string &request : room_->who().sends)
            out.sends.push_back(request);
        if (room_->extension())
            for (const std::string &request : room_->list_rounds().sends)
                out.sends.push_back(request);
    }
    return out;
}

void Table::act_on(const room::Notice &n, Effects &out)
{
    if (n.kind == Kind::kWelcome && n.slot == 0)
        out.close = true;  // a full server gives no slot
    else if (n.kind == Kind::kRoundStarted)
        start_board(n.players, n.seat, out);
    else if (n.kind == Kind::kTurn)
        show_turn(n.seat, out);
    else if (n.kind == Kind::kMoveApplied)
        show_move(n.seat, n.path, out);
    else if (owner_ == Owner::kRound &&
             (n.kind == Kind::kMemberLeft ||
              (n.kind == Kind::kTurnTimeOut && n.seat != room_->seat())))
        story_.left(n.seat);  // out of the round: named after the finishers
    act_on_extension(n, out);
    if (ends_our_round(n.kind, *room_) && owner_ == Owner::kRound) {
        round_done_ = n.kind == Kind::kGameOver;
        round_over(out);
    }
}

Effects Table::disconnected(const std::string &why, Ending how)
{
    Effects out;
    const bool on_board = owner_ == Owner::kRound && !watching_;
    if (on_board)
        play_on_here(out);
    else if (owner_ == Owner::kRound)
        round_over(out);  // a round we watched: the board stays as it was
    room_.reset();
    if (how != Ending::kFailed) {
        Shown ended = shown(Shown::kEnded);
        ended.why = why;
        ended.lost = how == Ending::kLost;
        ended.on_board = on_board;
        out.shown.push_back(std::move(ended));
    }
    return out;
}

// ---- the board of a round ----

// The board laid out for the round; nobody moves until the server names a seat. A search of
// the game here ends: its move would be made on the round's board and never sent, and no seat
// of a round is the computer's, so none starts.
void Table::start_board(int players, int seat, Effects &out)
{
    Ops ops = without_turn(play::new_game(game_, players).ops);
    ops.push_back(last_move_op({}));
    out.draw(std::move(ops));
    game_.current_player_no = 0;
    game_.local_player_no = seat;
    owner_ = Owner::kRound;
    watching_ = false;
    round_done_ = false;
    back_in_ = 0;
    countdowns_.clear();
    last_mover_ = 0;
    std::array<std::string, rules::kSeats + 1> names;
    for (int s = 1; s <= rules::kSeats; ++s)
        names[s] = room_ ? room_->member(s) : "";
    story_.begin(game_, seat, names);
    out.shown.push_back(shown(Shown::kRaise));
    hand_on(out);
}

void Table::show_turn(int seat, Effects &out)
{
    if (owner_ != Owner::kRound || !room_)
        return;
    if (seat != room_->seat())
        drop_path(out);
    game_.current_player_no = seat;
    game_.local_player_no = room_->seat();
    if (is_seat(seat))
        out.draw(turn_picture(seat));
    hand_on(out);  // a hint searched for another position is dropped
}

// Another seat's move, checked and applied by the room: shown on its path as the seat would
// enter it, then made.
void Table::show_move(int seat, const Path &path, Effects &out)
{
    if (owner_ != Owner::kRound || !room_)
        return;
    drop_path(out);
    game_.current_player_no = seat;
    Shown moved = shown(Shown::kMove);
    moved.marks = show_path(game_, path).ops;
    moved.hold_ms = settings_.path_pause_ms;
    moved.move = without_turn(make_move(game_, path).ops);
    moved.move.push_back(last_move_op(path));
    out.shown.push_back(std::move(moved));
    story_.moved(seat, path);
    game_.current_player_no = 0;  // until the server's next turn notice
    game_.local_player_no = room_->seat();
    last_mover_ = seat;
    back_in_ = 0;
    check_board(out);
}

// The marks of a path being entered go; only our own turn can have one.
void Table::drop_path(Effects &out)
{
    if (!game_.path.empty() && game_.current_player_no == game_.local_player_no)
        out.draw(play::press(game_, -1, -1).ops);
}

// Our part in the round is over: the board stays as the round left it, presses do nothing.
void Table::round_over(Effects &out)
{
    drop_path(out);
    owner_ = Owner::kScreen;
    watching_ = false;
    back_in_ = 0;
    countdowns_.clear();
    game_.current_player_no = 0;
    game_.local_player_no = 0;
    sync_history();
    hand_on(out);
}

// The board as the round left it becomes the game here: every seat still in it plays on at
// this screen, the one whose turn it was first; a seat that has made its move in that turn
// (the server's next turn notice was lost with the connection) hands on to the next.
void Table::play_on_here(Effects &out)
{
    owner_ = Owner::kScreen;
    watching_ = false;
    back_in_ = 0;
    countdowns_.clear();
    const int count = game_.total_no_of_player;
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        game_.win[seat] = room_ && room_->finished(seat) ? 1 : 0;
    int seat = room_ ? room_->turn() : 0;
    if (!is_seat(seat) || game_.win[seat] || seat == last_mover_)
        seat = rules::next_player_no(count, last_mover_, game_.win);
    game_.current_player_no = seat;
    game_.local_player_no = seat;
    if (is_seat(seat))
        out.draw(turn_picture(seat));
    sync_history();
    hand_on(out);  // a seat the computer plays here takes its turn
}

// The board and the room's board are the same after every move; should they ever differ, the
// room's is the one every player has.
void Table::check_board(Effects &out)
{
    if (!room_ || owner_ != Owner::kRound)
        return;
    Ops ops;
    const int *board = room_->board();
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y) {
            const int at = rules::cell_index(x, y);
            if (game_.board[at] != board[at]) {
                const Ops cell = set_cell(game_, Cell{x, y}, board[at]);
                ops.insert(ops.end(), cell.begin(), cell.end());
            }
        }
    if (ops.empty())
        return;
    out.draw(std::move(ops));
    out.shown.push_back(shown(Shown::kOutOfStep));
}

// A press while a round owns the board: the move entry as ever, but a finished path is the
// room's to check and send before it is shown.
void Table::round_press(int column, int row, Effects &out)
{
    drop_hint(out);
    if (!room_ || room_->rejoining() || watching_)
        return;  // nothing moves until the round is back, nor ever on a round we watch
    const Game before = game_;
    Outcome outcome = play::press(game_, column, row);
    if (outcome.result != Result::kMoved) {
        out.draw(std::move(outcome.ops));
        return;
    }
    const room::Output sent = room_->move(outcome.moved);
    if (sent.sends.empty()) {
        game_ = before;  // refused: nothing is shown, the path stays as it was
        out.add(handle(sent));
        return;
    }
    Shown moved = shown(Shown::kMove);
    moved.move = without_turn(outcome.ops);
    moved.move.push_back(last_move_op(outcome.moved));
    out.shown.push_back(std::move(moved));
    story_.moved(outcome.mover, outcome.moved);
    game_.current_player_no = 0;  // until the server's next turn notice
    game_.local_player_no = room_->seat();
    last_mover_ = outcome.mover;
    back_in_ = 0;
    countdowns_.calm();
    hand_on(out);  // a hint for the position before our move is dropped
    out.add(handle(sent));
}

// ---- the room's clock and the round's story ----

// The room's clock, and the status line's countdowns on it.
Effects Table::tick(long long now_ms)
{
    Effects out = room_ ? handle(room_->tick(now_ms)) : Effects();
    countdowns_.tick(now_ms);
    out.status = out.status || countdowns_.counting();
    return out;
}

long long Table::next_tick() const
{
    long long next = room_ ? room_->next_tick() : room::QuietWatch::kNever;
    const long long count = countdowns_.next_tick();
    if (count != Countdowns::kNever && (next == room::QuietWatch::kNever || count < next))
        next = count;
    return next;
}

// The round's story as the status line tells it (round_story.h): the room has the round's
// turn, the board may have gone on at this screen since.
bool Table::round_status(std::string &line, bool &over, std::string &summary) const
{
    if (rejoining() && owner_ == Owner::kRound) {
        line = rejoin_status();
        over = false;
        summary.clear();
        return true;
    }
    RoundStory::Now now;
    now.on_board = owner_ == Owner::kRound;
    now.turn = room_ ? room_->turn() : 0;
    now.board = &game_;
    now.moves_since = !history_.moves_made().empty();
    now.done = round_done_;
    if (!story_.status(now, line, over, summary))
        return false;
    add_extension_status(line);
    return true;
}

}  // namespace play
