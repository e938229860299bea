// The client session: typed commands to the room's intents, the room's notices to words.
#include "terminal/text_session.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "protocol/move_text.h"
#include "terminal/board_view.h"
#include "terminal/commands.h"
#include "terminal/computer_move.h"

namespace terminal {

namespace {

using room::Ignored;
using room::Kind;
using room::Notice;
using room::Refusal;

// The part of the server's "name@host" that names the user.
std::string user_name(const std::string &user)
{
    // The search is from the right, so a name that holds an @ of its own keeps it: "a@b@host"
    // gives "a@b". A user without any @ is returned whole.
    const std::size_t at = user.rfind('@');
    return at == std::string::npos ? user : user.substr(0, at);
}

// Fills up with spaces but does not cut: a text longer than the width stays whole and pushes the
// rest of its row to the right.
std::string pad(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

std::string number(int value) { return std::to_string(value); }

// One warning line that quotes what the server wrote. The quote goes through printable before it
// is cut, so the limit holds for what is shown: 100 bytes become 80 and three dots. The words in
// what are not cut.
void warn(Effects &out, const std::string &what, const std::string &line, Charset charset)
{
    std::string shown = printable(line, charset);
    if (shown.size() > 80)
        shown = shown.substr(0, 80) + "...";
    out.show("warning: " + what + ": " + shown);
}

// "45 seconds", "3 minutes": how long a round has been quiet.
std::string duration_words(int ms)
{
    // Whole division drops the rest: 1999 ms is "1 second" and 179 seconds are "2 minutes".
    // Minutes start at 120 seconds, so their count is at least 2 and needs no singular form.
    const int seconds = ms / 1000;
    if (seconds < 120)
        return number(seconds) + (seconds == 1 ? " second" : " seconds");
    return number(seconds / 60) + " minutes";
}

// Keeps the order of the invitation and shows each user as sent, without the cut user_name makes,
// so that two users of the same name can be told apart by what follows it.
std::string member_list(const protocol::Invitation &invitation, Charset charset)
{
    std::string out;
    for (const protocol::Member &member : invitation.members) {
        if (!out.empty())
            out += ", ";
        out += printable(member.user, charset) + " (slot " + number(member.slot) + ")";
    }
    return out;
}


// Gives the words alone; the callers put "error: " before them. Which other fields of the notice
// count depends on the refusal: slot, round, seat, reason or limit must be filled in by whoever
// makes the notice, or the sentence names a wrong number.
std::string refusal_text(const Notice &n)
{
    switch (n.refusal) {
    case Refusal::kNone: break;
    case Refusal::kNotLoggedIn: return "wait for the server's welcome first";
    case Refusal::kInRound: return "you are already in a round";
    case Refusal::kBadPlayerCount: return "a round has 2, 3, 4 or 6 players";
    case Refusal::kListedTwice: return "slot " + number(n.slot) + " is listed twice";
    case Refusal::kSelf:
        return "slot " + number(n.slot) + " is you: you take seat 1 anyway, list only the others";
    case Refusal::kNoListing: return "type who first: invite only users who are on line";
    case Refusal::kNotOnLine: return "slot " + number(n.slot) + " is not on line (as of your last who)";
    case Refusal::kNoInvitation: return "you have no open invitation to round " + number(n.round);
    case Refusal::kNotPlaying: return "you play in no round";
    case Refusal::kNotStarted: return "the round has not started: decline it to call it off";
    case Refusal::kNotYourTurn:
        // Seat 0 stands for nobody's turn, so no seat can be named. With seat 3 to move the text
        // is "not your turn: seat 3 is to move".
        return n.seat == 0 ? std::string("not your turn: wait for the turn notice")
                           : "not your turn: seat " + number(n.seat) + " is to move";
    case Refusal::kIllegalMove: return "illegal move: " + n.reason;
    case Refusal::kNotInRound: return "you are in no round: nobody would hear you";
    case Refusal::kBadText: return "say text may not hold control characters";
    case Refusal::kTooLong: return "say text too long: at most " + number(n.limit) + " characters";
    case Refusal::kNotConnected: return "not connected: the client is getting back to the server";
    case Refusal::kNoExtension: return "this server does not list or show rounds being played";
    case Refusal::kWatcher:
        return "you are watching round " + number(n.round) +
               ": a watcher cannot play (type unwatch to stop watching)";
    case Refusal::kNotWatching: return "you watch no round";
    }
    // Reached with kNone, which breaks out of the switch. The switch has no default, so a compiler
    // that checks enum switches can point out a refusal added without words.
    return "refused";
}

// What a reply is called when it cannot be read.
std::string reply_name(protocol::Code code)
{
    switch (code) {
    case protocol::kUserCount: return "user count";
    case protocol::kUserEntry: return "user entry";
    case protocol::kInvitation: return "invitation";
    case protocol::kRoundStart: return "start of a round";
    case protocol::kTurn: return "turn notice";
    case protocol::kMemberLeft: return "departure notice";
    default: return "reply";
    }
}

// The words for a line that could be read but did not fit the state of the room. The code of the
// notice picks the noun, and the line itself is added by warn.
std::string ignored_text(const Notice &n)
{
    switch (n.ignored) {
    case Ignored::kPlayingAnother:
        return "start of another round ignored while you play round " + number(n.round);
    case Ignored::kSeatNotInPlay:
        // Two nouns only: any code other than kTurn is called a departure notice here, so a
        // further kind of line ignored for this reason needs a branch of its own.
        return std::string(n.code == protocol::kTurn ? "turn notice" : "departure notice") +
               " for a seat that is not in play ignored";
    case Ignored::kNobodysTurn: return "move ignored: it is nobody's turn";
    case Ignored::kNotExpected:
        // Round 0 means the line names no round, and the number is then left out.
        return n.round != 0 ? "line for round " + number(n.round) + " ignored: it answers nothing asked"
                            : std::string("line ignored: it answers nothing asked");
    case Ignored::kNotPlaying:
        return (n.code == protocol::kTurn           ? std::string("turn notice")
                : n.code == protocol::kMoveRelayed ? std::string("move")
                                                   : std::string("departure notice")) +
               " ignored: you play in no round";
    case Ignored::kNone: break;
    }
    return "line ignored";
}

// Why a seat or a watched round could not be got back.
std::string lost_words(const Notice &n)
{
    const std::string round = "round " + number(n.round);
    // Seat 0 marks a watcher, any other seat a player. The ending brings its own punctuation, so
    // the texts it is joined to must end without any: "the server is full" becomes "the server is
    // full: you are out of round 3" or "the server is full; you no longer watch round 3".
    const std::string out = n.seat == 0 ? "; you no longer watch " + round : ": you are out of " + round;
    switch (n.lost) {
    case room::Lost::kGraceOver:
        return "could not reach the server while it kept " +
               (n.seat == 0 ? round : "your seat") + out;
    case room::Lost::kRefused:
        return n.seat == 0 ? "the server no longer shows " + round + out
                           : "the server did not give your seat back (it is no longer held)" + out;
    case room::Lost::kNoExtension: return "the server no longer offers to rejoin" + out;
    case room::Lost::kServerFull: return "the server is full" + out;
    // Both leave the switch for the last return, the one text here that uses n.reason, so a notice
    // with kBadState has to carry a reason.
    case room::Lost::kBadState:
    case room::Lost::kNone: break;
    }
    return "the state of " + round + " does not replay (" + n.reason + ")" + out;
}

std::string watch_refused_words(const Notice &n)
{
    const std::string round = "round " + number(n.round);
    // The reason is compared with the protocol's own words. One that matches none of them is still
    // shown, in brackets, by the last return.
    if (n.reason == protocol::kNoSuchRound)
        return "cannot watch " + round + ": no game is being played with that number";
    if (n.reason == protocol::kWatcherSeated)
        return "cannot watch " + round + ": you play in it";
    if (n.reason == protocol::kWatchersFull)
        return "cannot watch " + round + ": it has as many watchers as it may have";
    if (n.reason == protocol::kMovesNotKeptWord)
        return "cannot watch " + round + ": it has more moves than the server keeps";
    return "cannot watch " + round + " (" + n.reason + ")";
}

// "1.5 seconds", "8 seconds": a wait.
std::string wait_words(int ms)
{
    // Only whole seconds can go to duration_words, which would drop the fraction: 8000 gives "8
    // seconds", while 1500 goes on to the format below, with two significant digits, and gives
    // "1.5 seconds".
    if (ms % 1000 == 0)
        return duration_words(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%.2g seconds", ms / 1000.0);
    return text;
}

// Returns finished text, newlines included, which tell adds to out.shown as it is. Each round
// takes two rows, one for its numbers and one for its seats, for example "round 3: 2 players, seat
// 1 to move, 1 move, 0 watchers".
std::string rounds_words(const std::vector<room::ListedRound> &rounds, Charset charset)
{
    if (rounds.empty())
        return "no round is being played\n";
    std::string out = number(static_cast<int>(rounds.size())) +
                      (rounds.size() == 1 ? " round is" : " rounds are") + " being played:\n";
    for (const room::ListedRound &r : rounds) {
        out += "  round " + number(r.round) + ": " + number(r.count) + " players, " +
               (r.turn == 0 ? std::string("nobody to move") : "seat " + number(r.turn) + " to move") +
               ", " + number(r.moves) + (r.moves == 1 ? " move" : " moves") + ", " +
               number(r.watchers) + (r.watchers == 1 ? " watcher" : " watchers") +
               (r.kept ? "" : " (cannot be watched: it has more moves than the server keeps)") +
               "\n   ";
        // The row was opened with three spaces and each seat adds one before itself, which makes
        // an indent of four. A state is written only for a seat that is not simply playing.
        for (const auto &seat : r.seats)
            out += " seat " + number(seat.first) + " " +
                   printable(user_name(seat.second.name), charset) +
                   (seat.second.state == protocol::SeatState::kPlaying
                        ? std::string()
                        : " (" + std::string(protocol::seat_state_word(seat.second.state)) + ")");
        out += "\n";
    }
    return out + "type watch ROUND to watch one\n";
}

}  // namespace

// The hinter used unless the caller gives one: the computer player at its hard level. The count of
// searches lies behind a shared pointer, so the lambda can raise it although its call operator is
// const, and copies of the lambda go on with the same count. The first hint passes 1, the next 2.
Session::Session(const std::string &name, const std::string &host_address, Style style)
    : Session(name, host_address, style, [searches = std::make_shared<int>(0)](
                                              const room::Room &room) {
          ComputerSettings settings;
          settings.level = engine::Level::hard;
          return computer_move(room, settings, ++*searches);
      })
{
}

// The hinter is called by hint() with the room, and only after it has been checked that our seat
// has the turn. An empty path from it means that there is no legal move.
Session::Session(const std::string &name, const std::string &host_address, Style style,
                 Hinter hint)
    : room_(name, host_address), style_(style), hint_(std::move(hint))
{
}

// Put together afresh from the room at each call, so the picture shows the room as it is now. It
// has to be asked for after the room has taken in a move, not before.
BoardView Session::view() const
{
    BoardView view;
    view.board = room_.board();
    view.last_mover = room_.last_mover();
    view.last_path = room_.last_path();
    view.colour = style_.colour;
    // Seats count from 1. A seat without a member has an empty name in the room and its entry in
    // the view is left untouched.
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        const std::string &user = room_.member(seat);
        if (!user.empty())
            view.names[seat] = shown(user_name(user));
    }
    return view;
}

std::string Session::prompt() const
{
    const std::string round = "round " + number(room_.round());
    // Tested before the phase, because a lost connection does not by itself end a round or a
    // watch: while the room tries to get back, the prompt says so whatever the phase is.
    if (room_.rejoining())
        return "starhop [reconnecting]> ";
    switch (room_.phase()) {
    case room::Phase::kIdle: break;
    case room::Phase::kWatching: return "starhop [watching " + round + "]> ";
    case room::Phase::kInviting: return "starhop [inviting]> ";
    case room::Phase::kAwaitingStart:
        // The number comes from the accepted invitation, not from room_.round(). The room must
        // therefore hold an accepted invitation for as long as it is in this phase.
        return "starhop [round " + number(room_.accepted()->round) + ": waiting]> ";
    case room::Phase::kPlaying: {
        const std::string where = round + ", seat " + number(room_.seat());
        if (room_.my_turn())
            return "starhop [" + where + ": your turn]> ";
        return "starhop [" + where + "]> ";
    }
    }
    return "starhop> ";
}

// --- commands -------------------------------------------------------------------------------

void Session::on_user_line(const std::string &typed, Effects &out)
{
    // A script written on another system ends its lines in a carriage return and a newline:
    // the return is no part of the command (it made every one unknown, and a say refused).
    const bool returned = !typed.empty() && typed.back() == '\r';
    const std::string line = returned ? typed.substr(0, typed.size() - 1) : typed;
    // Parsing settles only the form of a command. Whether it is allowed now is for the room to
    // say, and a refusal comes back as a notice like any other, so the cases below need no checks
    // of their own.
    const Command command = parse_command(line);
    switch (command.kind) {
    case CommandKind::kNone: break;
    case CommandKind::kBad: out.show("error: " + command.error); break;
    case CommandKind::kHelp: out.shown += command_help(room_.extension()); break;
    case CommandKind::kWho: tell(room_.who(), out); break;
    case CommandKind::kInvite: tell(room_.invite(command.numbers), out); break;
    // Here, and for decline and watch, the first number is read unchecked: parse_command must
    // report a command without its number as kBad.
    case CommandKind::kAccept: tell(room_.accept(command.numbers[0]), out); break;
    case CommandKind::kDecline: tell(room_.decline(command.numbers[0]), out); break;
    case CommandKind::kMove: tell(room_.move(command.path), out); break;
    case CommandKind::kHint: hint(out); break;
    case CommandKind::kSay: tell(room_.say(command.text), out); break;
    case CommandKind::kLeave: tell(room_.leave(), out); break;
    case CommandKind::kEnd: tell(room_.end(), out); break;
    case CommandKind::kRounds: tell(room_.list_rounds(), out); break;
    case CommandKind::kWatch: tell(room_.watch(command.numbers[0]), out); break;
    case CommandKind::kUnwatch: tell(room_.stop_watching(), out); break;
    // Only raises the flag. Nothing is sent and the room is not told; what the room has to say at
    // the end comes from closing(), a separate call.
    case CommandKind::kQuit: out.quit = true; break;
    }
}

// Only for our own seat on its turn: the move is shown as the command that makes it, and
// nothing is sent.
void Session::hint(Effects &out) const
{
    // The notice is never sent through the room; it is filled in here to borrow the wording of
    // refusal_text. It must start with kNone, since that value is what lets the hint go ahead
    // below.
    Notice refused{};
    refused.kind = Kind::kRefused;
    if (room_.phase() != room::Phase::kPlaying)
        refused.refusal = Refusal::kNotPlaying;
    else if (!room_.my_turn())
        refused.refusal = Refusal::kNotYourTurn;
    if (refused.refusal != Refusal::kNone) {
        // Read by refusal_text for kNotYourTurn only; a turn of 0 gives the text that names no
        // seat.
        refused.seat = room_.turn();
        out.show("error: " + refusal_text(refused));
        return;
    }
    // The search runs inside this call, so the session handles no other line until it is done. The
    // room is only read, and the turn stays open.
    const rules::Path path = hint_(room_);
    if (path.empty())
        out.show("hint: you have no legal move: leave the round");
    else
        out.show("hint: move " + protocol::encode_move(path));
}

// --- replies --------------------------------------------------------------------------------

void Session::on_server_line(const std::string &line, Effects &out)
{
    // The room takes in the whole line first and its notices are put into words afterwards. The
    // four calls below work the same way.
    tell(room_.on_server_line(line), out);
}

// The session reads no clock. The times given here, to connection_lost and to connect_failed go to
// the room unchanged, so they should all come from the same clock.
void Session::tick(long long now_ms, Effects &out) { tell(room_.tick(now_ms), out); }

void Session::connection_lost(long long now_ms, Effects &out)
{
    tell(room_.connection_lost(now_ms), out);
}

void Session::reconnected(Effects &out) { tell(room_.reconnected(), out); }

void Session::closing(Effects &out) { tell(room_.closing(), out); }

void Session::connect_failed(long long now_ms, Effects &out)
{
    tell(room_.connect_failed(now_ms), out);
}

// --- words ----------------------------------------------------------------------------------

void Session::tell(const room::Output &output, Effects &out) const
{
    // Added to what is there, not put in its place: one Effects may gather the results of several
    // calls, and the requests keep their order.
    out.sends.insert(out.sends.end(), output.sends.begin(), output.sends.end());
    // Once set, the wish to connect stays set; a later output without it does not take it back.
    out.connect = out.connect || output.connect;
    // By now the room has finished its step, so any room_ call made while wording a notice sees
    // the state after all the notices of this output, not the state at the moment the notice
    // arose.
    for (const Notice &notice : output.notices)
        tell(notice, out);
}

void Session::tell(const Notice &n, Effects &out) const
{
    // Single lines go through out.show, and texts that bring their own newlines, such as the
    // board, are added to out.shown. Some fields change meaning with the kind: limit is a time in
    // milliseconds for kRoundQuiet and kReconnectWait, a number of moves for kWatching and a text
    // length for a refused say.
    switch (n.kind) {
    case Kind::kRefused: out.show("error: " + refusal_text(n)); break;
    case Kind::kSlotPlaying:
        out.show("note: slot " + number(n.slot) +
                 " is listed as playing, in another round or in one that was ended; invited "
                 "all the same");
        break;
    case Kind::kInvited: {
        std::string slots;
        // Each slot brings the space before it, so slots 2 and 3 read "invited slot(s) 2 3 to a
        // game of".
        for (int slot : n.slots)
            slots += " " + number(slot);
        out.show("invited slot(s)" + slots + " to a game of " + number(n.players) +
                 " players; the game starts when all have accepted, and its round number "
                 "comes with the start");
        break;
    }
    case Kind::kAccepted:
        out.show("accepted round " + number(n.round) + "; the game starts when all have accepted");
        break;
    case Kind::kDeclinedByUs: out.show("declined round " + number(n.round)); break;
    case Kind::kMoved:
        out.show("you moved " + protocol::encode_move(n.path));
        out.shown += board_picture(view());
        break;
    case Kind::kFinished: out.show("you have finished: all your pieces are home"); break;
    case Kind::kOutOfRound:
        out.show("the others play on; you are out of round " + number(n.round));
        break;
    case Kind::kGameOver: out.show("every seat has finished: the game is over"); break;
    case Kind::kLeft: out.show("you left round " + number(n.round)); break;
    case Kind::kEndSent: break;  // the 1500 line it sent says it to the others
    case Kind::kSaid: out.show("(said) " + shown(n.text)); break;

    case Kind::kWelcome:
        out.show("you are user " + number(n.slot) + ", " + number(n.users) +
                 " users on line (type help for the commands)");
        if (n.slot == 0)
            out.show("warning: the server is full and will not read your requests; quit and "
                     "try again later");
        break;
    case Kind::kUserCount:
        if (n.quiet_check)
            break;  // the room looks into a quiet round: nobody asked to see it
        out.show(number(n.users) + " users on line:");
        // The columns must agree with the rows made under kUserListed: 4 for the slot and two
        // spaces, 8 for the state and one, 20 for the user and one, then the host.
        out.show("slot  state    user                 host");
        break;
    case Kind::kUserListed: {
        // Has to be skipped together with the count above, or the rows of a listing the room asked
        // for itself would appear without their heading.
        if (n.quiet_check)
            break;
        char slot[8];
        std::snprintf(slot, sizeof slot, "%4d", n.user.slot);
        const bool me = n.user.slot == room_.slot();
        out.show(std::string(slot) + "  " + pad(n.user.playing ? "playing" : "ready", 8) + " " +
                 pad(shown(n.user.name), 20) + " " + shown(n.user.host) + (me ? "  (you)" : ""));
        // starhopd lists a user playing exactly while a round counts it as a player; a server
        // that goes on listing the players of an ended round as playing shows here. The
        // prompt, which says no round, is right about what we play.
        if (me && n.user.playing && room_.phase() == room::Phase::kIdle &&
            room_.invitations().empty())
            out.show("note: you play in no round; the server still lists you as playing (some "
                     "servers go on listing the players of an ended round so)");
        break;
    }
    case Kind::kInvitation: {
        const std::string round = number(n.invitation.round);
        // The first member is taken to be the one who invites, so an invitation must reach this
        // point with at least one member.
        out.show("invitation to round " + round + " from " +
                 shown(n.invitation.members[0].user) + ", a game of " +
                 number(static_cast<int>(n.invitation.members.size())) +
                 " players: " + member_list(n.invitation, style_.charset));
        out.show("type accept " + round + " or decline " + round);
        break;
    }
    case Kind::kDeclineNotice: out.show(shown(n.text)); break;
    case Kind::kRoundOff: out.show("round " + number(n.round) + " is off"); break;
    case Kind::kOwnRoundOff: out.show("your round is off"); break;
    case Kind::kRoundStarted:
        out.show("round " + number(n.round) + " starts: " + number(n.players) +
                 " players, you are seat " + number(n.seat) + " (your pieces show as " +
                 number(n.seat) + ")");
        out.shown += board_picture(view());
        break;
    case Kind::kBadStart:
        warn(out, "round " + number(n.round) + " cannot be played (" + n.reason +
                      "): you left it; the server wrote",
             n.text, style_.charset);
        break;
    case Kind::kTurn:
        // Seat 0 is tested before our own seat, since it stands for nobody and must not be
        // compared with a seat number.
        if (n.seat == 0)
            out.show("nobody is left to move: the game is over");
        else if (n.seat == room_.seat())
            out.show("your turn (seat " + number(n.seat) + ")");
        else
            out.show("seat " + number(n.seat) + " to move");
        break;
    case Kind::kMoveApplied:
        out.show("seat " + number(n.seat) + " moved " + protocol::encode_move(n.path));
        out.shown += board_picture(view());
        break;
    case Kind::kSeatFinished: out.show("seat " + number(n.seat) + " has finished"); break;
    case Kind::kMemberLeft: out.show("seat " + number(n.seat) + " left the round"); break;
    case Kind::kRoundEnded:
        out.show(n.round == 0 ? std::string("a round was ended")
                              : "round " + number(n.round) + " ended; its number is free");
        break;
    case Kind::kEndedByMember:
        out.show("round " + number(n.round) + " is over: you are out of it");
        break;
    case Kind::kRoundQuiet:
        // Three silences, told apart by round and phase. Round 0 is our own invitation, which gets
        // its number only with the start; awaiting the start is an invitation we accepted;
        // anything else is a round under way. A limit of 180000 reads "3 minutes".
        if (n.round == 0)
            out.show("note: your invitation has had no answer for " + duration_words(n.limit) +
                     "; the server still lists the invited users");
        else if (room_.phase() == room::Phase::kAwaitingStart)
            out.show("note: round " + number(n.round) + " has not started after " +
                     duration_words(n.limit) + "; type decline " + number(n.round) +
                     " to call it off");
        else
            out.show("note: nothing has come from round " + number(n.round) + " for " +
                     duration_words(n.limit) +
                     "; the server still lists its players: wait, or type leave");
        break;
    case Kind::kChat: out.show("> " + shown(n.text)); break;
    case Kind::kOperator: out.show("operator: " + shown(n.text)); break;

    case Kind::kOptedIn:
    case Kind::kLoggedInAgain: break;  // the server's offer and a new slot: nothing to do
    case Kind::kConnectionLost: out.show("Connection lost; reconnecting..."); break;
    case Kind::kReconnectWait:
        out.show("no connection yet; trying again in " + wait_words(n.limit));
        break;
    case Kind::kRejoined:
        // As in lost_words, seat 0 means that we were watching, not playing. The board follows in
        // both cases, because moves may have been made while we were away.
        out.show(n.seat == 0 ? "Back to watching round " + number(n.round)
                             : "Back in round " + number(n.round));
        out.shown += board_picture(view());
        break;
    case Kind::kRejoinFailed:
        // Only here is there a line of the server's to quote. Its code was split off, so it is put
        // back before the text; the other causes are told in words alone.
        if (n.lost == room::Lost::kBadState)
            warn(out, lost_words(n) + "; the server wrote",
                 protocol::code_text(n.code) + n.text, style_.charset);
        else
            out.show(lost_words(n));
        break;
    case Kind::kSeatAway:
        // The notice counts in seconds and duration_words in milliseconds: 90 becomes 90000 and
        // reads "90 seconds".
        out.show("seat " + number(n.seat) + " lost its connection; the server keeps the seat for " +
                 duration_words(n.seconds * 1000));
        break;
    case Kind::kSeatBack: out.show("seat " + number(n.seat) + " is back"); break;
    case Kind::kTurnTimeWarning:
        out.show("hurry: " + duration_words(n.seconds * 1000) + " left for your move");
        break;
    case Kind::kTurnTimeOut:
        // If it was our own time, the room is already idle when this is worded, so the test relies
        // on room_.seat() still giving the seat we had. The phase is needed as well as the seat
        // number to tell our loss of the round from another seat's.
        out.show(n.seat == room_.seat() && room_.phase() == room::Phase::kIdle
                     ? "your time for the move ran out: you are out of round " + number(n.round)
                     : "seat " + number(n.seat) + " ran out of time and left the round");
        break;
    case Kind::kMovesNotKept:
        out.show("note: round " + number(n.round) +
                 " has more moves than the server keeps: it can no longer be rejoined or "
                 "watched from the start");
        break;
    case Kind::kRoundsListed: out.shown += rounds_words(n.rounds, style_.charset); break;
    case Kind::kWatching:
        out.show("watching round " + number(n.round) + ": " + number(n.players) + " players, " +
                 number(n.limit) + (n.limit == 1 ? " move" : " moves") +
                 " so far (type unwatch to stop)");
        out.shown += board_picture(view());
        break;
    case Kind::kWatchEnded:
        // The code tells a watch that stopped because the round was ended from one that stopped
        // for another reason, such as our own unwatch.
        out.show(n.code == protocol::kWatchOver
                     ? "round " + number(n.round) + " was ended: you no longer watch it"
                     : "you no longer watch round " + number(n.round));
        break;
    case Kind::kWatchRefused:
        // Without a code the server refused the request and the reason says why. With a code it
        // did send a state, but one that could not be replayed, and that line is quoted as for a
        // failed rejoin.
        if (n.code == protocol::kNoCode)
            out.show(watch_refused_words(n));
        else
            warn(out, "the state of round " + number(n.round) + " does not replay (" + n.reason +
                          "): you no longer watch it; the server wrote",
                 protocol::code_text(n.code) + n.text, style_.charset);
        break;

    case Kind::kUnreadable: warn(out, "unreadable " + reply_name(n.code), n.text, style_.charset); break;
    case Kind::kIgnored: warn(out, ignored_text(n), n.text, style_.charset); break;
    case Kind::kMoveRefused:
        // For example "0060nonsense" on the turn of seat 1 gives a warning that starts "move of
        // seat 1 ignored". No board is drawn, as the move was not applied.
        warn(out, "move of seat " + number(n.seat) + " ignored (" + n.reason + ")", n.text,
             style_.charset);
        break;
    }
}

}  // namespace terminal
