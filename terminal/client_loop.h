// The event loop of starhop-client: one poll() over the server's connection and the console's
// input, every line handed to the Session, whatever it asks for carried out.
//
// The loop never waits on one side alone: output to the server waits in the link's queue, and
// the console is told of every text at once. It sends the login line first and gives up a
// server that does not answer it in time. It knows nothing of readline or of the terminal:
// any Console serves. Start reading at run_client().
#pragma once

#include <string>

#include "terminal/console.h"
#include "terminal/server_link.h"
#include "terminal/text_session.h"

namespace terminal {

struct LoopSettings {
    std::string server;          // "HOST port PORT", for the messages
    int login_wait_ms = 10000;   // for the server's welcome after the connection is made
    int drain_wait_ms = 2000;    // at the end, for queued lines to reach the server
};

// Runs until the user quits or the input ends (0), or the connection is lost or given up (1).
int run_client(ServerLink &link, Session &session, Console &console, const LoopSettings &settings);

}  // namespace terminal
