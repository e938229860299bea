// What the server does for a connection as a whole and the round helpers the request
// handlers share: log-in, departure, the traced turn order and membership tests.
#pragma once

#include "server/tables.h"

namespace starhopd {

// Logs slot s in from its login line (n as read; 0 or less: the line could not be read, the
// slot stays free). Either way the 0010 reply is sent.
void login(int s, const char *line, int n);

// Slot s's connection has ended: free the slot, mark its seat finished and tell the others;
// its seats name nobody from then on (departed).
void depart(int s);

// Slot s is listed as its rounds now say: playing while a round counts it as a player (seats
// it, invited or in the game, and it has neither finished nor left), ready otherwise. It is
// listed for `latest` when that round is one of them, else for the one it was listed for while
// that still is, else for the highest. A free slot stays free. Every change of a seat that can
// change this ends here: the listing is what others read to tell who is free and whether a
// quiet round is gone.
void relist(int s, int latest = 0);

// A decline by s: 0035 naming s to every other client seated in round r, every seat emptied,
// each of them relisted; the number stays taken (dissolved) until a 1060 names it.
void call_off(int r, int s);
// s goes (its connection ended, or 1080) before round r's game has started: the round is
// called off as if s had declined, and its number is free at once.
void call_off_before_start(int r, int s);

// Round r is ended (1060): its number is free again, and every client it seated is relisted.
void release_round(int r);

// Seat p of started round r is given up (finished as gone): the others still playing but slot
// except are told (0080), and the turn passes when it was the seat's.
void give_up_seat(int r, int p, int except);

// next_player_no for round r's count and finish flags, from current_seat, with the server's
// trace of its arguments.
int traced_next_player_no(const Round &round, int current_seat);

// Seat p of round r holds a client (not departed) whose finish flag is not 1.
bool still_playing(int r, int p);
// Some seat of round r holds s.
bool seated_in(int r, int s);
// Some seat of round r holds s and that seat is still playing.
bool playing_in(int r, int s);
// Seats of round r whose client is still playing, or whose seat is held for it.
int members_playing(int r);

// Sends reply code/text to every member of round r still playing except slot except (0:
// nobody is left out), in seat order.
void reply_to_members(int r, int except, const char *code, const char *text);

// Handler for one request line of a logged-in slot (in handlers.cpp).
void dispatch(int s, const char *line, int n);

}  // namespace starhopd
