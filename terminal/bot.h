// starhop-client's bot mode as a model: a computer player that sits in the room model, accepts
// every invitation, plays its seat with the engine and is done when its round is over.
//
// Like the Session it does no I/O: every server line goes in, and the step it returns holds
// the request lines to send, a log line for each thing it did, and whether it is done. It is
// done when its seat has finished, when nobody else plays in its round any more (it then ends
// the round, which frees the number), when the round is ended under it, or when it cannot
// play on (the server is full, its seat has no legal move). An invitation that comes while it
// is in another round is declined, so that its inviter does not wait for nothing. A round that
// has gone quiet is looked into by the room (room::Room::tick); one that stays quiet for
// give_up_ms though the server still lists its players is left (a start that never comes is
// declined). A lost connection is followed by new ones where the server holds the seat: the bot
// plays on from the round's state. bot_loop.h runs it over the connection. Start reading at
// Bot::on_server_line().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "room/room.h"
#include "rules/path.h"
#include "terminal/computer_move.h"

namespace terminal {

using BotSettings = ComputerSettings;

struct BotStep {
    std::vector<std::string> sends;  // request lines, without newlines
    std::vector<std::string> log;    // what it did, one line each
    bool done = false;               // nothing more to do: close the connection
    int status = 0;                  // when done: 0 its round is over, 1 it could not play
    bool connect = false;            // open a new connection (room::Output::connect)
};

class Bot {
public:
    // The move for the room's seat on the room's board, or an empty path when there is none.
    using Chooser = std::function<rules::Path(const room::Room &room)>;

    Bot(const std::string &name, const std::string &host_address, const BotSettings &settings);
    // With another chooser in place of the engine (tests).
    Bot(const std::string &name, const std::string &host_address, Chooser choose);

    std::string login_line() const { return room_.login_line(); }
    // Opt in to the protocol's extension where the server offers it: a lost connection is
    // then followed by a new one, and the seat is got back.
    void use_extension() { room_.use_extension(); }
    BotStep on_server_line(const std::string &line);
    // The front end's steady clock, for the room's watch of a quiet round and its tries for a
    // new connection.
    BotStep tick(long long now_ms);
    BotStep connection_lost(long long now_ms);
    BotStep reconnected();
    BotStep connect_failed(long long now_ms);
    BotStep closing();  // room::Room::closing
    long long next_tick() const { return room_.next_tick(); }
    bool replies_due() const { return room_.replies_due(); }

    static constexpr int kGiveUpMs = 5 * 60 * 1000;
    // How long a quiet round waits before the room looks into it, and before the bot leaves it.
    void set_patience(int quiet_ms, int give_up_ms);
    const room::Room &room() const { return room_; }
    // Tests play from a prepared position once the round has started.
    void set_board_for_test(const int board[rules::kCells]) { room_.set_board_for_test(board); }

private:
    void take(const room::Output &output, BotStep &step);
    void act(const room::Notice &notice, BotStep &step);
    void play(BotStep &step);

    room::Room room_;
    Chooser choose_;
    int give_up_ms_ = kGiveUpMs;
};

}  // namespace terminal
