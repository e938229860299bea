// Replies: every reply text, with the server's formatter and the clients' parser side by side.
//
// The server forms each text with one function per code (format_NNNN into a kLineSize buffer:
// no code, no newline; it returns the length). Clients read texts strictly: a field that is not
// what the server writes makes the parser return false, and the caller shows the line instead
// of acting on it. read_reply() reads a whole received line into a typed Reply; start there.
#pragma once

#include <string>
#include <vector>

#include "protocol/codes.h"
#include "protocol/extension.h"

namespace protocol {

// ---- forming reply texts (the server) ---------------------------------------------------

int format_0010(char *out, int user_count, int slot);
int format_0020(char *out, int slot, bool playing, const char *name, const char *host);
// One invitation entry, appended to list (kLineSize bytes); returns the list's length.
int append_0030_entry(char *list, int slot, const char *name, const char *host);
int format_0030(char *out, int round, const char *list);
int format_0035(char *out, const char *name, const char *host);
int format_0040(char *out, int round, int players, int seat);
int format_0050(char *out, int seat);
// The move text, copied as it is (it may hold a NUL; the reply stops there like any text).
int format_0060(char *out, const char *text, int length);
int format_0070(char *out);
int format_0080(char *out, int seat);

// ---- reading reply texts (clients) -------------------------------------------------------

// The text after the four-character code (empty for shorter lines).
std::string reply_text(const std::string &line);

struct UserEntry {
    int slot = 0;
    bool playing = false;
    std::string name;
    std::string host;
};

struct Member {
    int slot = 0;
    std::string user;  // "name@host" as the server wrote it
};

struct Invitation {
    int round = 0;
    std::vector<Member> members;  // in seat order, 1 to 6 of them
};

// 0010: users on line, and the receiver's slot (0 to 99).
bool parse_user_count(const std::string &text, int &count, int &slot);
// 0020: a slot 1 to 99.
bool parse_user_entry(const std::string &text, UserEntry &entry);
// 0030: a round 1 to 99 and 1 to 6 members with slots 1 to 99.
bool parse_invitation(const std::string &text, Invitation &invitation);
// 0035: the decliner as "name@host".
bool parse_declined(const std::string &text, std::string &user);
// 0040: a round 1 to 99, a player count that makes a game, a seat in play for it.
bool parse_round_start(const std::string &text, int &round, int &count, int &seat);
// 0040 in the server's shape (a round 1 to 99, then two digits), whatever the digits say: a
// client awaiting a start refuses one that contradicts itself instead of waiting on.
bool parse_round_start_shape(const std::string &text, int &round, int &count, int &seat);
// 0050: a seat 1 to 6, or 0 when nobody is left to move.
bool parse_turn(const std::string &text, int &seat);
// 0080: a seat 1 to 6.
bool parse_member_left(const std::string &text, int &seat);

// A line from the server, read by its code.
struct Reply {
    Code code = kNoCode;    // kNoCode: an operator line; kPassOn: another player's 1500 line
    bool readable = false;  // the text is what the server writes for the code
    std::string text;       // after the code; the whole line for an operator line
    int users = 0;          // 0010
    int slot = 0;           // 0010: the receiver's own
    UserEntry user;         // 0020
    Invitation invitation;  // 0030
    std::string decliner;   // 0035
    int round = 0;          // 0040
    int players = 0;        // 0040
    int seat = 0;           // 0040 the receiver's, 0050 the one to move, 0080 the leaver
    ExtensionReply extension;  // the extension's replies (is_extension_reply)
};

// Lines whose texts carry nothing to check (0060, 0070, 1500, operator lines) are readable.
Reply read_reply(const std::string &line);

}  // namespace protocol
