// What crosses the wire: the login line, the fixed-width request fields and one formatting
// function per reply text. Pure functions over (line, length as read), testable without
// sockets; each reply format exists here and nowhere else.
//
// Request fields are read as the C library reads a leading decimal number (blanks, a sign,
// digits; no digits read as 0) from the characters of the field that the line really has.
#pragma once

#include "server/lineio.h"
#include "server/tables.h"

// ---- request codes ---------------------------------------------------------------------
constexpr int kUserCount = 1010;
constexpr int kUserList = 1020;
constexpr int kCreateRound = 1030;
constexpr int kAnswer = 1040;
constexpr int kMove = 1050;
constexpr int kTurnResult = 1055;
constexpr int kEndRound = 1060;
constexpr int kLeave = 1080;
constexpr int kPassOn = 1500;

// ---- reply codes -----------------------------------------------------------------------
constexpr const char *kReplyUsers = "0010";
constexpr const char *kReplyListEntry = "0020";
constexpr const char *kReplyInvitation = "0030";
constexpr const char *kReplyDeclined = "0035";
constexpr const char *kReplyStart = "0040";
constexpr const char *kReplyTurn = "0050";
constexpr const char *kReplyMove = "0060";
constexpr const char *kReplyEnded = "0070";
constexpr const char *kReplyLeft = "0080";

// The decimal number in characters [pos, pos + width) of a line of n characters.
int field_decimal(const char *line, int n, int pos, int width);

// ---- login line ------------------------------------------------------------------------
struct LoginLine {
    char name_length_text[3];  // the two characters of the name length field
    int name_length;           // as read; negative reads as an empty name
    char name[kNameSize];      // cut to 19 characters
    int host_length;
    char host[kHostSize];      // cut to 29 characters
};

// Takes what the line has: a field running past the line's end (or its newline) stops there.
void parse_login(const char *line, int n, LoginLine *out);

// ---- request fields --------------------------------------------------------------------
int request_round(const char *line, int n);                // 1040, 1050, 1055, 1060
int request_player_count(const char *line, int n);         // 1030
int request_listed_slot(const char *line, int n, int k);   // 1030, k-th listed slot from 0
bool request_accepts(const char *line, int n);             // 1040
int request_seat(const char *line, int n);                 // 1055
int request_result(const char *line, int n);               // 1055
int request_leave_seat(const char *line, int n);           // 1080
// The move text of a 1050 line, newline included; empty for 7 characters or fewer.
int request_move_text(const char *line, int n, const char **text);

// ---- reply texts -----------------------------------------------------------------------
// Each writes the text (no code, no newline) into out, kLineSize bytes, and returns its length.
struct Member {
    int slot;
    const char *name;
    const char *host;
};

int format_0010(char *out, int user_count, int slot);
int format_0020(char *out, int slot, bool playing, const char *name, const char *host);
// One invitation entry, appended to list (kLineSize bytes).
int append_0030_entry(char *list, const Member &member);
int format_0030(char *out, int round, const char *list);
int format_0035(char *out, const char *name, const char *host);
int format_0040(char *out, int round, int seats_taken, int seat);
int format_0050(char *out, int seat);
// The move text, copied as it is (it may hold a NUL; the reply stops there like any text).
int format_0060(char *out, const char *text, int length);
int format_0070(char *out);
int format_0080(char *out, int seat);
