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

// A decline by s: 0035 naming s to every other client seated in round r, each of them back to
// ready, every seat emptied; the number stays taken (dissolved) until a 1060 names it.
void call_off(int r, int s);
// s goes (its connection ended, or 1080) before round r's game has started: the round is
// called off as if s had declined, and its number is free at once.
void call_off_before_start(int r, int s);

// Round r is ended (1060): its number is free again, and every client it seated last is listed
// ready again, or playing in another round that still counts it as a player.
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
