// The codes and limits of the starhopd wire protocol, shared by the server and every client.
//
// One table, kCodes, names each request and reply code once, with the four characters that
// open its line. code_text() writes a code; reply_code() reads one back as a client must:
// strictly, four digits that form a code a client receives, anything else an operator line.
// (The server reads a request's code leniently, as the C library reads digits: signal_code
// in server/lineio.h.) Start reading at Code.
//
// This is the protocol library's main header. Beside it: framer.h (cutting lines, with a policy
// for over-long ones), outbox.h (bounded output), requests.h (the login line and requests:
// builders and field readers), replies.h (reply formatters and strict parsers), move_text.h
// (a move as text), numbers.h (strict decimal numbers and ports) and extension.h (the opt-in
// extension's lines: rejoining, watching, turn limits).
#pragma once

#include <string>

namespace protocol {

// A line buffer: a line holds at most kLineSize - 1 bytes, its newline included, and a
// terminator. The server reads requests and writes replies in such buffers.
constexpr int kLineSize = 512;
constexpr int kMaxLineBytes = kLineSize - 1;
// A request longer than this before its newline would reach the server as two lines.
constexpr int kMaxRequestChars = kMaxLineBytes - 1;

constexpr int kMaxSlot = 99;   // client slots 1 to 99
constexpr int kMaxRound = 99;  // round numbers 1 to 99
// What the server keeps of a login's user name and host address, and their buffer sizes.
constexpr int kNameChars = 19;
constexpr int kHostChars = 29;
constexpr int kNameSize = kNameChars + 1;
constexpr int kHostSize = kHostChars + 1;
// The login line's lengths are two decimal digits.
constexpr int kMaxLoginField = 99;

// Every code, by the number its four characters form.
enum Code : int {
    kNoCode = 0,  // an operator line, or any line whose first four characters are no code

    // Requests, client to server.
    kAskUserCount = 1010,
    kAskUserList = 1020,
    kCreateRound = 1030,
    kAnswer = 1040,
    kMove = 1050,
    kTurnResult = 1055,
    kEndRound = 1060,
    kLeave = 1080,
    kPassOn = 1500,  // also what the other players receive: the request line unchanged

    // Requests of the extension (taken only from a client that has opted in, but kOptIn).
    kOptIn = 1100,
    kRejoin = 1110,
    kListRounds = 1120,
    kWatch = 1130,
    kStopWatching = 1135,

    // Replies, server to client.
    kUserCount = 10,
    kUserEntry = 20,
    kInvitation = 30,
    kDeclined = 35,
    kRoundStart = 40,
    kTurn = 50,
    kMoveRelayed = 60,
    kRoundEnded = 70,
    kMemberLeft = 80,

    // Replies of the extension, sent only to clients that have opted in.
    kOptedIn = 100,
    kRoundListed = 120,
    kRoundsListed = 129,
    kSeatToken = 140,
    kSeatAway = 150,
    kSeatBack = 151,
    kTurnTimeWarning = 155,
    kTurnTimeOut = 156,
    kStateBegins = 160,
    kStateSeat = 161,
    kStateMove = 162,
    kWatchedTurn = 163,
    kWatchedFinish = 164,
    kWatchedLeave = 165,
    kWatchOver = 168,
    kStateEnd = 169,
    kMovesNotKept = 170,
    kRefused = 190,
};

struct CodeEntry {
    Code code;
    const char *text;  // the four characters that open its line
    bool to_client;    // a client receives lines with this code
};

inline constexpr CodeEntry kCodes[] = {
    {kAskUserCount, "1010", false}, {kAskUserList, "1020", false}, {kCreateRound, "1030", false},
    {kAnswer, "1040", false},       {kMove, "1050", false},        {kTurnResult, "1055", false},
    {kEndRound, "1060", false},     {kLeave, "1080", false},       {kPassOn, "1500", true},
    {kUserCount, "0010", true},     {kUserEntry, "0020", true},    {kInvitation, "0030", true},
    {kDeclined, "0035", true},      {kRoundStart, "0040", true},   {kTurn, "0050", true},
    {kMoveRelayed, "0060", true},   {kRoundEnded, "0070", true},   {kMemberLeft, "0080", true},
    {kOptIn, "1100", false},        {kRejoin, "1110", false},      {kListRounds, "1120", false},
    {kWatch, "1130", false},        {kStopWatching, "1135", false},
    {kOptedIn, "0100", true},       {kRoundListed, "0120", true},  {kRoundsListed, "0129", true},
    {kSeatToken, "0140", true},     {kSeatAway, "0150", true},     {kSeatBack, "0151", true},
    {kTurnTimeWarning, "0155", true}, {kTurnTimeOut, "0156", true}, {kStateBegins, "0160", true},
    {kStateSeat, "0161", true},     {kStateMove, "0162", true},    {kWatchedTurn, "0163", true},
    {kWatchedFinish, "0164", true}, {kWatchedLeave, "0165", true}, {kWatchOver, "0168", true},
    {kStateEnd, "0169", true},      {kMovesNotKept, "0170", true}, {kRefused, "0190", true},
};

// The four characters of a code; "" for kNoCode and anything not in the table. Written out
// here, and always inlined, so that a call with a code known at compile time costs nothing.
[[gnu::always_inline]] constexpr const char *code_text(Code code)
{
    for (const CodeEntry &entry : kCodes)
        if (entry.code == code)
            return entry.text;
    return "";
}

// The code of a line a client receives: its first four characters are digits that form a
// reply code or 1500. kNoCode for operator lines and anything else.
Code reply_code(const std::string &line);

}  // namespace protocol
