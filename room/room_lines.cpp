// The room model's server lines: each reply checked against the state it would change, then
// applied; a quiet round's listing read for whether the round is gone.
#include <algorithm>
#include <climits>

#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "room/room.h"
#include "room/room_internal.h"

namespace room {

using internal::not_acted_on;
using internal::notice;

namespace {

bool lists_user(const protocol::Invitation &invitation, const std::string &user)
{
    for (const protocol::Member &member : invitation.members)
        if (member.user == user)
            return true;
    return false;
}

}  // namespace

// ---- server lines --------------------------------------------------------------------------

Output Room::on_server_line(const std::string &line)
{
    if (line.empty())
        return Output();
    return on_reply(protocol::read_reply(line));
}

Output Room::on_reply(const protocol::Reply &reply)
{
    Output out;
    // The server writes a listing's entries in one go: a line of another kind after them
    // ends a listing that came short (a user left between the count and the list).
    if (listing_heard_ && reply.code != protocol::kUserEntry)
        end_listing(out);
    // Lines of the round we are in (the server sends them to its members only). A decline
    // or a start is another round's unless it ends our wait, which ends the watch anyway: a
    // bot declining invitation after invitation would hold off the watch of its own round.
    switch (reply.code) {
    case protocol::kTurn:
    case protocol::kMoveRelayed:
    case protocol::kMemberLeft:
    case protocol::kPassOn: quiet_.heard(); break;
    default: break;
    }
    switch (reply.code) {
    case protocol::kUserCount: on_user_count(reply, out); break;
    case protocol::kUserEntry: on_user_entry(reply, out); break;
    case protocol::kInvitation: on_invitation(reply, out); break;
    case protocol::kDeclined: on_declined(reply, out); break;
    case protocol::kRoundStart: on_round_start(reply, out); break;
    case protocol::kTurn: on_turn(reply, out); break;
    case protocol::kMoveRelayed: on_move(reply, out); break;
    case protocol::kRoundEnded: on_round_ended(out); break;
    case protocol::kMemberLeft: on_member_left(reply, out); break;
    case protocol::kPassOn: on_pass_on(reply, out); break;
    default:
        if (protocol::is_extension_reply(reply.code)) {
            on_extension(reply, out);
        } else if (!reply.text.empty()) {
            Notice n = notice(Kind::kOperator);
            n.text = reply.text;
            out.notices.push_back(n);
        }
        break;
    }
    return out;
}

void Room::on_user_count(const protocol::Reply &reply, Output &out)
{
    if (!reply.readable) {
        out.notices.push_back(not_acted_on(Kind::kUnreadable, reply));
        return;
    }
    if (!logged_in_) {
        Notice n = notice(++logins_ == 1 ? Kind::kWelcome : Kind::kLoggedInAgain);
        n.users = reply.users;
        logged_in_ = true;
        slot_ = reply.slot;
        n.slot = reply.slot;
        out.notices.push_back(n);
        if (slot_ == 0) {
            if (resume_ != Resume::kNone)
                rejoin_failed(Lost::kServerFull, "", out);
            return;
        }
        // A server with the extension answers the 1100 with 0100 before the 1010's 0010; a
        // classic one ignores the 1100 and answers only the 1010.
        if (want_extension_ && !closing_) {  // a welcome that comes as we close asks nothing
            out.sends.push_back(protocol::opt_in_line());
            out.sends.push_back(protocol::user_count_line());
            asks_.push_back(Ask::kOffer);
            offer_ = Offer::kAsked;
            offer_asked_at_ = QuietWatch::kNever;
        }
        return;
    }
    const Ask ask = asks_.empty() ? Ask::kUser : asks_.front();
    if (!asks_.empty())
        asks_.pop_front();
    if (ask == Ask::kOffer) {
        // Its answer says only how the server answers: no listing follows.
        if (offer_ == Offer::kAsked)
            classic(out);
        return;
    }
    // A fresh listing follows. The previous one stays meanwhile, each entry replaced as its
    // slot comes again: emptied at once, a front end would show an empty list and lose what
    // its user had picked from it, and an invitation would be refused.
    end_listing(out);
    listing_by_room_ = ask == Ask::kQuiet;
    Notice n = notice(Kind::kUserCount);
    n.users = reply.users;
    n.quiet_check = listing_by_room_;
    for (const protocol::UserEntry &user : users_)
        unlisted_.push_back(user.slot);
    listing_left_ = reply.users;
    out.notices.push_back(n);
    if (listing_left_ == 0)
        end_listing(out);
}

void Room::end_listing(Output &out)
{
    users_.erase(std::remove_if(users_.begin(), users_.end(),
                                [&](const protocol::UserEntry &u) {
                                    return std::find(unlisted_.begin(), unlisted_.end(),
                                                     u.slot) != unlisted_.end();
                                }),
                 users_.end());
    unlisted_.clear();
    listing_left_ = 0;
    listing_heard_ = false;
    if (listing_by_room_) {
        listing_by_room_ = false;
        if (quiet_.asked())
            look_into_quiet(out);
    }
}

void Room::on_user_entry(const protocol::Reply &reply, Output &out)
{
    if (!reply.readable) {
        out.notices.push_back(not_acted_on(Kind::kUnreadable, reply));
        return;
    }
    // One entry per slot, in slot order: however many lines come, the list stays within 99.
    auto at = std::lower_bound(users_.begin(), users_.end(), reply.user.slot,
                               [](const protocol::UserEntry &u, int slot) { return u.slot < slot; });
    if (at != users_.end() && at->slot == reply.user.slot)
        *at = reply.user;
    else
        users_.insert(at, reply.user);
    Notice n = notice(Kind::kUserListed);
    n.user = reply.user;
    n.quiet_check = listing_left_ > 0 && listing_by_room_;
    out.notices.push_back(n);
    if (listing_left_ > 0) {
        unlisted_.erase(std::remove(unlisted_.begin(), unlisted_.end(), reply.user.slot),
                        unlisted_.end());
        listing_heard_ = true;
        if (--listing_left_ == 0)
            end_listing(out);
    }
}

void Room::on_invitation(const protocol::Reply &reply, Output &out)
{
    if (!reply.readable) {
        out.notices.push_back(not_acted_on(Kind::kUnreadable, reply));
        return;
    }
    drop_invitation(reply.invitation.round);
    invitations_.push_back(reply.invitation);
    Notice n = notice(Kind::kInvitation);
    n.invitation = reply.invitation;
    out.notices.push_back(n);
}

void Room::on_declined(const protocol::Reply &reply, Output &out)
{
    // An unreadable text names nobody, but it is still a decline of our own round.
    const std::string user = reply.readable ? reply.decliner : std::string();
    Notice said = notice(Kind::kDeclineNotice);
    said.text = reply.text;
    said.decliner = user;
    out.notices.push_back(said);

    bool matched = false;
    for (std::size_t i = invitations_.size(); i-- > 0;) {
        if (lists_user(invitations_[i], user)) {
            Notice off = notice(Kind::kRoundOff);
            off.round = invitations_[i].round;
            out.notices.push_back(off);
            invitations_.erase(invitations_.begin() + static_cast<long>(i));
            matched = true;
        }
    }
    if (phase_ == Phase::kAwaitingStart && lists_user(accepted_, user)) {
        Notice off = notice(Kind::kRoundOff);
        off.round = accepted_.round;
        out.notices.push_back(off);
        phase_ = Phase::kIdle;
    } else if (phase_ == Phase::kInviting && !matched) {
        out.notices.push_back(notice(Kind::kOwnRoundOff));
        phase_ = Phase::kIdle;
    }
}

void Room::on_round_start(const protocol::Reply &reply, Output &out)
{
    if (!reply.readable) {
        // Waiting on would be for ever: the server has started the round we await.
        int round = 0, players = 0, seat = 0;
        if (protocol::parse_round_start_shape(reply.text, round, players, seat) &&
            awaits(round))
            refuse_start(reply, round, players, seat,
                         rules::valid_player_count(players)
                             ? std::to_string(players) + " players have no seat " +
                                   std::to_string(seat)
                             : "no game has " + std::to_string(players) + " players",
                         out);
        else
            out.notices.push_back(not_acted_on(Kind::kUnreadable, reply));
        return;
    }
    if (phase_ == Phase::kPlaying) {
        Notice n = not_acted_on(Kind::kIgnored, reply, Ignored::kPlayingAnother);
        n.round = round_;
        out.notices.push_back(n);
        return;
    }
    const bool expected = awaits(reply.round);
    // A start with another layout than the invitation's would seat the players where the
    // server does not, and the game could never be played out.
    if (expected && reply.players != static_cast<int>(listed_.size())) {
        refuse_start(reply, reply.round, reply.players, reply.seat,
                     "the invitation was for " + std::to_string(listed_.size()) + " players",
                     out);
        return;
    }
    if (expected && invited_seat() != 0 && reply.seat != invited_seat()) {
        refuse_start(reply, reply.round, reply.players, reply.seat,
                     "the invitation seats us at seat " + std::to_string(invited_seat()), out);
        return;
    }
    drop_invitation(reply.round);
    phase_ = Phase::kPlaying;
    token_.clear();
    std::fill(away_, away_ + rules::kSeats + 1, false);
    round_ = reply.round;
    count_ = reply.players;
    seat_ = reply.seat;
    turn_ = 0;
    turn_moved_ = false;
    rules::initialize(board_, count_);
    std::fill(win_, win_ + rules::kSeats + 1, 0);
    // The server seats the members of an invitation in seat order, as they were listed (an
    // expected start has their count, checked above).
    int seats[rules::kSeats];
    const int seated = expected ? rules::seats_in_play(count_, seats) : 0;
    for (std::string &member : members_)
        member.clear();
    std::fill(member_slots_, member_slots_ + rules::kSeats + 1, 0);
    for (int k = 0; k < seated; ++k) {
        members_[seats[k]] = listed_[static_cast<std::size_t>(k)];
        member_slots_[seats[k]] = listed_slots_[static_cast<std::size_t>(k)];
    }
    listed_.clear();
    listed_slots_.clear();
    last_mover_ = 0;
    last_path_.clear();
    quiet_.heard();
    Notice n = notice(Kind::kRoundStarted);
    n.round = round_;
    n.players = count_;
    n.seat = seat_;
    out.notices.push_back(n);
}

bool Room::awaits(int round) const
{
    return phase_ == Phase::kInviting ||
           (phase_ == Phase::kAwaitingStart && accepted_.round == round);
}

int Room::invited_seat() const
{
    int seats[rules::kSeats];
    if (phase_ == Phase::kInviting)
        return 1;  // we list ourselves first
    if (phase_ != Phase::kAwaitingStart)
        return 0;
    const int n = rules::seats_in_play(static_cast<int>(accepted_.members.size()), seats);
    for (int k = 0; k < n; ++k)
        if (accepted_.members[static_cast<std::size_t>(k)].slot == slot_)
            return seats[k];
    return 0;
}

// We leave the seat the server holds for us, so that nobody waits for our turn; the inviter
// also ends the round, which nobody could play, and so frees its number.
void Room::refuse_start(const protocol::Reply &reply, int round, int players, int seat,
                        const std::string &why, Output &out)
{
    const bool ours = phase_ == Phase::kInviting;
    const int held = invited_seat() != 0 ? invited_seat() : seat;
    if (held >= 1 && held <= rules::kSeats)
        out.sends.push_back(protocol::leave_line(held));
    if (ours)
        send_end(round, out);
    drop_invitation(round);
    listed_.clear();
    listed_slots_.clear();
    phase_ = Phase::kIdle;
    Notice n = not_acted_on(Kind::kBadStart, reply);
    n.round = round;
    n.players = players;
    n.seat = seat;
    n.reason = why;
    out.notices.push_back(n);
}

bool Room::usable_in_round(const protocol::Reply &reply, Output &out) const
{
    if (!reply.readable) {
        out.notices.push_back(not_acted_on(Kind::kUnreadable, reply));
        return false;
    }
    if (phase_ != Phase::kPlaying) {
        out.notices.push_back(not_acted_on(Kind::kIgnored, reply, Ignored::kNotPlaying));
        return false;
    }
    return true;
}

void Room::on_turn(const protocol::Reply &reply, Output &out)
{
    if (!usable_in_round(reply, out))
        return;
    // The server passes the turn over seats that have finished or left; a turn for one of
    // them would let its moves in.
    if (reply.seat != 0 && (!rules::seat_in_play(count_, reply.seat) || finished(reply.seat))) {
        out.notices.push_back(not_acted_on(Kind::kIgnored, reply, Ignored::kSeatNotInPlay));
        return;
    }
    turn_ = reply.seat;
    turn_moved_ = false;
    Notice n = notice(Kind::kTurn);
    n.seat = turn_;
    out.notices.push_back(n);
}

void Room::on_move(const protocol::Reply &reply, Output &out)
{
    if (!usable_in_round(reply, out))
        return;
    if (turn_ == 0) {
        out.notices.push_back(not_acted_on(Kind::kIgnored, reply, Ignored::kNobodysTurn));
        return;
    }
    take_move(reply, turn_, reply.text, out);
}

void Room::take_move(const protocol::Reply &reply, int seat, const std::string &text,
                     Output &out)
{
    // A relayed text names no seat: it is the move of the seat to move, which is never ours
    // (the server does not echo our moves), has not moved yet this turn and still plays. A
    // watcher's names the seat, which must be the one to move.
    rules::Path path;
    std::string error;
    if (seat != turn_)
        error = "seat " + std::to_string(turn_) + " is to move";
    else if (seat == seat_)
        error = "it is your own turn";
    else if (finished(seat))
        error = "seat " + std::to_string(seat) + " no longer plays";
    else if (turn_moved_)
        error = "seat " + std::to_string(seat) + " has already moved this turn";
    if (!error.empty() || !protocol::parse_move(text, path, error) ||
        !rules::check_path(board_, seat, path, error)) {
        Notice n = not_acted_on(Kind::kMoveRefused, reply);
        n.seat = seat;
        n.reason = error;
        out.notices.push_back(n);
        return;
    }
    rules::apply_path(board_, seat, path);
    moved(seat, path);
    turn_moved_ = true;
    Notice n = notice(Kind::kMoveApplied);
    n.seat = seat;
    n.path = path;
    out.notices.push_back(n);
    if (rules::check_win(board_, seat)) {
        win_[seat] = 1;
        Notice finished = notice(Kind::kSeatFinished);
        finished.seat = seat;
        out.notices.push_back(finished);
    }
}

void Room::on_round_ended(Output &out)
{
    Notice n = notice(Kind::kRoundEnded);
    if (!ends_pending_.empty()) {
        n.round = ends_pending_.front();
        ends_pending_.pop_front();
    }
    out.notices.push_back(n);
}

void Room::on_member_left(const protocol::Reply &reply, Output &out)
{
    if (!usable_in_round(reply, out))
        return;
    // Nobody tells us of our own leaving, and a seat out of play has nobody to leave it.
    if (reply.seat == seat_ || !rules::seat_in_play(count_, reply.seat)) {
        out.notices.push_back(not_acted_on(Kind::kIgnored, reply, Ignored::kSeatNotInPlay));
        return;
    }
    win_[reply.seat] = 1;  // the server passes the turn over a seat that has left
    Notice n = notice(Kind::kMemberLeft);
    n.seat = reply.seat;
    out.notices.push_back(n);
}

void Room::on_pass_on(const protocol::Reply &reply, Output &out)
{
    Notice chat = notice(Kind::kChat);
    chat.text = reply.text;
    out.notices.push_back(chat);
    // The server tells nobody that a round was ended; the player who ended it says so, and
    // our round is over: no turn will come any more.
    std::string who;
    int round = 0;
    if (phase_ == Phase::kPlaying && protocol::parse_ended_round(reply.text, who, round) &&
        round == round_) {
        out_of_round();
        turn_ = 0;
        Notice n = notice(Kind::kEndedByMember);
        n.round = round;
        out.notices.push_back(n);
    }
}

// ---- a quiet round -------------------------------------------------------------------------

Room::Gone Room::round_gone() const
{
    // The server lists a user playing exactly while a round counts it as a player: listed
    // ready, we are in no round, whatever invitations came meanwhile.
    const protocol::UserEntry *me = find_user(slot_);
    if (me != nullptr && !me->playing)
        return Gone::kWeAreOut;
    // The server tells the members of a round that goes on when one of them goes: a member we
    // wait on who is no longer on line (or whose slot another user has) went with the round.
    // One who got its seat back after a lost connection is on line under another slot.
    auto gone = [&](int slot, const std::string &user) {
        const protocol::UserEntry *listed = find_user(slot);
        return slot != 0 && slot != slot_ &&
               (listed == nullptr || listed->name + "@" + listed->host != user);
    };
    if (phase_ != Phase::kPlaying) {
        // Before the start every member of a standing invitation is listed playing from its
        // 1030 on: one listed ready means there is none (the server refused the 1030, which it
        // does without a word, or its round was ended before the start), also while we are
        // listed playing for another round.
        for (std::size_t k = 0; k < listed_slots_.size() && k < listed_.size(); ++k) {
            const protocol::UserEntry *listed = find_user(listed_slots_[k]);
            if (gone(listed_slots_[k], listed_[k]) ||
                (listed_slots_[k] != slot_ && listed != nullptr && !listed->playing))
                return Gone::kMemberGone;
        }
        return Gone::kNo;
    }
    // A server with the extension holds the seat of a member whose connection was lost, and
    // tells those who opted in (0150): that seat is not judged. (A room that did not opt in is
    // not told, and takes such a member as gone: a front end that may share rounds with
    // rejoining players opts in.)
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    for (int k = 0; k < n; ++k) {
        const int seat = seats[k];
        if (seat != seat_ && !finished(seat) && !away(seat) &&
            gone(member_slots_[seat], members_[seat]) && !user_listed(members_[seat]))
            return Gone::kMemberGone;
    }
    return Gone::kNo;
}

void Room::look_into_quiet(Output &out)
{
    const long long quiet = quiet_.answered();
    const Gone gone = round_gone();
    if (gone == Gone::kNo) {
        Notice n = notice(Kind::kRoundQuiet);
        n.round = phase_ == Phase::kPlaying         ? round_
                  : phase_ == Phase::kAwaitingStart ? accepted_.round
                                                    : 0;
        n.limit = static_cast<int>(std::min<long long>(quiet, INT_MAX));
        out.notices.push_back(n);
        return;
    }
    // A round that had started is gone from the server: we hold no seat there. Before the
    // start, a server that does not call a round off when a member goes keeps us seated: we
    // decline, or as inviter leave our seat, so that the round is off for the others too.
    const bool seated = gone == Gone::kMemberGone;
    Notice n = notice(Kind::kEndedByMember);
    switch (phase_) {
    case Phase::kPlaying:
        n.round = round_;
        turn_ = 0;
        out_of_round();
        break;
    case Phase::kAwaitingStart:
        n.kind = Kind::kRoundOff;
        n.round = accepted_.round;
        if (seated) {
            out.sends.push_back(protocol::answer_line(accepted_.round, slot_, false));
            send_end(accepted_.round, out);
        }
        break;
    case Phase::kInviting:
        n.kind = Kind::kOwnRoundOff;
        if (seated)
            out.sends.push_back(protocol::leave_line(1));  // we list ourselves first
        break;
    case Phase::kIdle:
    case Phase::kWatching: return;
    }
    phase_ = Phase::kIdle;
    listed_.clear();
    listed_slots_.clear();
    out.notices.push_back(n);
}

}  // namespace room
