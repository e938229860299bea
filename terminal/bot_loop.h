// starhop-client's bot mode over the client's loop (client_loop.h): the Bot (bot.h) as the
// loop's client, one line of what it does on the log for each thing it did, until it is done.
//
// No console input: the bot reads nothing but the server. Its searches run inside the loop,
// which then waits for them (a second at most at the hard level); the server's lines meanwhile
// wait in the socket. Start reading at run_bot().
#pragma once

#include <cstdio>

#include "terminal/bot.h"
#include "terminal/client_loop.h"
#include "terminal/server_link.h"

namespace terminal {

// Runs until the bot is done (its status: 0 its round is over, 1 it could not play) or the
// connection is lost (1). Writes its log lines to log.
int run_bot(ServerLink &link, Bot &bot, const LoopSettings &settings, std::FILE *log);

}  // namespace terminal
