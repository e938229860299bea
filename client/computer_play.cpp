// Computer seats and hints: the searches, their results and the resources (see computer_play.h).
#include "client/computer_play.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "client/local_play.h"
#include "client/move_presenter.h"
#include "client/network_play.h"
#include "client/shell.h"
#include "client/thinker.h"
#include "engine/engine.h"

namespace starhop {

SeatPlayers seat_players;

namespace {

Level hint_level = Level::hard;
std::uint64_t base_seed = 0;
std::uint64_t searches = 0;  // searches started, so that each has a seed of its own

// A value the program cannot use is named and replaced, and start-up goes on.
void warn(std::string &warnings, const char *resource, const std::string &why,
          const std::string &instead)
{
    warnings += std::string("starhop: ") + resource + ": " + why + "; " + instead + "\n";
}

Level level_resource(std::string &warnings, const char *resource, const char *text,
                     Level fallback)
{
    Level level = fallback;
    if (!parse_level(text ? text : "", level))
        warn(warnings, resource,
             std::string("'") + (text ? text : "") + "' is no level: levels are " + engine::level_list_text(),
             std::string(level_name(fallback)) + " is used");
    return level;
}

// ---- searches ----

// What a search looks at: a copy, since the game goes on changing while it runs.
struct Position {
    int board[rules::kCells];
    int win[rules::kSeats + 1];
    int count;
    int seat;
};

Position snapshot()
{
    Position at;
    std::memcpy(at.board, game.board, sizeof at.board);
    std::memcpy(at.win, game.win, sizeof at.win);
    at.count = game.total_no_of_player;
    at.seat = game.current_player_no;
    return at;
}

bool same(const Position &a, const Position &b)
{
    return a.count == b.count && a.seat == b.seat &&
           std::memcmp(a.board, b.board, sizeof a.board) == 0 &&
           std::memcmp(a.win, b.win, sizeof a.win) == 0;
}

enum class Purpose { kMove, kHint };

struct Search {
    Purpose purpose;
    Level level;
    Position at;
};

Thinker thinker;
Search current;  // what the thinker's wanted job searches, while thinking()

bool in_game()
{
    const int seat = game.current_player_no;
    return seat >= 1 && seat <= rules::kSeats && rules::valid_player_count(game.total_no_of_player);
}

// The search under way still answers the question the game asks now.
bool still_fits()
{
    if (!thinker.thinking() || !same(current.at, snapshot()))
        return false;
    if (current.purpose == Purpose::kHint)
        return !computer_on_turn();
    return computer_on_turn() && current.level == seat_players.level[game.current_player_no];
}

void computer_moved(const rules::Path &path);
void hint_found(const rules::Path &path);

void search(Purpose purpose, Level level)
{
    current = Search{purpose, level, snapshot()};
    engine::Config config = engine::level_config(level, current.at.count);
    if (app_resources.computer_nodes > 0) {
        config.limits.time_ms = 0;  // a node budget alone: the same move on every machine
        config.limits.nodes = app_resources.computer_nodes;
    }
    const std::uint64_t seed = base_seed + ++searches;
    const Position at = current.at;
    thinker.start(
        [at, config, seed](const std::atomic<bool> &stop) mutable {
            config.limits.stop = &stop;
            return engine::choose_move(at.board, at.count, at.seat, at.win, config, seed);
        },
        purpose == Purpose::kMove ? computer_moved : hint_found);
}

// The move stands marked for a while, the way a person enters it, then it is made.
void computer_moved(const rules::Path &path)
{
    if (path.empty())
        return;  /* no legal move: the game stands still, as it would for a person */
    Presentation shown;
    const rules::Outcome marked = rules::show_path(game, path);
    if (marked.result != rules::Result::kShown)
        return;  /* the engine's move is illegal: never made */
    shown.marks = marked.ops;
    shown.hold_ms = app_resources.path_pause;
    shown.move = make_recorded_move(path);
    shown.done = hand_on_turn;
    present(std::move(shown));
}

void hint_found(const rules::Path &path)
{
    if (path.empty())
        return;
    Presentation shown;
    shown.marks = rules::show_path(game, path).ops;
    present(std::move(shown));
}

void searched(XtPointer, int *, XtInputId *) { thinker.collect(); }

}  // namespace

std::string apply_computer_resources(AppResources &given)
{
    std::string warnings;
    const Level level =
        level_resource(warnings, "computerLevel", given.computer_level, Level::medium);
    hint_level = level_resource(warnings, "hintLevel", given.hint_level, Level::hard);
    std::string error;
    seat_players = SeatPlayers();
    if (!parse_computer_seats(given.computer_seats ? given.computer_seats : "", level,
                              seat_players, error))
        warn(warnings, "computerSeats", error, "every seat is played by a person");
    if (given.computer_nodes < 0) {
        warn(warnings, "computerNodes", "a budget cannot be negative", "the level's time is used");
        given.computer_nodes = 0;
    }
    base_seed = given.computer_seed != 0
                    ? static_cast<std::uint64_t>(given.computer_seed)
                    : (static_cast<std::uint64_t>(std::random_device()()) << 32) ^
                          std::random_device()();
    return warnings;
}

Level hint_search_level() { return hint_level; }

void init_computer_play(Widget toplevel)
{
    std::fputs(apply_computer_resources(app_resources).c_str(), stderr);
    if (thinker.wake_fd() >= 0)
        XtAppAddInput(XtWidgetToApplicationContext(toplevel), thinker.wake_fd(),
                      reinterpret_cast<XtPointer>(XtInputReadMask), searched, nullptr);
}

bool computer_seat(int seat)
{
    if (network_round_active())
        return false;  // every seat of a round on the server is played by its own client
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(game.total_no_of_player, seats);
    for (int i = 0; i < n; ++i)
        if (seats[i] == seat)
            return seat_players.computer[seat];
    return false;
}

bool computer_on_turn() { return in_game() && computer_seat(game.current_player_no); }

void hand_on_turn()
{
    if (still_fits())
        return;
    thinker.cancel();
    if (computer_on_turn())
        search(Purpose::kMove, seat_players.level[game.current_player_no]);
}

void show_hint()
{
    if (!in_game() || game.local_player_no != game.current_player_no || computer_on_turn() ||
        still_fits())
        return;  /* in a round on the server only our own seat, on its turn */
    search(Purpose::kHint, hint_level);
}

void drop_hint()
{
    if (thinker.thinking() && current.purpose == Purpose::kHint)
        thinker.cancel();
}

void stop_computer_play() { thinker.stop_all(); }

bool computer_thinking() { return thinker.thinking(); }

}  // namespace starhop
