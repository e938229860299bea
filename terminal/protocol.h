// The client's side of the starhopd wire protocol: request lines built, reply lines read.
//
// Requests are built here and nowhere else, each by one small function, so every format
// exists once; every builder returns the line without its newline. Reply parsers are strict:
// a field that is not what the server writes makes the parser return false, and the caller
// shows the line as a warning instead of acting on it.
#pragma once

#include <string>
#include <vector>

// The server reads at most 511 bytes per line, newline included; longer lines would be split
// into two requests, so no request may exceed this many characters before its newline.
constexpr int kMaxRequestChars = 510;

// Login lines carry two-digit lengths.
constexpr int kMaxLoginField = 99;
// What the server keeps of a user name; longer names are cut by the server.
constexpr int kServerNameChars = 19;
constexpr int kMaxSlot = 99;
constexpr int kMaxRound = 99;

// Reply codes; kChatLine marks a relayed 1500 line, kNotAReply an operator line or anything
// else without a reply code of its own.
enum ReplyCode {
    kNotAReply = 0,
    kUserCount = 10,
    kUserEntry = 20,
    kInvitation = 30,
    kDeclined = 35,
    kRoundStart = 40,
    kTurn = 50,
    kMoveRelayed = 60,
    kRoundEnded = 70,
    kMemberLeft = 80,
    kChatLine = 1500,
};

// --- requests -------------------------------------------------------------------------------

// A user name fit for the login line: 1 to 99 bytes, no control characters, and no '@' or ','
// (they would make user lists and invitations ambiguous). False with a reason otherwise.
bool check_user_name(const std::string &name, std::string &error);

// Two-digit name length, name, two-digit address length, address. Both must have passed
// their checks (the address is at most 99 bytes of printable text).
std::string login_line(const std::string &name, const std::string &host_address);
std::string request_user_count();
std::string request_user_list();
// own slot first, then the others: the player count is 1 + others.size().
std::string request_round(int own_slot, const std::vector<int> &others);
std::string request_answer(int round, int own_slot, bool accept);
std::string request_move(int round, const std::string &move_text);
std::string request_result(int round, int seat, int finished);
std::string request_end(int round);
std::string request_leave(int seat);
std::string request_say(const std::string &text);

// --- replies --------------------------------------------------------------------------------

// The code of a line from the server; kNotAReply for operator lines and anything unknown.
int reply_code(const std::string &line);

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
    std::vector<Member> members;  // in seat order
};

bool parse_user_count(const std::string &text, int &count, int &slot);
bool parse_user_entry(const std::string &text, UserEntry &entry);
bool parse_invitation(const std::string &text, Invitation &invitation);
bool parse_round_start(const std::string &text, int &round, int &count, int &seat);
// 0050: a seat 1 to 6, or 0 when nobody is left to move.
bool parse_turn(const std::string &text, int &seat);
// 0080: a seat 1 to 6.
bool parse_seat(const std::string &text, int &seat);
