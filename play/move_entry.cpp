// The move entry state machine, New Game and whole moves (see move_entry.h).
//
// Every change of the game and every drawing operation happen in the order the desktop game
// has always drawn them: the marks of a path are erased cell by cell before anything else,
// and an erased cell is drawn again from the code it holds at that moment. press() is the
// state machine: the turn guard, then the code of the pressed cell decides between selecting,
// cancelling and the empty-hole cases.
#include "play/move_entry.h"

#include "rules/legal_moves.h"

namespace play {

using namespace rules;

namespace {

Op op(Op::Kind kind, const Cell &cell, int value = 0) { return Op{kind, cell, Cell{}, value}; }

int code_at(const Game &game, const Cell &cell) { return game.board[cell_index(cell.x, cell.y)]; }

bool is_seat(int value) { return value >= 1 && value <= kSeats; }

// ---- the marks ----

bool on_path(const Game &game, const Cell &cell)
{
    for (const Cell &c : game.path)
        if (c == cell)
            return true;
    return false;
}

// The holes marked as where the selected piece can go: the ends of its legal moves that are
// not on the path.
template <typename Visit> void each_marked(const Game &game, Visit visit)
{
    for (const Path &move : game.destinations)
        if (!on_path(game, move.back()))
            visit(move);
}

// Every path cell's square comes back with the piece standing on it, then every marked hole's;
// the path is kept.
void erase_marks(const Game &game, Ops &ops)
{
    for (const Cell &cell : game.path)
        if (in_grid(cell.x, cell.y))
            ops.push_back(op(Op::kErase, cell, code_at(game, cell)));
    each_marked(game, [&](const Path &move) {
        ops.push_back(op(Op::kErase, move.back(), code_at(game, move.back())));
    });
}

// After the path changed (its old marks erased): the marks of where its piece can go, when
// they are wanted, found afresh for a piece selected anew.
void mark_destinations(Game &game, Ops &ops)
{
    if (!game.show_destinations || game.path.empty()) {
        game.destinations.clear();
        return;
    }
    const Cell &piece = game.path.front();
    if (game.destinations.empty() || game.destinations.front().front() != piece)
        game.destinations = legal_moves_of_piece(game.board, piece);
    each_marked(game, [&](const Path &move) { ops.push_back(op(Op::kMark, move.back())); });
}

// The legal move to a marked hole, or none.
const Path *marked_move_to(const Game &game, const Cell &cell)
{
    const Path *found = nullptr;
    each_marked(game, [&](const Path &move) {
        if (move.back() == cell)
            found = &move;
    });
    return found;
}

void draw_numbers(const Game &game, size_t count, Ops &ops)
{
    for (size_t i = 0; i < count && i < game.path.size(); ++i)
        ops.push_back(op(Op::kNumber, game.path[i], static_cast<int>(i) + 1));
}

void cancel(Game &game, Outcome &out)
{
    erase_marks(game, out.ops);
    game.path.clear();
    game.destinations.clear();
    out.result = Result::kCancelled;
}

void select_piece(Game &game, const Cell &cell, Outcome &out)
{
    erase_marks(game, out.ops);
    game.path.assign(1, cell);
    out.ops.push_back(op(Op::kFrame, cell));
    out.ops.push_back(op(Op::kNumber, cell, 1));
    mark_destinations(game, out.ops);
    out.result = Result::kSelected;
}

void cut_back(Game &game, size_t cells, Outcome &out)
{
    erase_marks(game, out.ops);
    game.path.resize(cells);
    draw_numbers(game, cells, out.ops);
    out.ops.push_back(op(Op::kFrame, game.path.back()));
    mark_destinations(game, out.ops);
    out.result = Result::kCutBack;
}

void add_hole(Game &game, const Cell &cell, Outcome &out)
{
    erase_marks(game, out.ops);
    draw_numbers(game, game.path.size(), out.ops);
    game.path.push_back(cell);
    out.ops.push_back(op(Op::kNumber, cell, static_cast<int>(game.path.size())));
    out.ops.push_back(op(Op::kFrame, cell));
    mark_destinations(game, out.ops);
    out.result = Result::kAdded;
}

// ---- the move ----

// The leg from the last path cell to cell, with the starting cell counted as empty: the piece
// has left it once the move is under way.
int judge_leg(Game &game, const Cell &cell)
{
    const Cell &start = game.path.front();
    const Cell &last = game.path.back();
    if (!in_grid(start.x, start.y))
        return kIllegal;
    int &code = game.board[cell_index(start.x, start.y)];
    const int saved = code;
    code = kEmpty;
    const int leg = check_move(game.board, last.x, last.y, cell.x, cell.y);
    code = saved;
    return leg;
}

// The piece hops leg by leg, the seat's finish is judged and the turn handed on. The path
// must be checked already.
void carry_out(Game &game, const Path &path, Outcome &out)
{
    const int seat = game.current_player_no;
    erase_marks(game, out.ops);
    game.path.clear();
    game.destinations.clear();
    for (size_t i = 1; i < path.size(); ++i) {
        out.ops.push_back(Op{Op::kMove, path[i - 1], path[i], seat});
        game.board[cell_index(path[i - 1].x, path[i - 1].y)] = kEmpty;
        game.board[cell_index(path[i].x, path[i].y)] = seat;
    }
    out.finished = check_win(game.board, seat) != 0;
    if (out.finished)
        game.win[seat] = 1;
    const int next = next_player_no(game.total_no_of_player, seat, game.win);
    game.current_player_no = next;
    game.local_player_no = next;
    if (is_seat(next))
        out.ops.push_back(op(Op::kTurn, Cell{}, next));  // none once every seat has finished
    out.result = Result::kMoved;
    out.moved = path;
    out.mover = seat;
    out.next = next;
}

bool inside_grid(const Path &path)
{
    for (const Cell &cell : path)
        if (!in_grid(cell.x, cell.y))
            return false;
    return true;
}

void press_empty_hole(Game &game, const Cell &cell, Outcome &out)
{
    Path &path = game.path;
    if (path.empty())
        return;  /* nothing selected */
    if (path.size() >= 2 && path.back() == cell) {
        const Path moved = path;
        if (!inside_grid(moved)) {
            out.result = Result::kRefused;  // a path press() never made: touch no cell of it
            return;
        }
        carry_out(game, moved, out);
        return;
    }
    for (size_t k = 1; k + 1 < path.size(); ++k) {
        if (path[k] == cell) {
            cut_back(game, k + 1, out);
            return;
        }
    }
    const int leg = judge_leg(game, cell);
    // A marked hole is one click: the whole move there is made at once. When the hole carries
    // on the path entered so far, the move is that path and the hole, the legs as entered;
    // otherwise the marks' own path, a shortest one.
    if (const Path *move = marked_move_to(game, cell)) {
        Path whole = *move;  // carry_out forgets the destinations
        if (path.size() >= 2 && leg == kJump && path.size() < static_cast<size_t>(kMaxPathCells) &&
            check_move(game.board, path[0].x, path[0].y, path[1].x, path[1].y) != kStep) {
            whole = path;
            whole.push_back(cell);
        }
        carry_out(game, whole, out);
        return;
    }
    if (leg == kIllegal) {
        out.result = Result::kRefused;  // the path and its marks stay as they are
        return;
    }
    if (leg == kStep && path.size() >= 2) {
        cancel(game, out);  // a step is only ever the first and only leg
        return;
    }
    if (leg == kJump && path.size() == 2 &&
        check_move(game.board, path[0].x, path[0].y, path[1].x, path[1].y) == kStep) {
        cancel(game, out);  // no leg may follow a step
        return;
    }
    if (path.size() >= static_cast<size_t>(kMaxPathCells)) {
        out.result = Result::kRefused;  // the path is full
        return;
    }
    add_hole(game, cell, out);
}

}  // namespace

// ---- one press ----

Outcome press(Game &game, int column, int row)
{
    Outcome out;
    if (!is_seat(game.current_player_no) || game.local_player_no != game.current_player_no)
        return out;  /* no game, game over, or not this screen's turn */
    const Cell cell{column, row};
    if (!in_grid(column, row)) {
        cancel(game, out);  // the background beyond the grid counts as an off-board cell
        return out;
    }
    const int code = code_at(game, cell);
    if (code == game.local_player_no)
        select_piece(game, cell, out);
    else if (code != kEmpty)
        cancel(game, out);  // another seat's piece, or an off-board cell
    else
        press_empty_hole(game, cell, out);
    return out;
}

// ---- New Game ----

Outcome new_game(Game &game, int player_count)
{
    Outcome out;
    game.total_no_of_player = player_count;
    game.local_player_no = 0;  // nobody may act until the new layout stands
    game.current_player_no = -1;
    erase_marks(game, out.ops);
    game.path.clear();
    game.destinations.clear();
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (game.board[cell_index(x, y)] > 0) {
                out.ops.push_back(op(Op::kRemove, Cell{x, y}));
                game.board[cell_index(x, y)] = kEmpty;
            }
    initialize(game.board, player_count);
    if (valid_player_count(player_count)) {
        game.local_player_no = 1;
        game.current_player_no = 1;
    }
    for (int &flag : game.win)
        flag = 0;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (is_seat(game.board[cell_index(x, y)]))
                out.ops.push_back(op(Op::kPut, Cell{x, y}, game.board[cell_index(x, y)]));
    if (game.current_player_no == 1) {
        out.ops.push_back(op(Op::kTurn, Cell{}, 1));
        out.result = Result::kNewGame;
    } else {
        out.result = Result::kNoGame;  // whatever turn picture the last game left stays
    }
    return out;
}

// ---- moves from elsewhere ----

namespace {

// A whole move given from outside is taken only from the seat on turn, and only when legal.
bool acceptable(const Game &game, const Path &path, Outcome &out)
{
    std::string error;
    if (is_seat(game.current_player_no) &&
        check_path(game.board, game.current_player_no, path, error))
        return true;
    out.result = Result::kRefused;
    return false;
}

}  // namespace

Outcome make_move(Game &game, const Path &path)
{
    Outcome out;
    if (acceptable(game, path, out))
        carry_out(game, path, out);
    return out;
}

Outcome show_path(Game &game, const Path &path)
{
    Outcome out;
    if (!acceptable(game, path, out))
        return out;
    erase_marks(game, out.ops);
    game.path = path;
    game.destinations.clear();  // a shown move is seen, not entered: nothing else to mark
    draw_numbers(game, path.size(), out.ops);
    out.ops.push_back(op(Op::kFrame, path.back()));
    out.result = Result::kShown;
    return out;
}

Ops set_cell(Game &game, const Cell &cell, int code)
{
    Ops ops;
    if (!in_grid(cell.x, cell.y))
        return ops;
    // The piece's moves change with the board: their marks go and come back found afresh.
    const bool marked = !game.destinations.empty();
    if (marked)
        each_marked(game, [&](const Path &move) {
            ops.push_back(op(Op::kErase, move.back(), code_at(game, move.back())));
        });
    int &held = game.board[cell_index(cell.x, cell.y)];
    if (held > 0)
        ops.push_back(op(Op::kRemove, cell));
    if (is_seat(code))
        ops.push_back(op(Op::kPut, cell, code));
    held = code;
    if (marked) {
        game.destinations.clear();
        mark_destinations(game, ops);
    }
    return ops;
}

Ops set_show_destinations(Game &game, bool on)
{
    Ops ops;
    each_marked(game, [&](const Path &move) {
        ops.push_back(op(Op::kErase, move.back(), code_at(game, move.back())));
    });
    game.destinations.clear();
    game.show_destinations = on;
    if (is_seat(game.current_player_no))
        mark_destinations(game, ops);
    return ops;
}

Outcome set_position(Game &game, const Game &position, int turn_seat)
{
    Outcome out;
    erase_marks(game, out.ops);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const int shown = game.board[cell_index(x, y)];
            const int wanted = position.board[cell_index(x, y)];
            if (shown == wanted)
                continue;
            if (shown > 0)
                out.ops.push_back(op(Op::kRemove, Cell{x, y}));
            if (is_seat(wanted))
                out.ops.push_back(op(Op::kPut, Cell{x, y}, wanted));
        }
    const bool show = game.show_destinations;
    game = position;
    game.path.clear();
    game.destinations.clear();
    game.show_destinations = show;
    if (is_seat(turn_seat))
        out.ops.push_back(op(Op::kTurn, Cell{}, turn_seat));
    out.result = Result::kRestored;
    return out;
}

// ---- text ----

Op last_move_op(const Path &path)
{
    if (path.empty())
        return Op{Op::kLastMove, Cell{-1, -1}, Cell{-1, -1}, 0};
    return Op{Op::kLastMove, path.front(), path.back(), 0};
}

std::string ops_text(const Ops &ops)
{
    static const char *const kNames[] = {"erase", "frame", "number", "put",    "remove",
                                         "move",  "turn",  "mark",   "last",   "cursor",
                                         "ring",  "cursor mark"};
    std::string out;
    for (const Op &o : ops) {
        out += kNames[o.kind];
        switch (o.kind) {
        case Op::kErase: out += " " + cell_text(o.cell) + " " + std::to_string(o.value); break;
        case Op::kFrame:
        case Op::kRemove:
        case Op::kMark:
        case Op::kRing:
        case Op::kCursorMark: out += " " + cell_text(o.cell); break;
        case Op::kLastMove: out += " " + cell_text(o.cell) + " " + cell_text(o.to); break;
        case Op::kCursor: out += " " + cell_text(o.cell) + " " + std::to_string(o.value); break;
        case Op::kNumber:
        case Op::kPut: out += " " + std::to_string(o.value) + " " + cell_text(o.cell); break;
        case Op::kMove:
            out += " " + std::to_string(o.value) + " " + cell_text(o.cell) + " " + cell_text(o.to);
            break;
        case Op::kTurn: out += " " + std::to_string(o.value); break;
        }
        out += "\n";
    }
    return out;
}

}  // namespace play
