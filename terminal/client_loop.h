// The event loop of starhop-client, for the plain client and its bot mode alike: one poll()
// over the server's connection and the console's input, every line handed to what runs over
// it (a LoopClient: the Session, or the Bot), whatever it asks for carried out.
//
// The loop never waits on one side alone: output to the server waits in the link's queue, and
// the console is told of every text at once. It sends the login line first and gives up a
// server that does not answer it in time. It keeps the one clock of the program: the client
// is ticked after every batch of lines and when it asks (a quiet round is looked into). At the
// end (quit, the end of the input, the bot done) it gives what is in flight a bounded time:
// the queued lines to go out, and the replies still due (the welcome, a listing) to be shown.
// When the connection is lost while the client has a seat (or a watched round) to get back, it
// makes new connections as the client asks (each tried without waiting, the console served
// meanwhile) until the client has it back or gives it up; otherwise it ends as before. It
// knows nothing of readline or of the terminal: any Console serves. Start reading at
// run_loop().
#pragma once

#include <string>

#include "terminal/console.h"
#include "terminal/server_link.h"
#include "terminal/text_session.h"

namespace terminal {

struct LoopSettings {
    std::string server;          // "HOST port PORT", for the messages
    int login_wait_ms = 10000;   // for the server's welcome after the connection is made
    int drain_wait_ms = 2000;    // at the end, for queued lines and replies due
    std::string farewell = "bye";  // shown at a normal end ("" for none)
};

// What runs over the loop. Every call adds what to send and show to out; out.quit ends the
// loop with out.status.
class LoopClient {
public:
    virtual ~LoopClient() = default;
    virtual std::string login_line() const = 0;
    virtual bool logged_in() const = 0;
    virtual void on_server_line(const std::string &line, Effects &out) = 0;
    virtual void on_user_line(const std::string &line, Effects &out) = 0;
    // now_ms on the loop's steady clock.
    virtual void tick(long long now_ms, Effects &out) = 0;
    // When the next tick is wanted; room::QuietWatch::kNever for none.
    virtual long long next_tick() const = 0;
    // Replies to what was sent are still to come.
    virtual bool replies_due() const = 0;
    // The connection ended (room::Room::connection_lost); while rejoining() holds, the loop
    // makes a new one when out.connect asks, and says how that went.
    virtual void connection_lost(long long now_ms, Effects &out) = 0;
    virtual bool rejoining() const = 0;
    virtual void reconnected(Effects &out) = 0;
    virtual void connect_failed(long long now_ms, Effects &out) = 0;
    // The loop is about to end and close the connection (room::Room::closing).
    virtual void closing(Effects &out) = 0;
    virtual std::string prompt() const { return ""; }
};

// Runs until the client quits or the input ends (out.status, 0 for the user), or the
// connection is lost or given up (1).
int run_loop(ServerLink &link, LoopClient &client, Console &console, const LoopSettings &settings);

// The plain client: the session over the console.
int run_client(ServerLink &link, Session &session, Console &console, const LoopSettings &settings);

}  // namespace terminal
