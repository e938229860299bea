// What the server does for clients that opted in to the protocol's extension
// (protocol/extension.h, docs/protocol.md): their seats' tokens, seats held while their player
// is away and given back to a rejoin, the rounds' kept moves, watchers, and the turn time
// limit. Classic clients see none of it: every line here goes to a client that opted in, and
// the classic paths call the hooks below at the moments the extension's lines belong.
#pragma once

#include "protocol/extension.h"
#include "server/tables.h"

namespace starhopd {

// The operator's choices (starhopd --grace, --turn-limit); a test or the fuzzer sets its own.
struct ExtensionSettings {
    int grace_ms = protocol::kDefaultGraceSeconds * 1000;  // 0: no seat is ever held
    int turn_limit_ms = 0;                                 // 0: no limit
};
ExtensionSettings &extension_settings();

// Where tokens come from: 16 random bytes into bytes, false when there are none to be had.
// The system's random source unless a test or the fuzzer puts in its own (nullptr: the
// system's again).
using TokenSource = bool (*)(unsigned char bytes[16]);
void set_token_source(TokenSource source);

// ---- the requests (each from a client that has opted in, but 1100) --------------------------
void opt_in(int s, const char *line, int n);          // 1100
void rejoin(int s, const char *line, int n);          // 1110
void list_rounds(int s, const char *line, int n);     // 1120
void watch(int s, const char *line, int n);           // 1130
void stop_watching(int s, const char *line, int n);   // 1135

// ---- hooks of the classic paths ------------------------------------------------------------

// Right after the 0040 to the client at seat p of round r: its token, when it opted in.
void after_round_start(int r, int p);
// The game of round r has started: the seats' names are kept, the first turn timed.
void game_begins(int r);
// Slot s's 1050 was relayed in round r: the move is carried out on the round's board, kept
// and shown to the watchers if it is the turn's move (the first legal one of the seat to move).
void move_relayed(int r, int s, const char *text, int length);
// Seat p of round r has finished (1055 with a result) or left (any way).
void seat_finished(int r, int p);
void seat_left(int r, int p);
// The turn of round r has passed (its next is what the 0050 just sent named).
void turn_passed(int r);
// Round r ends (1060 from slot s): opted-in members and watchers are told.
void round_ends(int r, int s);

// Slot s's connection has ended while it plays seat p of started round r: true when the seat
// is held for it (the others that opted in are told), false when it leaves as in the classic
// protocol.
bool hold_seat(int s, int r, int p);
// Slot s has gone: it watches nothing any more.
void forget_watcher(int s);

// A client may hold a seat of round r at p, whether connected or away.
bool away(int r, int p);

// ---- time ---------------------------------------------------------------------------------
// Milliseconds from now until the next held seat's grace or turn limit is due (-1: none).
long long next_timer_ms(long long now);
// Gives up held seats whose grace has passed, warns and times out turns.
void run_timers(long long now);

}  // namespace starhopd
