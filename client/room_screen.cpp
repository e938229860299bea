// The room window's contents and the window's actions for the room's notices (see
// room_screen.h). The words for a notice are in words_for(), its other actions in
// actions_for().
#include "client/room_screen.h"

#include <algorithm>
#include <cstdio>

#include "protocol/codes.h"
#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "rules/rules.h"

namespace client {

namespace {

using room::Kind;
using room::Notice;
using room::Phase;
using room::Refusal;

constexpr std::size_t kMaxShownChars = 600;

std::string number(int value) { return std::to_string(value); }

// "bob@10.0.0.7 (seat 4)", or "seat 4" while nobody is known there; "you" for our own seat.
std::string seat_name(const room::Room &room, int seat)
{
    if (seat == room.seat() && room.phase() == Phase::kPlaying)
        return "you";
    const std::string &member = room.member(seat);
    return member.empty() ? "seat " + number(seat)
                          : shown_text(member) + " (seat " + number(seat) + ")";
}

std::string user_name(const room::Room &room, int slot)
{
    for (const protocol::UserEntry &user : room.users())
        if (user.slot == slot)
            return shown_text(user.name + "@" + user.host);
    return "user " + number(slot);
}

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
};

static_assert(sizeof kRefusalWords / sizeof kRefusalWords[0] ==
                  static_cast<std::size_t>(Refusal::kTooLong) + 1,
              "one entry per refusal");

std::string refusal_words(const Notice &n)
{
    const std::size_t index = static_cast<std::size_t>(n.refusal);
    if (index >= sizeof kRefusalWords / sizeof kRefusalWords[0])
        return "Refused.";
    if (n.refusal == Refusal::kIllegalMove)
        return "Illegal move: " + n.reason + ".";
    char text[160];
    std::snprintf(text, sizeof text, kRefusalWords[index], n.slot + n.round + n.seat + n.limit);
    return text;
}

std::string ignored_words(const Notice &n)
{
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

std::string turn_words(const Notice &n, const room::Room &room)
{
    if (n.seat == 0)
        return "Nobody is left to move.";
    if (n.seat == room.seat())
        return std::string("Your turn: move a ") + seat_colour(n.seat) + " piece.";
    return "Turn of " + seat_name(room, n.seat) + ".";
}

// The line for the message area, "" for none.
std::string words_for(const Notice &n, const room::Room &room, const Session &session)
{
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
    // The protocol's extension: the window does not opt in to it (room::Room::use_extension)
    // yet, so none of these comes.
    case Kind::kOptedIn:
    case Kind::kConnectionLost:
    case Kind::kReconnectWait:
    case Kind::kLoggedInAgain:
    case Kind::kRejoined:
    case Kind::kRejoinFailed:
    case Kind::kSeatAway:
    case Kind::kSeatBack:
    case Kind::kTurnTimeWarning:
    case Kind::kTurnTimeOut:
    case Kind::kMovesNotKept:
    case Kind::kRoundsListed:
    case Kind::kWatching:
    case Kind::kWatchEnded:
    case Kind::kWatchRefused: break;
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
void acts_for(const Notice &n, std::vector<Action> &out)
{
    if (n.kind == Kind::kWelcome && n.slot == 0) {
        Action alert = action(Action::kAlert);
        alert.text = "The server is full: it serves no more users now. Try again later.";
        out.push_back(alert);
    } else if (n.kind == Kind::kInvitation) {
        Action open = action(Action::kInvitation);
        open.round = n.invitation.round;
        open.invitation = n.invitation;
        out.push_back(open);
    } else if (n.kind == Kind::kRoundOff) {
        Action off = action(Action::kInvitationOff);
        off.round = n.round;
        out.push_back(off);
    }
}

}  // namespace

std::string shown_text(const std::string &text)
{
    std::string out = text.substr(0, kMaxShownChars);
    for (char &c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f)
            c = '?';
    }
    return out;
}

std::vector<Action> actions_for(const Notice &n, const room::Room &room, const Session &session)
{
    std::vector<Action> out;
    const std::string words = words_for(n, room, session);
    if (!words.empty()) {
        Action line = action(Action::kMessage);
        line.text = words;
        out.push_back(line);
    }
    if (n.kind == Kind::kMoveRefused) {
        Action alert = action(Action::kAlert);
        alert.text = words;
        out.push_back(alert);
    }
    acts_for(n, out);
    return out;
}

// ---- the room window ----

namespace {

std::string status_words(const room::Room &room, const Session &session)
{
    if (!session.connected)
        return session.ended.empty() ? std::string("Not connected.")
                                     : "Not connected: " + session.ended + ".";
    const std::string where = session.host + " port " + number(session.port);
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
        return "Accepted round " + number(room.accepted()->round) +
               ": it starts when all have accepted.";
    case Phase::kWatching: return "Watching round " + number(room.round()) + ".";
    case Phase::kPlaying: break;
    }
    std::string text = "Round " + number(room.round()) + ", " + number(room.player_count()) +
                       " players:";
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(room.player_count(), seats);
    for (int k = 0; k < n; ++k) {
        const int seat = seats[k];
        const std::string &member = room.member(seat);
        text += std::string(k == 0 ? " " : ", ") + "seat " + number(seat) + " " +
                (seat == room.seat() ? std::string("you")
                 : member.empty()    ? std::string("?")
                                     : shown_text(member)) +
                " (" + seat_colour(seat) + (room.finished(seat) ? ", out)" : ")");
    }
    text += ". ";
    if (room.turn() == 0)
        text += "Waiting for the turn.";
    else if (room.my_turn())
        text += "Your turn.";
    else
        text += "Seat " + number(room.turn()) + " to move.";
    return text;
}

}  // namespace

RoomView room_view(const room::Room &room, const Session &session,
                   const std::vector<int> &selected)
{
    RoomView view;
    view.status = status_words(room, session);
    const bool in = session.connected && room.logged_in() && room.slot() != 0;
    for (const protocol::UserEntry &user : room.users()) {
        char head[32];
        std::snprintf(head, sizeof head, "%3d  %-8s ", user.slot, user.playing ? "playing" : "ready");
        view.users.push_back(UserRow{user.slot, head + shown_text(user.name + "@" + user.host) +
                                                    (user.slot == room.slot() ? "  (you)" : "")});
    }
    if (session.connected)
        view.round = round_words(room);

    const int players = static_cast<int>(selected.size()) + 1;
    const bool self = std::find(selected.begin(), selected.end(), room.slot()) != selected.end();
    view.can_invite = in && room.phase() == Phase::kIdle && !self &&
                      rules::valid_player_count(players);
    view.invite_label = view.can_invite ? "Invite (a game of " + number(players) + ")" : "Invite";
    view.can_refresh = in;
    view.can_leave = in && room.phase() == Phase::kPlaying;
    view.can_end = view.can_leave && !room.others_playing();
    view.can_say = in && room.phase() != Phase::kIdle;
    view.can_disconnect = session.connected;
    return view;
}

// ---- the invitation dialog ----

std::string invitation_title(const protocol::Invitation &invitation)
{
    return "Invitation to round " + number(invitation.round);
}

std::string invitation_text(const protocol::Invitation &invitation, int own_slot)
{
    const int count = static_cast<int>(invitation.members.size());
    std::string text = shown_text(invitation.members.empty() ? std::string("Somebody")
                                                             : invitation.members[0].user) +
                       " invites you to round " + number(invitation.round) + ", a game of " +
                       number(count) + " players:\n";
    int seats[rules::kSeats];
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
