// The table: the game on the board, its history, its players and its searches (see table.h).
#include "play/table.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/level_names.h"
#include "play/files.h"
#include "play/saved_game.h"

namespace play {

namespace {

bool same_position(const Game &a, const Game &b)
{
    return std::equal(a.board, a.board + rules::kCells, b.board) &&
           std::equal(a.win, a.win + rules::kSeats + 1, b.win) &&
           a.current_player_no == b.current_player_no &&
           a.total_no_of_player == b.total_no_of_player;
}

bool is_seat(int seat) { return seat >= 1 && seat <= rules::kSeats; }

const char kRoundOnBoard[] = "a round on the server is being played on the board";

// A value the program cannot use is named and replaced, and start-up goes on.
void warn(std::string &warnings, const char *resource, const std::string &why,
          const std::string &instead)
{
    warnings += std::string("starhop: ") + resource + ": " + why + "; " + instead + "\n";
}

engine::Level level_resource(std::string &warnings, const char *resource, const char *text,
                             engine::Level fallback)
{
    engine::Level level = fallback;
    if (!engine::parse_level(text ? text : "", level))
        warn(warnings, resource,
             std::string("'") + (text ? text : "") + "' is no level: levels are " +
                 engine::level_list_text(),
             std::string(engine::level_name(fallback)) + " is used");
    return level;
}

}  // namespace

std::string read_computer_resources(const ComputerResources &given, TableSettings &settings)
{
    std::string warnings;
    const engine::Level level =
        level_resource(warnings, "computerLevel", given.level, engine::Level::medium);
    settings.hint_level = level_resource(warnings, "hintLevel", given.hint, engine::Level::hard);
    std::string error;
    settings.players = SeatPlayers();
    if (!parse_computer_seats(given.seats ? given.seats : "", level, settings.players, error))
        warn(warnings, "computerSeats", error, "every seat is played by a person");
    settings.computer_nodes = given.nodes;
    if (given.nodes < 0) {
        warn(warnings, "computerNodes", "a budget cannot be negative", "the level's time is used");
        settings.computer_nodes = 0;
    }
    settings.seed = given.seed != 0 ? static_cast<std::uint64_t>(given.seed)
                                    : (static_cast<std::uint64_t>(std::random_device()()) << 32) ^
                                          std::random_device()();
    return warnings;
}

Path think(const Search &search, const std::atomic<bool> &stop)
{
    engine::Config config = engine::level_config(search.level, search.count);
    if (search.nodes > 0) {
        config.limits.time_ms = 0;  // a node budget alone: the same move on every machine
        config.limits.nodes = search.nodes;
    }
    config.limits.stop = &stop;
    config.moves_played = search.moves_played;
    return engine::choose_move(search.board, search.count, search.seat, search.win, config,
                               search.seed);
}

void Effects::draw(Ops ops)
{
    if (ops.empty())
        return;
    Shown shown;
    shown.marks = std::move(ops);
    this->shown.push_back(std::move(shown));
}

void Effects::add(Effects more)
{
    for (std::string &line : more.sends)
        sends.push_back(std::move(line));
    close = close || more.close;
    connect = connect || more.connect;
    given_up = given_up || more.given_up;
    status = status || more.status;
    for (Shown &s : more.shown)
        shown.push_back(std::move(s));
    if (more.stop_search) {
        stop_search = true;
        start_search = false;
    }
    if (more.start_search) {
        start_search = true;
        search = more.search;
    }
    hint_shown = hint_shown || more.hint_shown;
}

Table::Table(const TableSettings &settings) : settings_(settings), players_(settings.players)
{
    game_.show_destinations = settings.show_destinations;
}

// ---- who plays ----

bool Table::in_game() const
{
    return is_seat(game_.current_player_no) && rules::valid_player_count(game_.total_no_of_player);
}

bool Table::computer_seat(int seat) const
{
    return owner_ == Owner::kScreen && rules::seat_in_play(game_.total_no_of_player, seat) &&
           players_.computer[seat];
}

bool Table::computer_on_turn() const { return in_game() && computer_seat(game_.current_player_no); }

// The history follows the game at this screen: a game that changed outside it (a prepared
// position, the board a round left) begins a history of its own there. Undo and redo pass over
// the computer seats' turns, whoever plays now.
void Table::sync_history()
{
    if (owner_ == Owner::kRound)
        return;
    if (!history_.has_game() || !same_position(history_.current(), game_)) {
        if (rules::valid_player_count(game_.total_no_of_player) && game_.current_player_no >= 0)
            history_.start(game_);
        else
            history_.clear();
    }
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        history_.set_human(seat, !computer_seat(seat));
}

MenuState Table::menu() const
{
    MenuState offered;
    offered.hint = in_game() && game_.local_player_no == game_.current_player_no &&
                   !computer_on_turn();
    if (owner_ == Owner::kRound)
        return offered;
    offered.new_game = offered.open = true;
    offered.save = history_.has_game();
    offered.undo = history_.can_undo();
    offered.redo = history_.can_redo();
    return offered;
}

// ---- the game at this screen ----

Effects Table::press(int column, int row)
{
    Effects out;
    if (owner_ == Owner::kRound) {
        round_press(column, row, out);
        return out;
    }
    if (computer_on_turn())
        return out;  /* the computer's seat: the mouse waits for its move */
    drop_hint(out);
    sync_history();
    const Game before = game_;
    Outcome o = play::press(game_, column, row);
    if (o.result != Result::kMoved) {
        out.draw(std::move(o.ops));
        return out;
    }
    history_.record(before, Move{o.mover, o.moved}, game_);
    Shown moved;
    moved.kind = Shown::kMove;
    moved.move = std::move(o.ops);
    moved.move.push_back(last_move_op(o.moved));
    out.shown.push_back(std::move(moved));
    hand_on(out);
    sync_history();
    return out;
}

Effects Table::new_game(int count)
{
    Effects out;
    if (owner_ == Owner::kRound)
        return out;  /* the round's board: New Game waits until it is over */
    Ops ops = play::new_game(game_, count).ops;
    if (game_.current_player_no == 1)
        ops.push_back(last_move_op({}));  // a new game has no last move
    out.draw(std::move(ops));
    if (rules::valid_player_count(game_.total_no_of_player) && game_.current_player_no == 1)
        history_.start(game_);
    else
        history_.clear();
    sync_history();
    hand_on(out);
    return out;
}

// A position of the history, shown at once; a search for the position left behind is dropped,
// and a computer seat on turn now starts.
void Table::show_position(const Game &position, Effects &out)
{
    Ops ops = set_position(game_, position, history_.turn_picture()).ops;
    const std::vector<Move> made = history_.moves_made();
    ops.push_back(last_move_op(made.empty() ? Path() : made.back().path));
    out.draw(std::move(ops));
    sync_history();
    hand_on(out);
}

Effects Table::undo()
{
    Effects out;
    if (menu().undo)
        show_position(history_.undo(), out);
    return out;
}

Effects Table::redo()
{
    Effects out;
    if (menu().redo)
        show_position(history_.redo(), out);
    return out;
}

Effects Table::show_destinations(bool on)
{
    Effects out;
    out.draw(set_show_destinations(game_, on));
    return out;
}

Effects Table::set_players(const SeatPlayers &players)
{
    Effects out;
    players_ = players;
    sync_history();
    hand_on(out);
    return out;
}

bool Table::open(const std::string &path, std::string &error, Effects &out)
{
    if (owner_ == Owner::kRound) {
        error = kRoundOnBoard;
        return false;
    }
    std::string text;
    SavedGame saved;
    if (!read_small_file(path, kMaxSavedGameBytes, text, error) ||
        !read_saved_game(text, saved, error))
        return false;
    history_ = std::move(saved.history);
    // An opened game brings its players: its computer seats at their levels, people elsewhere.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        players_.computer[seat] = false;
    for (const ComputerSeat &c : saved.computers) {
        engine::Level level = engine::Level::medium;
        if (is_seat(c.seat) && engine::parse_level(c.level, level)) {
            players_.computer[c.seat] = true;
            players_.level[c.seat] = level;
        }
    }
    show_position(history_.current(), out);
    return true;
}

bool Table::save(const std::string &path, std::string &error) const
{
    if (!menu().save) {
        error = owner_ == Owner::kRound ? kRoundOnBoard : "there is no game to save";
        return false;
    }
    std::vector<ComputerSeat> computers;
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (computer_seat(seat))
            computers.push_back({seat, engine::level_name(players_.level[seat])});
    return replace_file(path, saved_game_text(history_, computers), error);
}

Effects Table::place(const Cell &cell, int code)
{
    Effects out;
    out.draw(set_cell(game_, cell, code));
    sync_history();
    return out;
}

// ---- searches ----

// The search under way still answers the question the game asks now.
bool Table::still_fits() const
{
    const Search &s = search_.search;
    if (!search_.active || s.count != game_.total_no_of_player ||
        s.seat != game_.current_player_no ||
        !std::equal(s.board, s.board + rules::kCells, game_.board) ||
        !std::equal(s.win, s.win + rules::kSeats + 1, game_.win))
        return false;
    if (s.hint)
        return !computer_on_turn();
    return computer_on_turn() && s.level == players_.level[game_.current_player_no];
}

// After everything that changes the game or who plays: a search that no longer fits is
// dropped, and the computer seat on turn, if any, starts thinking.
void Table::hand_on(Effects &out)
{
    if (still_fits())
        return;
    stop_search(out);
    if (computer_on_turn())
        start_search(false, players_.level[game_.current_player_no], out);
}

void Table::start_search(bool hint, engine::Level level, Effects &out)
{
    Search s;
    s.id = ++searches_;
    s.hint = hint;
    s.level = level;
    std::copy(game_.board, game_.board + rules::kCells, s.board);
    std::copy(game_.win, game_.win + rules::kSeats + 1, s.win);
    s.count = game_.total_no_of_player;
    s.seat = game_.current_player_no;
    s.nodes = settings_.computer_nodes;
    s.moves_played = history_.has_game() ? static_cast<int>(history_.moves_made().size()) : 0;
    s.seed = settings_.seed + searches_;
    search_.active = true;
    search_.search = s;
    out.start_search = true;
    out.search = s;
}

void Table::stop_search(Effects &out)
{
    if (!search_.active)
        return;
    search_.active = false;
    out.stop_search = true;
    out.start_search = false;
}

Effects Table::hint()
{
    Effects out;
    if (!in_game() || game_.local_player_no != game_.current_player_no || computer_on_turn() ||
        still_fits())
        return out;  /* in a round only our own seat, on its turn */
    start_search(true, settings_.hint_level, out);
    return out;
}

// Any press on the board drops a hint under way: it could replace the path being entered.
void Table::drop_hint(Effects &out)
{
    if (search_.active && search_.search.hint)
        stop_search(out);
}

Effects Table::searched(unsigned id, const Path &path)
{
    Effects out;
    if (!search_.active || id != search_.search.id)
        return out;  /* dropped since: its answer fits nothing */
    const bool hint = search_.search.hint;
    search_.active = false;
    if (path.empty())
        return out;  /* no legal move: the game stands still, as it would for a person */
    if (hint) {
        Outcome shown = show_path(game_, path);
        out.hint_shown = shown.result == Result::kShown;
        out.draw(std::move(shown.ops));
    } else
        computer_moved(path, out);
    return out;
}

Ops Table::make_recorded_move(const Path &path)
{
    sync_history();
    const Game before = game_;
    Outcome o = make_move(game_, path);
    if (o.result == Result::kMoved)
        history_.record(before, Move{o.mover, o.moved}, game_);
    sync_history();
    return std::move(o.ops);
}

// The move stands marked for a while, the way a person enters it, then it is made.
void Table::computer_moved(const Path &path, Effects &out)
{
    const Outcome marked = show_path(game_, path);
    if (marked.result != Result::kShown)
        return;  /* the engine's move is illegal: never made */
    Shown shown;
    shown.kind = Shown::kMove;
    shown.marks = marked.ops;
    shown.hold_ms = settings_.path_pause_ms;
    shown.move = make_recorded_move(path);
    if (!shown.move.empty())
        shown.move.push_back(last_move_op(path));
    out.shown.push_back(std::move(shown));
    hand_on(out);
}

}  // namespace play
