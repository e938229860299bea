// The terminal client's words over the room model: what the user typed and what the server
// sent, turned into lines for the server and text for the user.
//
// The room (room/room.h) owns the state and decides what to send; this layer parses the typed
// commands (commands.h) into the room's intents and writes every notice the room returns in
// this client's words, with the board picture after every change of the board, and says what
// the prompt shows. It does no I/O: every call adds the request lines to send and the text to
// show to an Effects record, so tests drive it without a socket and see exactly what would go
// on the wire and the screen. Nothing the server sends reaches the terminal unless it is
// printable (printable.h). client_loop.cpp feeds it lines. Start reading at on_user_line() and
// on_server_line().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "room/room.h"
#include "rules/rules.h"
#include "terminal/board_view.h"
#include "terminal/printable.h"

namespace terminal {

struct Effects {
    std::vector<std::string> sends;  // request lines, without newlines
    std::string shown;               // text for the user, lines ended by newlines
    bool quit = false;
    int status = 0;  // with quit: the exit status
    bool connect = false;  // open a new connection to the server (room::Output::connect)

    void show(const std::string &line) { shown += line + "\n"; }
};

// How the terminal shows things.
struct Style {
    bool colour = false;                // the board in colour
    Charset charset = Charset::kAscii;  // what of the server's text beyond ASCII it shows
};

class Session {
public:
    // The move the hint command suggests for the room's own seat; empty when it has none.
    using Hinter = std::function<rules::Path(const room::Room &room)>;

    // Hints come from the engine at its hard level.
    Session(const std::string &name, const std::string &host_address, Style style = Style());
    // Hints from another source (tests).
    Session(const std::string &name, const std::string &host_address, Style style, Hinter hint);

    std::string login_line() const { return room_.login_line(); }
    // Opt in to the protocol's extension where the server offers it (room::Room).
    void use_extension() { room_.use_extension(); }

    void on_user_line(const std::string &line, Effects &out);
    void on_server_line(const std::string &line, Effects &out);
    // The room's watch for a round gone quiet (room::Room::tick), on the loop's clock.
    void tick(long long now_ms, Effects &out);
    // The connection and the tries for a new one (room::Room::connection_lost and after).
    void connection_lost(long long now_ms, Effects &out);
    void reconnected(Effects &out);
    void connect_failed(long long now_ms, Effects &out);
    // The client ends (quit, the end of the input): a seat the server would hold for a rejoin
    // is left first, so that the others need not wait out the grace (room::Room::closing).
    void closing(Effects &out);

    const room::Room &room() const { return room_; }
    room::Phase phase() const { return room_.phase(); }
    int slot() const { return room_.slot(); }
    int round() const { return room_.round(); }
    int seat() const { return room_.seat(); }
    int turn() const { return room_.turn(); }
    const int *board() const { return room_.board(); }
    // The board as it is shown now: its last move, and the users at their seats.
    BoardView view() const;
    // What the prompt says of the state: in a round or not, whose turn.
    std::string prompt() const;
    // Tests start a game from a prepared position; no command reaches this.
    void set_board_for_test(const int board[rules::kCells]) { room_.set_board_for_test(board); }

private:
    // Carries out what the room returned: its lines to send, its notices in words.
    void tell(const room::Output &output, Effects &out) const;
    void tell(const room::Notice &notice, Effects &out) const;
    std::string shown(const std::string &text) const { return printable(text, style_.charset); }
    void hint(Effects &out) const;

    room::Room room_;
    Style style_;
    Hinter hint_;
};

}  // namespace terminal
