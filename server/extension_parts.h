// What the extension's files share (extended.cpp, watching.cpp): who is told, refusals, a
// round's state and the end of a watch. Lines go only to clients that opted in.
#pragma once

#include "protocol/codes.h"

namespace starhopd {

// Slot c (0: nobody) has opted in to the extension.
bool opted_in(int c);
// Sends slot c the reply code with its text.
void tell(int c, protocol::Code code, const char *text);
// Every watcher of round r.
void tell_watchers(int r, protocol::Code code, const char *text);
// 0190: request refused for that reason.
void refuse(int s, protocol::Code request, const char *reason);
// The whole state of round r to slot s, whose seat it is (0 for a watcher).
void send_state(int s, int r, int seat);
// Slot s watches nothing from now on; 0168 tells it so when it watched a round.
void end_watch(int s);

}  // namespace starhopd
