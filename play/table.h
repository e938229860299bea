// The table of the desktop game: the one game on its board, at this screen or in a round on a
// starhopd server, as a model with no X and no I/O but the saved games' files.
//
// The table owns the game (move_entry.h) and its history (undo, redo, saving), who plays each
// seat at this screen (seat_players.h), the search to start for a computer seat or a hint,
// the room of the server we are connected to (room/room.h), and whom the board belongs to:
// this screen, or a round. The view hands it plain intents (a press on a cell, New Game with a
// count, undo, a search's answer, a line from the server, the room window's requests) and
// carries out the Effects each one answers with: lines to send, what to show in order (board
// operations, moves at the view's pace, the room's notices for the player), which search to
// start or drop. Every intent is applied at once, so the model is ahead of the picture while
// the view shows a move in its own time; the view finishes showing what it has before it hands
// on the next intent of the player, so that a press always meets the picture of the model.
//
// One rule decides whose the board is (owner()): while a round owns it, no seat is the
// computer's, New Game, undo and the saved games wait, and a press is the round's: only our
// seat moves, on its turn, and a finished path goes to the room, which checks and sends it,
// before it is shown. The board shows nothing the room did not accept: another seat's move
// is made only as the room applied it, and should the board ever differ from the room's, the
// room's is drawn. When the round ends the board it left stays; when the connection goes
// during a round, the game goes on at this screen from there, unless the server offers the
// protocol's extension and keeps our seat: then the room tries new connections on the view's
// clock (Effects::connect), the board waits, and once the round's state has come the board
// is drawn again from it and play goes on. A round we watch owns the board too, and no press
// moves anything on it. Searches run in the view's own time (play/thinker.h); a search whose
// answer no longer fits the game is dropped, never made. Start reading at press(), then
// hand_on(); the round's part is in table_round.cpp, the extension's in table_rejoin.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "play/countdowns.h"
#include "play/history.h"
#include "play/move_entry.h"
#include "play/round_story.h"
#include "play/seat_players.h"
#include "room/room.h"

namespace play {

// Whom the board belongs to.
enum class Owner {
    kScreen,  // the game at this screen: its seats take turns at the mouse or the computer's
    kRound,   // a round on a server: every seat is played by its own client
};

// What the table needs to know besides the game; the view reads it from its resources.
struct TableSettings {
    bool show_destinations = false;  // mark where a selected piece can go
    int path_pause_ms = 700;         // how long a move made elsewhere shows its path
    SeatPlayers players;             // who plays each seat at this screen
    engine::Level hint_level = engine::Level::hard;
    int computer_nodes = 0;          // a node budget per search in place of the level's time
    std::uint64_t seed = 1;          // every search has a seed of its own from this one
    int round_quiet_ms = 0;          // a round quiet this long is looked into; 0: the room's
};

// The resources of computer play as the program was given them (a text may be null).
struct ComputerResources {
    const char *seats = nullptr;  // "2,3,5,6", "2:hard,4"; "" for none
    const char *level = nullptr;  // for a seat without a level of its own
    const char *hint = nullptr;   // the level hints are searched at
    int nodes = 0;                // a node budget per search; 0: the level's time
    int seed = 0;                 // 0: a new seed at every start
};

// Takes the resources into settings; a value that cannot be used is replaced by its default,
// with a warning line ("starhop: computerSeats: ...") in the text returned.
std::string read_computer_resources(const ComputerResources &given, TableSettings &settings);

// A search for the seat to move, run off the view's thread; its answer comes back through
// Table::searched() with the same id.
struct Search {
    unsigned id = 0;
    bool hint = false;  // a hint for a person, or a computer seat's move
    engine::Level level = engine::Level::medium;
    int board[rules::kCells] = {};
    int win[rules::kSeats + 1] = {};
    int count = 0;
    int seat = 0;
    int nodes = 0;  // a node budget alone (the same move on every machine); 0: the level's time
    int moves_played = 0;  // the game's moves so far
    std::uint64_t seed = 0;
};

// The engine's move for a search; returns early, with a legal move or none, once stop is set.
Path think(const Search &search, const std::atomic<bool> &stop);

// Something to show, in the order given: what comes after a move waits until it is shown.
struct Shown {
    enum Kind {
        kDraw,       // marks: drawn at once
        kMove,       // marks drawn and left hold_ms for people to see, then move: the move's
                     // operations, its legs at the view's pace
        kNotice,     // notice: what the room said or did, for the player in the view's words
        kRaise,      // a round starts on the board: the game window comes to the front
        kOutOfStep,  // the board was out of step with the round; the room's is drawn
        kEnded,      // the connection ended: why, whether it was lost (else we closed it),
                     // and whether a round was on the board (its game goes on here)
    };
    Kind kind = kDraw;
    Ops marks;
    int hold_ms = 0;
    Ops move;
    room::Notice notice{};
    std::string why;
    bool lost = false;
    bool on_board = false;
};

// What an intent asks of the view.
struct Effects {
    std::vector<std::string> sends;  // request lines for the server, in order: sent at once
    bool close = false;              // the server will not serve us: close the connection
    // Open a new connection to the same server (the room wants its seat back): then
    // reconnected() once it is up, or connect_failed().
    bool connect = false;
    // The seat could not be got back and no connection is left: the view ends the session
    // (disconnected() with Ending::kLost), and the game goes on at this screen.
    bool given_up = false;
    bool status = false;  // the status line's words changed without the board (a countdown)
    std::vector<Shown> shown;
    bool stop_search = false;   // the search under way is not wanted any more
    bool start_search = false;  // search is to start (after the stop, when both are set)
    Search search;
    bool hint_shown = false;    // a hint came and stands on the board as if entered

    void draw(Ops ops);
    void add(Effects more);  // more comes after what is here
};

// What the Game menu offers now: while a round owns the board, only a hint on our own turn.
struct MenuState {
    bool new_game = false, open = false, save = false, undo = false, redo = false;
    bool hint = false;  // a person of this screen is on turn (in a round too: our own seat)
};

class Table {
public:
    explicit Table(const TableSettings &settings = TableSettings());

    // ---- intents at this screen ---------------------------------------------------------
    // A press on cell (column, row), any column and row, also outside the grid.
    Effects press(int column, int row);
    // New Game with the count the player gave; any count but 2, 3, 4 or 6 leaves no game.
    Effects new_game(int count);
    // Only when menu() offers them; nothing otherwise.
    Effects undo();
    Effects redo();
    Effects show_destinations(bool on);
    // Who plays each seat, from now on: a seat on turn that became the computer's thinks.
    Effects set_players(const SeatPlayers &players);
    // A hint for the person on turn: the engine's move, shown as if entered.
    Effects hint();
    // Opens the saved game in path; false with the reason for a person, changing nothing.
    bool open(const std::string &path, std::string &error, Effects &out);
    // Writes the game here to path, replacing it as one step; false with the reason.
    bool save(const std::string &path, std::string &error) const;
    // A prepared position: code put on a cell as the board shows it, the game going on from
    // there (tests set up their boards so).
    Effects place(const Cell &cell, int code);

    // ---- the searches -------------------------------------------------------------------
    // The answer to search id: made or shown if it still fits the game, dropped otherwise.
    Effects searched(unsigned id, const Path &path);

    // ---- a round on a server ------------------------------------------------------------
    Owner owner() const { return owner_; }
    // The connection is up: the room of user name begins, and its login line is sent.
    Effects connected(const std::string &name, const std::string &local_address);
    // One line from the server, without its newline.
    Effects server_line(const std::string &line);
    // The room window's requests; nothing while there is no room.
    Effects who();
    Effects invite(const std::vector<int> &slots);
    Effects accept(int round);
    Effects decline(int round);
    Effects say(const std::string &text);
    Effects leave_round();
    Effects end_round();
    // How a connection ended.
    enum class Ending {
        kFailed,  // before the login reply: nothing was played, nothing to tell
        kClosed,  // we closed it (Disconnect, a server that will not serve us)
        kLost,    // the server or the network went
    };
    // The room is gone; a round on the board goes on at this screen from where it stood (a
    // round we watched stays as it was).
    Effects disconnected(const std::string &why, Ending how);
    // The server or the network went (at now_ms on the view's clock). Where the room has
    // something to get back (a seat the server keeps, a round we watch) it tries new
    // connections and rejoining() holds; otherwise this is disconnected(why, kLost).
    Effects connection_lost(const std::string &why, long long now_ms);
    bool rejoining() const { return room_ && room_->rejoining(); }
    // The connection Effects::connect asked for is up (its login line is sent), or could not
    // be made.
    Effects reconnected();
    Effects connect_failed(long long now_ms);
    // The view is about to close the connection on purpose (Disconnect, Exit): the lines to
    // send first (a seat the server would keep for us is left, so nobody waits for it).
    Effects closing();
    // The extension's requests of the room window: the rounds being played, watching one on
    // the board, no longer.
    Effects list_rounds();
    Effects watch(int round);
    Effects stop_watching();
    // The room while connected, nullptr otherwise.
    const room::Room *room() const { return room_.get(); }
    // The room's clock: the steady milliseconds now, after every batch of lines and intents
    // and when next_tick() comes (a round gone quiet is looked into; room.h).
    Effects tick(long long now_ms);
    long long next_tick() const;  // room::QuietWatch::kNever: none
    // The status line's words for the round on the board, or for the board a round left while
    // it is still the game on the board; false when the status belongs to the game at this
    // screen. over: every seat of the round has finished; summary: the finishing order then.
    bool round_status(std::string &line, bool &over, std::string &summary) const;

    // The pause of moves made elsewhere, and the node budget of the searches started from now
    // on (the resources give them at start-up; tests change them as they go).
    void set_path_pause(int ms) { settings_.path_pause_ms = ms; }
    void set_search_nodes(int nodes) { settings_.computer_nodes = nodes; }

    // ---- what the view reads ------------------------------------------------------------
    const Game &game() const { return game_; }
    // The game to change by hand: tests of the view draw on the board without the table.
    Game &game_for_test() { return game_; }
    const History &history() const { return history_; }
    const SeatPlayers &players() const { return players_; }
    engine::Level hint_level() const { return settings_.hint_level; }
    int path_pause() const { return settings_.path_pause_ms; }
    // A search is under way (for a computer seat or a hint), and whether it is a hint's.
    bool thinking() const { return search_.active; }
    bool looking_for_hint() const { return search_.active && search_.search.hint; }
    // The seat is in the game here and played by the computer.
    bool computer_seat(int seat) const;
    // The seat on turn is the computer's: the mouse waits.
    bool computer_on_turn() const;
    MenuState menu() const;

private:
    struct Searching {
        bool active = false;
        Search search;
    };

    bool in_game() const;
    void sync_history();
    void show_position(const Game &position, Effects &out);
    Ops make_recorded_move(const Path &path);
    bool still_fits() const;
    void hand_on(Effects &out);
    void start_search(bool hint, engine::Level level, Effects &out);
    void stop_search(Effects &out);
    void computer_moved(const Path &path, Effects &out);
    void drop_hint(Effects &out);
    // The round's part (table_round.cpp).
    Effects handle(const room::Output &output);
    void act_on(const room::Notice &notice, Effects &out);
    void round_press(int column, int row, Effects &out);
    void start_board(int players, int seat, Effects &out);
    void show_turn(int seat, Effects &out);
    void show_move(int seat, const Path &path, Effects &out);
    void drop_path(Effects &out);
    void round_over(Effects &out);
    void play_on_here(Effects &out);
    void check_board(Effects &out);
    // The extension's part (table_rejoin.cpp).
    void act_on_extension(const room::Notice &notice, Effects &out);
    void rebuild_board(bool watching, Effects &out);
    void lost_connection(Effects &out);
    std::string rejoin_status() const;
    void add_extension_status(std::string &line) const;

    TableSettings settings_;
    Game game_;
    History history_;
    SeatPlayers players_;
    Owner owner_ = Owner::kScreen;
    Searching search_;
    unsigned searches_ = 0;  // searches started: ids and seeds
    std::unique_ptr<room::Room> room_;
    int last_mover_ = 0;  // the seat that moved last in the round on the board
    RoundStory story_;  // what the status line tells of the round
    // The extension: the round on the board is one we watch; we are back in it and nothing
    // has moved since; the wait before the next try for a connection (0: trying now);
    // the seats away and our turn's time.
    bool watching_ = false;
    bool round_done_ = false;  // every seat of the round on the board is done with it
    int back_in_ = 0;
    int retry_ms_ = 0;
    Countdowns countdowns_;
};

}  // namespace play
