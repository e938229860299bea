// Requests: the login line and every request line, each layout written down once, with the
// client's builder and the server's field readers side by side.
//
// Builders return the line without its newline; the values must fit their fields (rounds and
// slots 1 to 99, seats 1 to 6), and a value too wide is cut to the field so the layout holds.
// Readers take (line, length as read) and read a numeric field as the C library reads a
// leading decimal number (blanks, a sign, digits; no digits read as 0), from the characters of
// the field that the line really has: a short line never makes them read past its end.
#pragma once

#include <string>
#include <vector>

#include "protocol/codes.h"

namespace protocol {

// ---- the login line --------------------------------------------------------------------
// Two-digit name length, name, two-digit address length, address; it has no code.

// A user name fit for the login line: 1 to 99 bytes, no control characters, and no '@' or ','
// (they would make user lists and invitations ambiguous). False with a reason otherwise.
bool check_user_name(const std::string &name, std::string &error);

// Both fields must be at most 99 bytes (the name checked by check_user_name).
std::string login_line(const std::string &name, const std::string &host_address);

struct LoginLine {
    char name_length_text[3];  // the two characters of the name length field
    int name_length;           // as read; negative reads as an empty name
    char name[kNameSize];      // cut to kNameChars characters
    int host_length;
    char host[kHostSize];      // cut to kHostChars characters
};

// Takes what the line has: a field running past the line's end (or its newline) stops there.
void parse_login(const char *line, int n, LoginLine *out);

// ---- building requests (clients) --------------------------------------------------------
std::string user_count_line();  // 1010
std::string user_list_line();   // 1020
// 1030: the slots in seat order, the requester first; the player count is slots.size().
std::string create_round_line(const std::vector<int> &slots);
// 1040: the unread field at 7 carries the answering client's own slot.
std::string answer_line(int round, int own_slot, bool accept);
std::string move_line(int round, const std::string &move_text);    // 1050
std::string turn_result_line(int round, int seat, bool finished);  // 1055
std::string end_round_line(int round);                             // 1060
std::string leave_line(int seat);                                  // 1080
std::string pass_on_line(const std::string &text);                 // 1500

// What the clients put into their 1500 lines, so that each reads the other's: a chat line
// "NAME: TEXT", and the notice "NAME ended round N" that the one who ends a round sends,
// since the server tells nobody else.
std::string chat_text(const std::string &name, const std::string &said);
std::string ended_round_text(const std::string &name, int round);
// The notice read back from a 1500 line's text (after its code): false for any other text,
// and for a text with a colon before the notice's words (a chat line made to look like one).
bool parse_ended_round(const std::string &text, std::string &name, int &round);

// ---- reading requests (the server) ------------------------------------------------------

// The decimal number in characters [pos, pos + width) of a line of n characters.
int field_decimal(const char *line, int n, int pos, int width);

int request_round(const char *line, int n);               // 1040, 1050, 1055, 1060
int request_player_count(const char *line, int n);        // 1030
int request_listed_slot(const char *line, int n, int k);  // 1030, k-th listed slot from 0
bool request_accepts(const char *line, int n);            // 1040
int request_seat(const char *line, int n);                // 1055
int request_result(const char *line, int n);              // 1055
int request_leave_seat(const char *line, int n);          // 1080
// The move text of a 1050 line, newline included; empty for 7 characters or fewer.
int request_move_text(const char *line, int n, const char **text);

}  // namespace protocol
