// The opt-in extension of the protocol: a client that sends 1100 after its login may rejoin a
// held seat with its seat's token, list and watch the rounds being played, and is told of turn
// time limits. The extension's lines carry fields separated by one blank after the code, the
// first one after a blank too; a text field (a move, a name) is the last and runs to the end.
// This is their one home: the clients' builders and parser, the server's readers and
// formatters, and the bounds both sides rely on. docs/protocol.md tells it byte for byte.
#pragma once

#include <string>

#include "protocol/codes.h"

namespace protocol {

constexpr int kExtensionVersion = 1;
// A token: 128 random bits written as 32 lowercase hexadecimal digits.
constexpr int kTokenChars = 32;
constexpr int kTokenSize = kTokenChars + 1;
constexpr int kDefaultGraceSeconds = 120;

// What a round keeps of its moves, for rejoins and watchers: beyond any of these, the round's
// moves are no longer kept (its seats cannot be held, it cannot be watched from the start).
constexpr int kMaxKeptMoves = 1000;
constexpr int kMaxKeptMoveBytes = 16384;  // the move texts together
constexpr int kMaxKeptMoveChars = 400;    // one move text
constexpr int kMaxWatchers = 16;          // per round

// A seat as the round's state tells it.
enum class SeatState { kPlaying, kAway, kFinished, kLeft };
const char *seat_state_word(SeatState state);

// The refusals' words (0190 CODE REASON).
inline constexpr const char kRejoinRefused[] = "refused";
inline constexpr const char kNoSuchRound[] = "no-round";
inline constexpr const char kWatcherSeated[] = "seated";
inline constexpr const char kWatchersFull[] = "full";
inline constexpr const char kMovesNotKeptWord[] = "not-kept";

// A token's form: kTokenChars lowercase hexadecimal digits and nothing else.
bool is_token(const std::string &text);

// ---- building requests (clients); the lines without their newline ------------------------
std::string opt_in_line();                          // 1100
std::string rejoin_line(const std::string &token);  // 1110
std::string list_rounds_line();                     // 1120
std::string watch_line(int round);                  // 1130
std::string stop_watching_line();                   // 1135

// ---- reading requests (the server) --------------------------------------------------------
// Each takes a line as read (n characters, its newline included or not, a carriage return
// before it allowed) and is strict: anything but the fields as written makes it false.

// 1100 with no version or with one (every version opts in to the one the server speaks).
bool read_opt_in(const char *line, int n);
// 1110: the token into token (kTokenSize bytes, terminated).
bool read_rejoin(const char *line, int n, char *token);
// 1130: a round 1 to 99.
bool read_watch(const char *line, int n, int &round);
// 1120 and 1135: the code alone.
bool read_bare(const char *line, int n);

// ---- forming reply texts (the server) -----------------------------------------------------
// Into a kLineSize buffer, the text after the code (starting with its blank); the length.

int format_opted_in(char *out, int version, int grace_seconds, int limit_seconds);  // 0100
int format_round_listed(char *out, int round, int count, int turn, int moves, int watchers,
                        bool kept);  // 0120
int format_number(char *out, int value);  // 0129 N; 0168, 0169, 0170 ROUND
int format_seat_token(char *out, int round, int seat, const char *token);  // 0140
// 0151, 0156, 0163, 0164, 0165.
int format_round_seat(char *out, int round, int seat);
// 0150, 0155.
int format_round_seat_seconds(char *out, int round, int seat, int seconds);
int format_state_begins(char *out, int round, int count, int seat, int turn, int moves);  // 0160
int format_state_seat(char *out, int round, int seat, SeatState state, int slot,
                      const char *name);  // 0161
// 0162: the move text as it was relayed, without its newline, cut where the line ends.
int format_state_move(char *out, int round, int seat, const char *text, int length);
int format_refused(char *out, Code request, const char *reason);  // 0190

// ---- reading replies (clients) ------------------------------------------------------------

struct ExtensionReply {
    int version = 0, grace = 0, limit = 0;  // 0100
    int round = 0;                          // every line but 0100, 0129, 0190
    int seat = 0;                           // 0140, 015x, 0160 (own, 0 for a watcher), 0161 to 0165
    int seconds = 0;                        // 0150, 0155
    int count = 0;                          // players (0120, 0160); rounds listed (0129)
    int turn = 0;                           // 0120, 0160: the seat to move, 0 for nobody
    int moves = 0;                          // 0120, 0160
    int watchers = 0;                       // 0120
    bool kept = false;                      // 0120
    SeatState state = SeatState::kPlaying;  // 0161
    int slot = 0;                           // 0161: 0 unless playing
    std::string name;                       // 0161: "name@host"
    std::string text;                       // 0162: the move text
    std::string token;                      // 0140
    Code refused = kNoCode;                 // 0190: the request refused
    std::string reason;                     // 0190
};

// The extension's reply codes.
bool is_extension_reply(Code code);
// The text after the code of an extension reply, read strictly for its code: false when it
// is not what the server writes.
bool parse_extension_reply(Code code, const std::string &text, ExtensionReply &out);

}  // namespace protocol
