// The room window's contents and the window's actions for the room's notices (see
// room_screen.h). The words for a notice are in words_for(), its other actions in
// actions_for().
#include "client/room_screen.h"

#include <algorithm>
#include <cstdio>

#include "protocol/codes.h"
#include "protocol/extension.h"
#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "rules/rules.h"

namespace client {

namespace {

using room::Kind;
using room::Notice;
using room::Phase;
using room::Refusal;

// Turns the room's state and its notices into plain data for the window: message lines, dialog
// actions, list rows, labels and button flags. actions_for() handles one notice, taking its line
// from words_for() and then adding the dialog it opens or closes; room_view() describes the whole
// window afresh from the room, the session and the user's selection. Both only read what they are
// given and keep nothing between calls. Names and lines from other users go through shown_text(),
// which cuts them to this many bytes and replaces what cannot be printed.
constexpr std::size_t kMaxShownChars = 600;

std::string number(int value) { return std::to_string(value); }

// "bob@10.0.0.7 (seat 4)", or "seat 4" while nobody is known there; "you" for our own seat.
std::string seat_name(const room::Room &room, int seat)
{
    // The phase is tested too, so once the room is no longer playing, the same seat is named like
    // the others.
    if (seat == room.seat() && room.phase() == Phase::kPlaying)
        return "you";
    const std::string &member = room.member(seat);
    return member.empty() ? "seat " + number(seat)
                          : shown_text(member) + " (seat " + number(seat) + ")";
}

// Looks the slot up in the room's present user list; a slot that is not listed there becomes, for
// example, "user 7".
std::string user_name(const room::Room &room, int slot)
{
    for (const protocol::UserEntry &user : room.users())
        if (user.slot == slot)
            return shown_text(user.name + "@" + user.host);
    return "user " + number(slot);
}

// Commas between the parts and "and" before the last: "a", "a and b", "a, b and c"; no parts give
// an empty string.
std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
}

// Refusals, in the order of room::Refusal; %d takes the slot, round, seat or limit.
const char *const kRefusalWords[] = {
    "",
    "Wait for the server's welcome first.",
    "You are in a round already: leave it first.",
    "A round has 2, 3, 4 or 6 players: select 1, 2, 3 or 5 users.",
    "User %d is listed twice.",
    "You take seat 1 yourself: select only the others.",
    "Refresh the user list first.",
    "User %d is no longer on line: refresh the list.",
    "There is no open invitation to round %d.",
    "You play in no round.",
    "The round has not started yet: decline it to call it off.",
    "It is not your turn.",
    "Illegal move: %s.",
    "You are in no round: nobody would read it.",
    "A chat line may not hold control characters.",
    "A chat line holds at most %d characters.",
    "The connection is being got back: wait a moment, or Disconnect.",
    "This server does not list its rounds, nor show them to watchers.",
    "You are watching round %d: a watcher cannot play.",
    "You watch no round.",
};

// Catches an entry added on one side only, as long as kNotWatching stays the last enumerator. It
// cannot notice two entries in the wrong order.
static_assert(sizeof kRefusalWords / sizeof kRefusalWords[0] ==
                  static_cast<std::size_t>(Refusal::kNotWatching) + 1,
              "one entry per refusal");

std::string refusal_words(const Notice &n)
{
    const std::size_t index = static_cast<std::size_t>(n.refusal);
    // A value outside the table gets a general word instead of reading past its end.
    if (index >= sizeof kRefusalWords / sizeof kRefusalWords[0])
        return "Refused.";
    // Must come before snprintf: this entry holds %s, and the call below passes an int.
    if (n.refusal == Refusal::kIllegalMove)
        return "Illegal move: " + n.reason + ".";
    char text[160];
    // Adding the four fields picks out the one the refusal uses, which works only while the other
    // three are zero: slot 5 with the rest 0 prints "User 5 is listed twice." A refusal that
    // filled two of them would show their sum. Entries without %d ignore the argument.
    std::snprintf(text, sizeof text, kRefusalWords[index], n.slot + n.round + n.seat + n.limit);
    return text;
}

std::string ignored_words(const Notice &n)
{
    // Names the ignored line by its protocol code; any code not listed here is just "a line". Only
    // the first three reasons below use it.
    const char *what = n.code == protocol::kTurn         ? "a turn notice"
                       : n.code == protocol::kMoveRelayed ? "a move"
                       : n.code == protocol::kMemberLeft  ? "a departure notice"
                       : n.code == protocol::kRoundStart  ? "the start of another round"
                                                          : "a line";
    switch (n.ignored) {
    case room::Ignored::kNotPlaying: return std::string("Ignored ") + what + ": you play in no round.";
    case room::Ignored::kPlayingAnother: return std::string("Ignored ") + what + " while you play.";
    case room::Ignored::kSeatNotInPlay:
        return std::string("Ignored ") + what + " for a seat not in play.";
    case room::Ignored::kNobodysTurn: return "Ignored a move while it is nobody's turn.";
    // These two leave the switch for the general sentence at the end.
    case room::Ignored::kNotExpected:
    case room::Ignored::kNone: break;
    }
    return "Ignored a line from the server.";
}

std::string welcome_words(const Notice &n, const Session &session)
{
    if (n.slot == 0)
        return "";  // a full server gives no slot: the alert says it
    return "Connected to " + session.host + " port " + number(session.port) + " as " +
           shown_text(session.name) + ": you are user " + number(n.slot) + ", " +
           number(n.users) + (n.users == 1 ? " user" : " users") + " on line.";
}

// "2 minutes", "90 seconds", "1 second".
std::string duration_words(int seconds)
{
    // Minutes are used only from 120 seconds up and only when they come out whole: 180 gives "3
    // minutes", while 60 and 150 stay "60 seconds" and "150 seconds". That is why "minutes" needs
    // no singular.
    if (seconds >= 120 && seconds % 60 == 0)
        return number(seconds / 60) + " minutes";
    return number(seconds) + (seconds == 1 ? " second" : " seconds");
}

// A wait of the reconnection's: "0.25 seconds", "8 seconds".
std::string wait_words(int ms)
{
    // Whole seconds go through duration_words(), so 1000 gives "1 second" and 120000 gives "2
    // minutes".
    if (ms % 1000 == 0)
        return duration_words(ms / 1000);
    char text[32];
    // Two significant digits and no trailing zeros: 250 ms gives "0.25 seconds" and 1500 ms gives
    // "1.5 seconds".
    std::snprintf(text, sizeof text, "%.2g seconds", ms / 1000.0);
    return text;
}

// Here limit is how long a seat is kept and seconds is the time for a move. Zero leaves the
// sentence out, and with both zero the empty result means no message line at all.
std::string opted_in_words(const Notice &n)
{
    std::string out;
    if (n.limit > 0)
        out = "The server keeps your seat for " + duration_words(n.limit) +
              " if your connection is lost; the game window reconnects by itself.";
    if (n.seconds > 0)
        out += std::string(out.empty() ? "" : " ") + "Every move must be made within " +
               duration_words(n.seconds) + ".";
    return out;
}

// Why a seat, or a watched round, could not be got back after a lost connection.
std::string rejoin_failed_words(const Notice &n)
{
    const std::string round = "round " + number(n.round);
    // Every reason ends with this tail. Seat 0 marks a watched round, so a watcher reads "you no
    // longer watch" and a player "you are out of".
    const std::string out = n.seat == 0 ? ": you no longer watch " + round + "."
                                        : ": you are out of " + round + ".";
    switch (n.lost) {
    case room::Lost::kGraceOver:
        return "The server could not be reached while it kept " +
               (n.seat == 0 ? round : std::string("your seat")) + out;
    case room::Lost::kRefused:
        return n.seat == 0 ? "The server no longer shows " + round + out
                           : "The server did not give your seat back (it is no longer kept)" + out;
    case room::Lost::kNoExtension: return "The server no longer offers to rejoin" + out;
    case room::Lost::kServerFull: return "The server is full" + out;
    // Both fall through to the last sentence, which quotes the reason why the state did not
    // replay.
    case room::Lost::kBadState:
    case room::Lost::kNone: break;
    }
    return "The state of " + round + " does not replay (" + n.reason + ")" + out;
}

std::string watch_refused_words(const Notice &n)
{
    const std::string round = "Cannot watch round " + number(n.round);
    // A notice with a code is about a state that came but could not be replayed, and its reason
    // says why. Without a code, the reason is the server's own word, compared below with the
    // protocol's known ones.
    if (n.code != protocol::kNoCode)
        return "The state of round " + number(n.round) + " does not replay (" + n.reason +
               "): you do not watch it.";
    if (n.reason == protocol::kNoSuchRound)
        return round + ": no game is being played with that number.";
    if (n.reason == protocol::kWatcherSeated)
        return round + ": you play in it.";
    if (n.reason == protocol::kWatchersFull)
        return round + ": it has as many watchers as it may have.";
    if (n.reason == protocol::kMovesNotKeptWord)
        return round + ": it has more moves than the server keeps.";
    // A word not known here is quoted as it came, through shown_text().
    return round + " (" + shown_text(n.reason) + ").";
}

std::string turn_words(const Notice &n, const room::Room &room)
{
    // Seat 0 means that no seat has the turn, so it has to be tested before it is taken for a seat
    // number.
    if (n.seat == 0)
        return "Nobody is left to move.";
    if (n.seat == room.seat())
        return std::string("Your turn: move a ") + seat_colour(n.seat) + " piece.";
    return "Turn of " + seat_name(room, n.seat) + ".";
}

// The line for the message area, "" for none.
std::string words_for(const Notice &n, const room::Room &room, const Session &session)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators points out a
    // new Kind. Returning "" keeps a notice out of the message area, which actions_for() relies
    // on.
    switch (n.kind) {
    case Kind::kRefused: return refusal_words(n);
    case Kind::kSlotPlaying:
        return user_name(room, n.slot) + " is playing in another round; invited all the same.";
    case Kind::kInvited: {
        std::vector<std::string> names;
        for (int slot : n.slots)
            names.push_back(user_name(room, slot));
        return "Invited " + joined(names) + " to a game of " + number(n.players) +
               " players; it starts when all have accepted.";
    }
    case Kind::kAccepted:
        return "Accepted round " + number(n.round) + "; it starts when all have accepted.";
    case Kind::kDeclinedByUs: return "Declined round " + number(n.round) + ".";
    case Kind::kMoved: return "You moved " + protocol::encode_move(n.path) + ".";
    case Kind::kFinished: return "All your pieces are home: you have finished!";
    case Kind::kOutOfRound: return "The others play on without you.";
    case Kind::kGameOver: return "Every seat has finished: the game is over.";
    case Kind::kLeft: return "You left round " + number(n.round) + ".";
    case Kind::kEndSent: return "You ended round " + number(n.round) + ".";
    case Kind::kSaid: return shown_text(protocol::chat_text(session.name, n.text));
    case Kind::kWelcome: return welcome_words(n, session);
    // These two, like kRoundsListed below, change only the lists, which room_view() builds from
    // the room.
    case Kind::kUserCount:
    case Kind::kUserListed: return "";
    case Kind::kInvitation:
        return "Invitation to round " + number(n.invitation.round) + " from " +
               shown_text(n.invitation.members[0].user) + ".";
    case Kind::kDeclineNotice: return shown_text(n.text);
    case Kind::kRoundOff: return "Round " + number(n.round) + " is off.";
    case Kind::kOwnRoundOff: return "Your invitation is off.";
    case Kind::kRoundStarted:
        return "Round " + number(n.round) + " starts: " + number(n.players) +
               " players; you are seat " + number(n.seat) + " (" + seat_colour(n.seat) + ").";
    case Kind::kBadStart:
        return "Round " + number(n.round) + " cannot be played (" + n.reason + "): you left it.";
    case Kind::kTurn: return turn_words(n, room);
    case Kind::kMoveApplied:
        return seat_name(room, n.seat) + " moved " + protocol::encode_move(n.path) + ".";
    case Kind::kSeatFinished: return seat_name(room, n.seat) + " has finished.";
    case Kind::kMemberLeft: return seat_name(room, n.seat) + " left the round.";
    // Round 0 stands for a number that is not known, so the sentence leaves it out.
    case Kind::kRoundEnded:
        return n.round == 0 ? std::string("A round was ended.")
                            : "Round " + number(n.round) + " ended; its number is free.";
    case Kind::kEndedByMember:
        return "Round " + number(n.round) + " was ended by another player: you are out of it.";
    case Kind::kRoundQuiet: return "Nothing has come from the round for a while.";
    case Kind::kChat: return shown_text(n.text);
    case Kind::kOperator: return "Server: " + shown_text(n.text);
    case Kind::kUnreadable: return "Ignored an unreadable line from the server: " + shown_text(n.text);
    case Kind::kIgnored: return ignored_words(n) + " (" + shown_text(n.text) + ")";
    case Kind::kMoveRefused:
        return "Refused the move of " + seat_name(room, n.seat) + ": " + n.reason + " (" +
               shown_text(n.text) + ").";
    // The protocol's extension.
    case Kind::kOptedIn: return opted_in_words(n);
    case Kind::kConnectionLost: return "Connection lost; reconnecting...";
    // The limit field holds milliseconds here, unlike in kOptedIn, where it holds seconds.
    case Kind::kReconnectWait: return "No connection yet; trying again in " + wait_words(n.limit) + ".";
    case Kind::kLoggedInAgain:
        return n.slot == 0 ? "" : "Connected again: you are user " + number(n.slot) + ".";
    // Seat 0 again means a watcher, who gets the round back but has no seat or colour to be told.
    case Kind::kRejoined:
        return n.seat == 0 ? "Back to watching round " + number(n.round) + "."
                           : "Back in round " + number(n.round) + ": you are seat " +
                                 number(n.seat) + " (" + seat_colour(n.seat) + ") again.";
    case Kind::kRejoinFailed: return rejoin_failed_words(n);
    case Kind::kSeatAway:
        return seat_name(room, n.seat) + " lost the connection; the server keeps the seat for " +
               duration_words(n.seconds) + ".";
    case Kind::kSeatBack: return seat_name(room, n.seat) + " is back.";
    case Kind::kTurnTimeWarning:
        return "Hurry: " + duration_words(n.seconds) + " left for your move.";
    // The first text is for our own seat once the room has left the round; acts_for() tests the
    // same two things before it opens an alert, so change them together.
    case Kind::kTurnTimeOut:
        return n.seat == room.seat() && room.phase() != Phase::kPlaying
                   ? "Your time for the move ran out: you are out of round " + number(n.round) + "."
                   : seat_name(room, n.seat) + " ran out of time and left the round.";
    case Kind::kMovesNotKept:
        return "Round " + number(n.round) +
               " has more moves than the server keeps: it can no longer be rejoined or watched.";
    case Kind::kRoundsListed: return "";
    case Kind::kWatching:
        return "Watching round " + number(n.round) + ": " + number(n.players) + " players, " +
               number(n.limit) + (n.limit == 1 ? " move" : " moves") +
               " so far. Stop Watching ends it.";
    // The code separates a round that is over from a watch that ended while the round may go on.
    case Kind::kWatchEnded:
        return n.code == protocol::kWatchOver
                   ? "Round " + number(n.round) + " is over: you no longer watch it."
                   : "You no longer watch round " + number(n.round) + ".";
    case Kind::kWatchRefused: return watch_refused_words(n);
    }
    return "";
}

Action action(Action::Kind kind)
{
    Action a;
    a.kind = kind;
    return a;
}

// The dialog a notice opens or closes, besides its message line.
void acts_for(const Notice &n, const room::Room &room, const Session &session,
              std::vector<Action> &out)
{
    // Slot 0 is a server without a free place. welcome_words() gives no line for it, so this alert
    // is the only thing the user sees.
    if (n.kind == Kind::kWelcome && n.slot == 0) {
        Action alert = action(Action::kAlert);
        alert.text = "The server is full: it serves no more users now. Try again later.";
        out.push_back(alert);
    } else if (n.kind == Kind::kInvitation) {
        Action open = action(Action::kInvitation);
        open.round = n.invitation.round;
        // The whole invitation goes along, because the dialog's text is made from its list of
        // members.
        open.invitation = n.invitation;
        out.push_back(open);
    } else if (n.kind == Kind::kRoundOff) {
        // Carries the round's number, which tells whose invitation is off when it is not the one
        // on the screen.
        Action off = action(Action::kInvitationOff);
        off.round = n.round;
        out.push_back(off);
    } else if ((n.kind == Kind::kRejoinFailed && n.seat != 0 && n.lost != room::Lost::kGraceOver) ||
               (n.kind == Kind::kTurnTimeOut && n.seat == room.seat() &&
                room.phase() != Phase::kPlaying)) {
        // The board stays as it was (the game goes on at this screen); the others play on.
        Action alert = action(Action::kAlert);
        // Repeats the message line in the alert. The added paragraph is only for a failed rejoin;
        // a player whose time ran out gets the line alone. Watchers, and seats lost because the
        // grace time was over, do not come here and have just the line.
        alert.text = words_for(n, room, session) +
                     (n.kind == Kind::kRejoinFailed
                          ? "\n\nThe board stays as it was; the game goes on at this screen."
                          : "");
        out.push_back(alert);
    }
}

}  // namespace

std::string shown_text(const std::string &text)
{
    std::string out = text.substr(0, kMaxShownChars);
    for (char &c : out) {
        // Without the cast, a byte such as 0xE9 would be negative where char is signed, and the
        // comparison would read it as a control character by accident of its sign.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f)
            c = '?';
    }
    return out;
}

// The message line, if there is one, comes first in the result and the dialog actions follow, so
// whoever carries them out in order writes the line before opening anything.
std::vector<Action> actions_for(const Notice &n, const room::Room &room, const Session &session)
{
    std::vector<Action> out;
    const std::string words = words_for(n, room, session);
    if (!words.empty()) {
        Action line = action(Action::kMessage);
        line.text = words;
        out.push_back(line);
    }
    // Handled here and not in acts_for(), since the alert shows exactly the words already made for
    // the line.
    if (n.kind == Kind::kMoveRefused) {
        Action alert = action(Action::kAlert);
        alert.text = words;
        out.push_back(alert);
    }
    acts_for(n, room, session, out);
    return out;
}

// ---- the room window ----

namespace {

// The tests go from the outermost state inwards: no connection, a lost one being got back, a login
// not yet answered, and then the normal case. Rejoining comes before logged_in(), so a
// reconnection is never shown as a first login.
std::string status_words(const room::Room &room, const Session &session)
{
    if (!session.connected)
        return session.ended.empty() ? std::string("Not connected.")
                                     : "Not connected: " + session.ended + ".";
    const std::string where = session.host + " port " + number(session.port);
    if (room.rejoining())
        return "Connection lost; reconnecting to " + where + "...";
    if (!room.logged_in())
        return "Logging in to " + where + " as " + shown_text(session.name) + "...";
    return "Connected to " + where + " as " + shown_text(session.name) + ", user " +
           number(room.slot()) + ".";
}

std::string round_words(const room::Room &room)
{
    switch (room.phase()) {
    case Phase::kIdle:
        return "In no round: select 1, 2, 3 or 5 users and press Invite, or wait for an "
               "invitation.";
    case Phase::kInviting: return "Invitation sent: the round starts when all have accepted.";
    case Phase::kAwaitingStart:
        // accepted() is dereferenced without a test, so the room must hold an accepted invitation
        // for as long as it is in this phase.
        return "Accepted round " + number(room.accepted()->round) +
               ": it starts when all have accepted.";
    // Watching and playing share the list of seats built after the switch.
    case Phase::kWatching:
    case Phase::kPlaying: break;
    }
    std::string text = (room.phase() == Phase::kWatching ? "Watching round " : "Round ") +
                       number(room.round()) + ", " + number(room.player_count()) + " players:";
    int seats[rules::kSeats];
    // Fills seats with the seat numbers that this many players use and returns how many there are;
    // two players, for instance, sit at 1 and 4. Looping over 1 to n instead would name the wrong
    // seats.
    const int n = rules::seats_in_play(room.player_count(), seats);
    for (int k = 0; k < n; ++k) {
        const int seat = seats[k];
        const std::string &member = room.member(seat);
        // Our own seat is "you", and a seat whose member is not known is "?". Finished is tested
        // before away, so a seat that is both reads "out".
        text += std::string(k == 0 ? " " : ", ") + "seat " + number(seat) + " " +
                (seat == room.seat() ? std::string("you")
                 : member.empty()    ? std::string("?")
                                     : shown_text(member)) +
                " (" + seat_colour(seat) + (room.finished(seat) ? ", out)"
                                            : room.away(seat) ? ", away)"
                                                              : ")");
    }
    text += ". ";
    // While the round is being got back, the turn the room holds may be out of date, so it is not
    // shown. Turn 0 must be caught before the last branch, which would print "Seat 0 to move."
    if (room.rejoining())
        text += "Getting the round back...";
    else if (room.turn() == 0)
        text += "Waiting for the turn.";
    else if (room.my_turn())
        text += "Your turn.";
    else
        text += "Seat " + number(room.turn()) + " to move.";
    return text;
}

// "round 2: ann@h (seat 1), bob@h (seat 4, away); seat 4 to move, 12 moves, 1 watcher".
std::string round_row(const room::ListedRound &r, const room::Room &room)
{
    std::string text = "round " + number(r.round) + ":";
    for (std::size_t i = 0; i < r.seats.size(); ++i) {
        // Each entry pairs a seat number with its state. Only a state other than playing is
        // spelled out, so an ordinary seat reads "bob@h (seat 4)".
        const room::SeatState &seat = r.seats[i].second;
        text += std::string(i == 0 ? " " : ", ") + shown_text(seat.name) + " (seat " +
                number(r.seats[i].first) +
                (seat.state == protocol::SeatState::kPlaying
                     ? std::string()
                     : ", " + std::string(protocol::seat_state_word(seat.state))) +
                ")";
    }
    // The semicolon closes the list of seats and is left out when there is none.
    text += std::string(r.seats.empty() ? " " : "; ") +
            (r.turn == 0 ? std::string("nobody to move") : "seat " + number(r.turn) + " to move") +
            ", " + number(r.moves) + (r.moves == 1 ? " move, " : " moves, ") +
            number(r.watchers) + (r.watchers == 1 ? " watcher" : " watchers");
    if (!r.kept)
        text += " (too long to watch)";
    // Marks the row of the round this user is in; the number alone is not enough, since the phase
    // decides between watching and playing.
    if (room.round() == r.round && room.phase() == Phase::kWatching)
        text += "  (watching)";
    else if (room.round() == r.round && room.phase() == Phase::kPlaying)
        text += "  (yours)";
    return text;
}

}  // namespace

// Works out the whole window from scratch, so the caller can show the result after any change
// without knowing what changed. The selections are passed in because the room knows nothing of
// them; selected_round is 0 when no round is selected.
RoomView room_view(const room::Room &room, const Session &session,
                   const std::vector<int> &selected, int selected_round)
{
    RoomView view;
    view.status = status_words(room, session);
    // True only for a user the server has really taken in: slot 0 is the answer of a full server.
    // Nearly every button flag below starts from it.
    const bool in = session.connected && room.logged_in() && room.slot() != 0;
    for (const protocol::UserEntry &user : room.users()) {
        char head[32];
        // Fixed widths keep the names in one column in a fixed-width font: slot 7, ready, gives "
        // 7  ready    ". Even the longest int fits in the 32 bytes.
        std::snprintf(head, sizeof head, "%3d  %-8s ", user.slot, user.playing ? "playing" : "ready");
        view.users.push_back(UserRow{user.slot, head + shown_text(user.name + "@" + user.host) +
                                                    (user.slot == room.slot() ? "  (you)" : "")});
    }
    if (session.connected)
        view.round = round_words(room);

    // The inviting user plays too, so 3 selected users make a game of 4, while 4 selected would
    // make 5, which is no valid count.
    const int players = static_cast<int>(selected.size()) + 1;
    // Selecting oneself blocks the invitation, since one's own place is already counted in
    // players.
    const bool self = std::find(selected.begin(), selected.end(), room.slot()) != selected.end();
    view.can_invite = in && room.phase() == Phase::kIdle && !self &&
                      rules::valid_player_count(players);
    view.invite_label = view.can_invite ? "Invite (a game of " + number(players) + ")" : "Invite";
    view.can_refresh = in;
    view.can_leave = in && room.phase() == Phase::kPlaying;
    // A round can be ended only by a player who could also leave it, and only when no other player
    // is left in it.
    view.can_end = view.can_leave && !room.others_playing();
    // Talking is possible from the invitation onwards, before the round has started, but not for a
    // watcher.
    view.can_say = in && room.phase() != Phase::kIdle && room.phase() != Phase::kWatching;
    // Depends on the connection alone, so the user can also give up during a login or while the
    // round is being got back.
    view.can_disconnect = session.connected;

    // Listing and watching rounds need the protocol's extension; without it the list stays empty
    // and the label says why.
    const bool listed = in && room.extension();
    view.rounds_label = !in ? "Rounds being played:"
                        : listed ? "Rounds being played: select one, then Watch."
                                 : "Rounds being played: this server does not list them.";
    if (listed)
        for (const room::ListedRound &r : room.rounds())
            view.rounds.push_back(RoundRow{r.round, round_row(r, room)});
    // A watcher may go straight to another round. The last condition below refuses only the round
    // already being watched.
    const bool free = room.phase() == Phase::kIdle || room.phase() == Phase::kWatching;
    view.can_watch = listed && free && selected_round != 0 &&
                     !(room.phase() == Phase::kWatching && room.round() == selected_round);
    view.can_stop_watching = in && room.phase() == Phase::kWatching;
    return view;
}

// ---- the invitation dialog ----

std::string invitation_title(const protocol::Invitation &invitation)
{
    return "Invitation to round " + number(invitation.round);
}

// The seats are worked out here from the order of the members: the first member, who is named as
// the one inviting, gets the first seat in play, and so on. With two members they are seats 1 and
// 4.
std::string invitation_text(const protocol::Invitation &invitation, int own_slot)
{
    // The members include the one who invites, so this is the size of the game and not the number
    // of guests.
    const int count = static_cast<int>(invitation.members.size());
    std::string text = shown_text(invitation.members.empty() ? std::string("Somebody")
                                                             : invitation.members[0].user) +
                       " invites you to round " + number(invitation.round) + ", a game of " +
                       number(count) + " players:\n";
    int seats[rules::kSeats];
    // May differ from count when the list's length is no playable number; the test in the loop
    // then shows the remaining members without a seat instead of reading unset entries.
    const int seated = rules::seats_in_play(count, seats);
    for (int k = 0; k < count; ++k) {
        const protocol::Member &member = invitation.members[k];
        text += "\n    ";
        if (k < seated)
            text += "seat " + number(seats[k]) + " (" + seat_colour(seats[k]) + "): ";
        text += shown_text(member.user) + (member.slot == own_slot ? "  (you)" : "");
    }
    return text + "\n\nJoin the game?";
}

}  // namespace client
