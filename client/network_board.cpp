// Network play: the round on the board (see network_play.h and network_controller.h).
#include "client/network_controller.h"

#include <algorithm>

#include "client/draw.h"
#include "client/move_presenter.h"
#include "client/shell.h"
#include "client/status_line.h"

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

}  // namespace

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
    std::array<std::string, rules::kSeats + 1> names;
    for (int s = 1; s <= rules::kSeats; ++s)
        names[s] = room_ ? room_->member(s) : "";
    story_.begin(game, seat, names);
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
    story_.moved(seat, path);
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
    story_.moved(outcome.mover, outcome.moved);
    shown.done = refresh_status;
    ::client::present(std::move(shown));
    game.current_player_no = 0;  // until the server's next turn notice
    game.local_player_no = room_->seat();
    last_mover_ = outcome.mover;
    act(table().round_changed());  // a hint for the position before our move is dropped
    handle(output);
    return true;
}

bool NetworkPlay::status(std::string &line, bool &over, std::string &summary) const
{
    play::RoundStory::Now now;
    now.on_board = round_on_board();
    now.turn = room_ ? room_->turn() : 0;
    now.board = &table().round_game();
    now.moves_since = !table().history().moves_made().empty();
    return story_.status(now, line, over, summary);
}

}  // namespace client
