// The client session: commands checked against the state of the game, replies applied to it.
#include "terminal/session.h"

#include <algorithm>
#include <cstdio>

#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "rules/path.h"
#include "terminal/board_view.h"

using namespace protocol;

namespace {

// Server text is shown, never obeyed: control characters (terminal escapes) become '?'.
std::string printable(const std::string &text)
{
    std::string out;
    for (char c : text) {
        // Plain char may be signed: the byte 0xC3 would then be negative, count as less than 0x20
        // and turn UTF-8 text into question marks. Bytes from 0x80 up pass unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    return out;
}

void warn(Effects &out, const std::string &what, const std::string &line)
{
    // Cleaned before it is cut. A line of 100 characters is shown as its first 80 and three dots.
    std::string shown = printable(line);
    if (shown.size() > 80)
        shown = shown.substr(0, 80) + "...";
    out.show("warning: " + what + ": " + shown);
}

std::string pad(std::string text, std::size_t width)
{
    // Longer text is returned whole: a long name pushes the later columns to the right instead of
    // losing its end.
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

std::string member_list(const Invitation &invitation)
{
    std::string out;
    for (const Member &member : invitation.members) {
        if (!out.empty())
            out += ", ";
        out += printable(member.user) + " (slot " + std::to_string(member.slot) + ")";
    }
    return out;
}

bool lists_user(const Invitation &invitation, const std::string &user)
{
    // Compares the names as received, not their printable() form, so two names that differ in a
    // control character stay different.
    for (const Member &member : invitation.members)
        if (member.user == user)
            return true;
    return false;
}

bool seat_in_play(int count, int seat)
{
    // Only the first n entries are filled in, so the search must stop at seats + n. The count has
    // to be a valid one; on_round_start() checks that first.
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count, seats);
    return std::find(seats, seats + n, seat) != seats + n;
}

}  // namespace

Session::Session(const std::string &name, const std::string &host_address)
    : name_(name), host_(host_address)
{
}

std::string Session::login_line() const { return protocol::login_line(name_, host_); }

void Session::set_board_for_test(const int board[rules::kCells])
{
    // Replaces the pieces alone; phase, seat, turn and the marks in win_ stay as they were.
    std::copy(board, board + rules::kCells, board_);
}

// --- commands -------------------------------------------------------------------------------

void Session::on_user_line(const std::string &line, Effects &out)
{
    const Command command = parse_command(line);
    switch (command.kind) {
    case CommandKind::kNone: break;
    case CommandKind::kBad: out.show("error: " + command.error); break;
    // Appended directly, without the newline that show() would add.
    case CommandKind::kHelp: out.shown += help_text(); break;
    case CommandKind::kWho: do_who(out); break;
    case CommandKind::kInvite: do_invite(command, out); break;
    case CommandKind::kAccept: do_answer(command, true, out); break;
    case CommandKind::kDecline: do_answer(command, false, out); break;
    case CommandKind::kMove: do_move(command, out); break;
    case CommandKind::kSay: do_say(command, out); break;
    case CommandKind::kLeave: do_leave(out); break;
    case CommandKind::kEnd: do_end(out); break;
    // Only raises the flag: no leave or end request is queued, even in the middle of a round.
    case CommandKind::kQuit: out.quit = true; break;
    }
}

void Session::do_who(Effects &out)
{
    // The count goes first because its reply empties users_ and prints the heading; the entries
    // that answer the second request then fill the list again.
    out.sends.push_back(user_count_line());
    out.sends.push_back(user_list_line());
}

void Session::do_invite(const Command &command, Effects &out)
{
    // All the checks come before the first send, so a refused invitation leaves both the server
    // and phase_ untouched.
    if (!logged_in_) {
        out.show("error: wait for the server's welcome first");
        return;
    }
    if (phase_ != Phase::kIdle) {
        out.show("error: you are already in a round");
        return;
    }
    for (int slot : command.numbers) {
        // Our own slot is put at the head of the list below, so naming it here would list it
        // twice.
        if (slot == slot_) {
            out.show("error: slot " + std::to_string(slot) +
                     " is you: you take seat 1 anyway, list only the others");
            return;
        }
    }
    // The server seats a slot nobody uses as an empty seat, and the turn order then stops
    // there: invite only users the latest listing shows on line.
    if (users_.empty()) {
        out.show("error: type who first: invite only users who are on line");
        return;
    }
    for (int slot : command.numbers) {
        if (find_user(slot) == nullptr) {
            out.show("error: slot " + std::to_string(slot) +
                     " is not on line (as of your last who)");
            return;
        }
    }
    // A slot shown playing may be stuck in a round that was ended under it; it can still
    // answer, so it is invited all the same.
    for (int slot : command.numbers)
        if (find_user(slot)->playing)
            out.show("note: slot " + std::to_string(slot) + " is playing in another round");
    // The inviter comes first, which gives it seat 1. From slot 2, inviting 3 and 5 sends the list
    // 2, 3, 5 and is announced as a game of 3 players.
    std::vector<int> listed = {slot_};
    listed.insert(listed.end(), command.numbers.begin(), command.numbers.end());
    out.sends.push_back(create_round_line(listed));
    // The round has no number yet on this side; on_round_start() brings it.
    phase_ = Phase::kInviting;
    std::string slots;
    for (int slot : command.numbers)
        slots += " " + std::to_string(slot);
    out.show("invited slot(s)" + slots + " to a game of " +
             std::to_string(command.numbers.size() + 1) +
             " players; the game starts when all have accepted");
}

void Session::do_answer(const Command &command, bool accept, Effects &out)
{
    const int round = command.numbers[0];
    const Invitation *invitation = find_invitation(round);
    // Accepting takes the invitation off the list, so after accepting round 7 a decline of 7 finds
    // no invitation. This flag lets that decline through, while a second accept of 7 is still
    // refused.
    const bool awaiting = phase_ == Phase::kAwaitingStart && accepted_.round == round;
    if (invitation == nullptr && !(awaiting && !accept)) {
        out.show("error: you have no open invitation to round " + std::to_string(round));
        return;
    }
    if (accept) {
        if (phase_ != Phase::kIdle) {
            out.show("error: you are already in a round");
            return;
        }
        out.sends.push_back(answer_line(round, slot_, true));
        // Copied before drop_invitation(), because invitation points into invitations_ and the
        // erase would leave it dangling. The copy also keeps the member names that on_declined()
        // looks through.
        accepted_ = *invitation;
        phase_ = Phase::kAwaitingStart;
        drop_invitation(round);
        out.show("accepted round " + std::to_string(round) +
                 "; the game starts when all have accepted");
        return;
    }
    // A decline dissolves the round but keeps its number taken; we free it at once.
    out.sends.push_back(answer_line(round, slot_, false));
    send_end(round, out);
    drop_invitation(round);
    // An invitation can be declined while we play or wait in another round; that round's phase
    // must then stay as it is.
    if (awaiting)
        phase_ = Phase::kIdle;
    out.show("declined round " + std::to_string(round));
}

void Session::do_move(const Command &command, Effects &out)
{
    if (phase_ != Phase::kPlaying) {
        out.show("error: you play in no round");
        return;
    }
    // turn_ is 0 from our own move until the next turn notice, so one notice allows one move.
    if (turn_ != seat_) {
        out.show(turn_ == 0 ? std::string("error: not your turn: wait for the turn notice")
                            : "error: not your turn: seat " + std::to_string(turn_) +
                                  " is to move");
        return;
    }
    std::string error;
    // The path is judged on the position before the move, so the check must precede apply_path().
    // A refused path changes nothing, sends nothing and leaves the turn with the user, who can
    // type another.
    if (!rules::check_path(board_, seat_, command.path, error)) {
        out.show("error: illegal move: " + error);
        return;
    }
    rules::apply_path(board_, seat_, command.path);
    out.sends.push_back(move_line(round_, encode_move(command.path)));
    out.show("you moved " + encode_move(command.path));
    out.shown += terminal::board_picture(board_);
    // Blocks a second move until on_turn() names a seat again; on_move() ignores relayed moves for
    // as long.
    turn_ = 0;
    if (!rules::check_win(board_, seat_)) {
        // Each move sent is followed by a second request saying whether the seat has finished.
        // Here it has not, so we stay in kPlaying and wait for the next notice.
        out.sends.push_back(turn_result_line(round_, seat_, false));
        return;
    }
    // Must be set before next_player_no() reads win_, or our own finished seat would still count
    // as able to move.
    win_[seat_] = 1;
    out.show("you have finished: all your pieces are home");
    if (rules::next_player_no(count_, seat_, win_) != 0) {
        // The server empties our seat and lets the others play on without us.
        out.sends.push_back(turn_result_line(round_, seat_, true));
        out.show("the others play on; you are out of round " + std::to_string(round_));
    } else {
        // Nobody is left to move, so we end the round, and only a client still seated may
        // end it while a seat of someone who left names that client. A 1055 would empty our
        // seat first; leaving instead keeps it, marks it done and makes us ready again.
        out.sends.push_back(leave_line(seat_));
        out.show("every seat has finished: the game is over");
        send_end(round_, out);
    }
    // Both branches end our part in the round. round_ and board_ keep their last values, but the
    // commands go by phase_ and refuse further moves.
    phase_ = Phase::kIdle;
}

void Session::do_say(const Command &command, Effects &out)
{
    // Talking is allowed while inviting or waiting for the start as well, not just during play.
    if (phase_ == Phase::kIdle) {
        out.show("error: you are in no round: nobody would hear you");
        return;
    }
    const std::string line = pass_on_line(chat_text(name_, command.text));
    // The bound holds for the whole request, which carries our name and the protocol's own
    // characters besides the typed text. Subtracting the text from the line gives that overhead:
    // were the bound 100, a line of 130 with 110 typed has an overhead of 20, and the message
    // would allow 80.
    if (line.size() > static_cast<std::size_t>(kMaxRequestChars)) {
        out.show("error: say text too long: at most " +
                 std::to_string(kMaxRequestChars - (line.size() - command.text.size())) +
                 " characters");
        return;
    }
    out.sends.push_back(line);
    out.show("(said) " + command.text);
}

void Session::do_leave(Effects &out)
{
    if (phase_ != Phase::kPlaying) {
        out.show("error: you play in no round");
        return;
    }
    // Unlike do_end(), this asks for no end of the round, so ends_pending_ gets no entry and the
    // others can play on.
    out.sends.push_back(leave_line(seat_));
    phase_ = Phase::kIdle;
    out.show("you left round " + std::to_string(round_));
}

void Session::do_end(Effects &out)
{
    // A round that was accepted but has not started is called off through do_answer(), hence the
    // separate hint.
    if (phase_ != Phase::kPlaying) {
        out.show(phase_ == Phase::kAwaitingStart
                     ? "error: the round has not started: decline it to call it off"
                     : "error: you play in no round");
        return;
    }
    // The server tells nobody else; say so, or they would wait for moves that never come.
    out.sends.push_back(pass_on_line(ended_round_text(name_, round_)));
    // Queued after the notice to the others, so that the notice goes out while the round still
    // exists. Nothing is shown here; on_round_ended() reports the end when the reply comes.
    send_end(round_, out);
    phase_ = Phase::kIdle;
}

// Requests the end of a round and notes its number, since on_round_ended() gets no number with the
// reply and takes the oldest noted one. After declining 4 and then ending 7, the first reply is
// reported as round 4 and the second as round 7. An end request queued without this method would
// shift the numbers that follow.
void Session::send_end(int round, Effects &out)
{
    out.sends.push_back(end_round_line(round));
    ends_pending_.push_back(round);
}

// --- replies --------------------------------------------------------------------------------

void Session::on_server_line(const std::string &line, Effects &out)
{
    if (line.empty())
        return;  // every relayed move is followed by an empty line
    const std::string text = reply_text(line);
    switch (reply_code(line)) {
    case kUserCount: on_user_count(text, out); break;
    case kUserEntry: on_user_entry(text, out); break;
    case kInvitation: on_invitation(text, out); break;
    case kDeclined: on_declined(text, out); break;
    case kRoundStart: on_round_start(text, out); break;
    case kTurn: on_turn(text, out); break;
    case kMoveRelayed: on_move(text, out); break;
    case kRoundEnded: on_round_ended(out); break;
    case kMemberLeft: on_member_left(text, out); break;
    case kPassOn: out.show("> " + printable(text)); break;
    // An unknown code is taken as text from the operator and shown whole, so the full line is used
    // here rather than the text after the code.
    default: out.show("operator: " + printable(line)); break;
    }
}

void Session::on_user_count(const std::string &text, Effects &out)
{
    int count = 0;
    int slot = 0;
    if (!parse_user_count(text, count, slot)) {
        warn(out, "unreadable user count", text);
        return;
    }
    // The same reply has two meanings: the first one is the welcome and gives us our slot, each
    // later one opens a who listing. The welcome leaves users_ empty, so do_invite() still asks
    // for a who.
    if (!logged_in_) {
        logged_in_ = true;
        slot_ = slot;
        out.show("you are user " + std::to_string(slot) + ", " + std::to_string(count) +
                 " users on line (type help for the commands)");
        if (slot == 0)
            out.show("warning: the server is full and will not read your requests; quit and "
                     "try again later");
        return;
    }
    users_.clear();  // a fresh listing follows
    out.show(std::to_string(count) + " users on line:");
    out.show("slot  state    user                 host");
}

void Session::on_user_entry(const std::string &text, Effects &out)
{
    UserEntry entry;
    if (!parse_user_entry(text, entry)) {
        warn(out, "unreadable user entry", text);
        return;
    }
    // Stored as received; only the text put on the screen is cleaned.
    users_.push_back(entry);
    char slot[8];
    // Right-aligned under the four letters of the heading: slot 12 gets two spaces before it.
    // snprintf() cuts a longer number at the buffer's end instead of writing past it. The widths 8
    // and 20 below match the heading printed by on_user_count().
    std::snprintf(slot, sizeof slot, "%4d", entry.slot);
    out.show(std::string(slot) + "  " + pad(entry.playing ? "playing" : "ready", 8) + " " +
             pad(printable(entry.name), 20) + " " + printable(entry.host));
}

void Session::on_invitation(const std::string &text, Effects &out)
{
    Invitation invitation;
    if (!parse_invitation(text, invitation)) {
        warn(out, "unreadable invitation", text);
        return;
    }
    // A new invitation replaces an older one with the same number, so that find_invitation() has
    // at most one match.
    drop_invitation(invitation.round);
    invitations_.push_back(invitation);
    const std::string round = std::to_string(invitation.round);
    // The first member is the one who invites, as do_invite() puts its own slot at the head of the
    // list.
    out.show("invitation to round " + round + " from " + printable(invitation.members[0].user) +
             ", a game of " + std::to_string(invitation.members.size()) +
             " players: " + member_list(invitation));
    out.show("type accept " + round + " or decline " + round);
}

void Session::on_declined(const std::string &text, Effects &out)
{
    out.show(printable(text));
    std::string user;  // stays empty when the text names nobody
    parse_declined(text, user);

    // The notice names a user, not a round, so the round has to be worked out: each open
    // invitation listing that user is off, and so is the one we accepted if it lists them.
    bool matched = false;
    // Runs from the back, because erasing an entry moves the later ones down and a forward loop
    // would skip one.
    for (std::size_t i = invitations_.size(); i-- > 0;) {
        if (lists_user(invitations_[i], user)) {
            out.show("round " + std::to_string(invitations_[i].round) + " is off");
            invitations_.erase(invitations_.begin() + static_cast<long>(i));
            matched = true;
        }
    }
    if (phase_ == Phase::kAwaitingStart && lists_user(accepted_, user)) {
        out.show("round " + std::to_string(accepted_.round) + " is off");
        phase_ = Phase::kIdle;
    } else if (phase_ == Phase::kInviting && !matched) {
        // Reached only when no open invitation listed the user. If one did, the notice is taken to
        // concern that round and our own invitation stays out.
        out.show("your round is off");
        phase_ = Phase::kIdle;
    }
}

void Session::on_round_start(const std::string &text, Effects &out)
{
    int round = 0;
    int count = 0;
    int seat = 0;
    // The order matters: seat_in_play() may only be asked once the player count is known to be
    // valid.
    if (!parse_round_start(text, round, count, seat) || !rules::valid_player_count(count) ||
        !seat_in_play(count, seat)) {
        warn(out, "unreadable start of a round", text);
        return;
    }
    if (phase_ == Phase::kPlaying) {
        warn(out, "start of another round ignored while you play round " +
                      std::to_string(round_), text);
        return;
    }
    // Does nothing when we are the inviter and hold no invitation to this round.
    drop_invitation(round);
    phase_ = Phase::kPlaying;
    round_ = round;
    count_ = count;
    seat_ = seat;
    // No seat may move until the first turn notice, even though the board is ready.
    turn_ = 0;
    rules::initialize(board_, count);
    // Clears the marks of the round before, which would otherwise count seats as finished. The
    // array has one entry more than there are seats because it is indexed by seat number, from 1.
    std::fill(win_, win_ + rules::kSeats + 1, 0);
    out.show("round " + std::to_string(round) + " starts: " + std::to_string(count) +
             " players, you are seat " + std::to_string(seat) + " (your pieces show as " +
             std::to_string(seat) + ")");
    out.shown += terminal::board_picture(board_);
}

void Session::on_turn(const std::string &text, Effects &out)
{
    int seat = 0;
    if (!parse_turn(text, seat)) {
        warn(out, "unreadable turn notice", text);
        return;
    }
    if (phase_ != Phase::kPlaying) {
        warn(out, "turn notice ignored: you play in no round", text);
        return;
    }
    // Seat 0 is let through: it tells that nobody is left to move. phase_ stays kPlaying even
    // then, so leave and end still work.
    if (seat != 0 && !seat_in_play(count_, seat)) {
        warn(out, "turn notice for a seat that is not in play ignored", text);
        return;
    }
    turn_ = seat;
    show_turn(out);
}

void Session::show_turn(Effects &out)
{
    if (turn_ == 0)
        out.show("nobody is left to move: the game is over");
    else if (turn_ == seat_)
        out.show("your turn (seat " + std::to_string(seat_) + ")");
    else
        out.show("seat " + std::to_string(turn_) + " to move");
}

void Session::on_move(const std::string &text, Effects &out)
{
    if (phase_ != Phase::kPlaying) {
        warn(out, "move ignored: you play in no round", text);
        return;
    }
    // A relayed move does not say whose it is: it is credited to the seat in turn_, so the turn
    // notice has to come before the move.
    if (turn_ == 0) {
        warn(out, "move ignored: it is nobody's turn", text);
        return;
    }
    rules::Path path;
    std::string error;
    // check_path() runs only if the text could be parsed, and error comes from whichever of the
    // two refused. A refused move leaves the board as it was.
    if (!parse_move(text, path, error) || !rules::check_path(board_, turn_, path, error)) {
        warn(out, "move of seat " + std::to_string(turn_) + " ignored (" + error + ")", text);
        return;
    }
    rules::apply_path(board_, turn_, path);
    out.show("seat " + std::to_string(turn_) + " moved " + encode_move(path));
    out.shown += terminal::board_picture(board_);
    if (rules::check_win(board_, turn_)) {
        // Marked for next_player_no() in do_move(). The turn is not advanced here; the next turn
        // notice does that.
        win_[turn_] = 1;
        out.show("seat " + std::to_string(turn_) + " has finished");
    }
}

void Session::on_round_ended(Effects &out)
{
    // With no end request of ours outstanding, the number of the ended round is not known, and the
    // text says only that one was ended.
    if (ends_pending_.empty()) {
        out.show("a round was ended");
        return;
    }
    out.show("round " + std::to_string(ends_pending_.front()) + " ended; its number is free");
    ends_pending_.pop_front();
}

void Session::on_member_left(const std::string &text, Effects &out)
{
    int seat = 0;
    if (!parse_member_left(text, seat)) {
        warn(out, "unreadable departure notice", text);
        return;
    }
    // The seat number has a meaning only within the round being played; outside one, a mark would
    // go into the leftovers of an earlier round.
    if (phase_ != Phase::kPlaying) {
        warn(out, "departure notice ignored: you play in no round", text);
        return;
    }
    win_[seat] = 1;  // the server passes the turn over a seat that has left
    // With that mark win_ covers seats that left as well as seats that finished, so when we finish
    // last do_move() sees that nobody remains and ends the round.
    out.show("seat " + std::to_string(seat) + " left the round");
}

// The pointer leads into invitations_ and holds only until that vector next changes; copy what is
// needed before dropping or adding an invitation.
const Invitation *Session::find_invitation(int round) const
{
    for (const Invitation &invitation : invitations_)
        if (invitation.round == round)
            return &invitation;
    return nullptr;
}

// Knows just the latest listing: nullptr means the slot was not in it, not that nobody has come on
// line since. The pointer is good until users_ changes.
const UserEntry *Session::find_user(int slot) const
{
    for (const UserEntry &user : users_)
        if (user.slot == slot)
            return &user;
    return nullptr;
}

void Session::drop_invitation(int round)
{
    // Removes nothing when no entry has this number, so callers need not look first.
    invitations_.erase(std::remove_if(invitations_.begin(), invitations_.end(),
                                      [round](const Invitation &i) { return i.round == round; }),
                       invitations_.end());
}
