// The room model: intents checked against the state of the game, server lines applied to it.
#include "room/room.h"

#include <algorithm>
#include <utility>

#include "protocol/move_text.h"
#include "protocol/requests.h"

namespace room {

namespace {

Notice notice(Kind kind)
{
    Notice n;
    n.kind = kind;
    return n;
}

Output refused(Refusal why, int value = 0)
{
    Output out;
    Notice n = notice(Kind::kRefused);
    n.refusal = why;
    switch (why) {
    case Refusal::kListedTwice:
    case Refusal::kSelf:
    case Refusal::kNotOnLine: n.slot = value; break;
    case Refusal::kNoInvitation: n.round = value; break;
    case Refusal::kNotYourTurn: n.seat = value; break;
    case Refusal::kTooLong: n.limit = value; break;
    default: break;
    }
    out.notices.push_back(n);
    return out;
}

Notice not_acted_on(Kind kind, const protocol::Reply &reply, Ignored why = Ignored::kNone)
{
    Notice n = notice(kind);
    n.code = reply.code;
    n.ignored = why;
    n.text = reply.text;
    return n;
}

bool lists_user(const protocol::Invitation &invitation, const std::string &user)
{
    for (const protocol::Member &member : invitation.members)
        if (member.user == user)
            return true;
    return false;
}

bool has_control_character(const std::string &text)
{
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

}  // namespace

Room::Room(std::string name, std::string host_address)
    : name_(std::move(name)), host_(std::move(host_address))
{
}

std::string Room::login_line() const { return protocol::login_line(name_, host_); }

const protocol::Invitation *Room::accepted() const
{
    return phase_ == Phase::kAwaitingStart ? &accepted_ : nullptr;
}

bool Room::finished(int seat) const
{
    return seat >= 1 && seat <= rules::kSeats && win_[seat] != 0;
}

bool Room::others_playing() const
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    for (int i = 0; i < n; ++i)
        if (seats[i] != seat_ && !finished(seats[i]))
            return true;
    return false;
}

const std::string &Room::member(int seat) const
{
    static const std::string unknown;
    return seat >= 1 && seat <= rules::kSeats ? members_[seat] : unknown;
}

void Room::set_board_for_test(const int board[rules::kCells])
{
    std::copy(board, board + rules::kCells, board_);
}

// ---- intents -------------------------------------------------------------------------------

Output Room::who()
{
    Output out;
    out.sends.push_back(protocol::user_count_line());
    out.sends.push_back(protocol::user_list_line());
    return out;
}

Output Room::invite(const std::vector<int> &others)
{
    if (!logged_in_)
        return refused(Refusal::kNotLoggedIn);
    if (phase_ != Phase::kIdle)
        return refused(Refusal::kInRound);
    if (!rules::valid_player_count(static_cast<int>(others.size()) + 1))
        return refused(Refusal::kBadPlayerCount);
    for (std::size_t i = 0; i < others.size(); ++i)
        if (std::find(others.begin(), others.begin() + static_cast<long>(i), others[i]) !=
            others.begin() + static_cast<long>(i))
            return refused(Refusal::kListedTwice, others[i]);
    for (int slot : others)
        if (slot == slot_)
            return refused(Refusal::kSelf, slot);
    // The server seats a slot nobody uses as an empty seat, and the game then starts without
    // it: invite only users the latest listing shows on line.
    if (users_.empty())
        return refused(Refusal::kNoListing);
    for (int slot : others)
        if (find_user(slot) == nullptr)
            return refused(Refusal::kNotOnLine, slot);

    Output out;
    // A slot shown playing may be stuck in a round that was ended under it; it can still
    // answer, so it is invited all the same.
    for (int slot : others) {
        if (find_user(slot)->playing) {
            Notice n = notice(Kind::kSlotPlaying);
            n.slot = slot;
            out.notices.push_back(n);
        }
    }
    std::vector<int> listed = {slot_};
    listed.insert(listed.end(), others.begin(), others.end());
    out.sends.push_back(protocol::create_round_line(listed));
    listed_.clear();
    for (int slot : listed) {
        const protocol::UserEntry *user = find_user(slot);
        // Unlisted, we are named as the server keeps our login.
        listed_.push_back(user ? user->name + "@" + user->host
                               : name_.substr(0, protocol::kNameChars) + "@" +
                                     host_.substr(0, protocol::kHostChars));
    }
    phase_ = Phase::kInviting;
    Notice n = notice(Kind::kInvited);
    n.slots = others;
    n.players = static_cast<int>(listed.size());
    out.notices.push_back(n);
    return out;
}

Output Room::accept(int round)
{
    const protocol::Invitation *invitation = find_invitation(round);
    if (invitation == nullptr)
        return refused(Refusal::kNoInvitation, round);
    if (phase_ != Phase::kIdle)
        return refused(Refusal::kInRound);
    Output out;
    out.sends.push_back(protocol::answer_line(round, slot_, true));
    accepted_ = *invitation;
    listed_.clear();
    for (const protocol::Member &member : invitation->members)
        listed_.push_back(member.user);
    phase_ = Phase::kAwaitingStart;
    drop_invitation(round);
    Notice n = notice(Kind::kAccepted);
    n.round = round;
    out.notices.push_back(n);
    return out;
}

Output Room::decline(int round)
{
    const bool awaiting = phase_ == Phase::kAwaitingStart && accepted_.round == round;
    if (find_invitation(round) == nullptr && !awaiting)
        return refused(Refusal::kNoInvitation, round);
    // A decline dissolves the round but keeps its number taken; we free it at once.
    Output out;
    out.sends.push_back(protocol::answer_line(round, slot_, false));
    send_end(round, out);
    drop_invitation(round);
    if (awaiting)
        phase_ = Phase::kIdle;
    Notice n = notice(Kind::kDeclinedByUs);
    n.round = round;
    out.notices.push_back(n);
    return out;
}

Output Room::move(const rules::Path &path)
{
    if (phase_ != Phase::kPlaying)
        return refused(Refusal::kNotPlaying);
    if (turn_ != seat_)
        return refused(Refusal::kNotYourTurn, turn_);
    std::string error;
    if (!rules::check_path(board_, seat_, path, error)) {
        Output out = refused(Refusal::kIllegalMove);
        out.notices.back().reason = error;
        return out;
    }
    rules::apply_path(board_, seat_, path);
    moved(seat_, path);
    Output out;
    out.sends.push_back(protocol::move_line(round_, protocol::encode_move(path)));
    Notice moved = notice(Kind::kMoved);
    moved.seat = seat_;
    moved.path = path;
    out.notices.push_back(moved);
    turn_ = 0;
    if (!rules::check_win(board_, seat_)) {
        out.sends.push_back(protocol::turn_result_line(round_, seat_, false));
        return out;
    }
    win_[seat_] = 1;
    Notice finished = notice(Kind::kFinished);
    finished.seat = seat_;
    out.notices.push_back(finished);
    Notice after = notice(Kind::kOutOfRound);
    after.round = round_;
    if (rules::next_player_no(count_, seat_, win_) != 0) {
        // The server empties our seat and lets the others play on without us.
        out.sends.push_back(protocol::turn_result_line(round_, seat_, true));
    } else {
        // Nobody is left to move, so we end the round, and only a client still seated may
        // end it while a seat of someone who left names that client. A 1055 would empty our
        // seat first; leaving instead keeps it, marks it done and makes us ready again.
        out.sends.push_back(protocol::leave_line(seat_));
        after.kind = Kind::kGameOver;
        send_end(round_, out);
    }
    out.notices.push_back(after);
    phase_ = Phase::kIdle;
    return out;
}

Output Room::say(const std::string &text)
{
    if (phase_ == Phase::kIdle)
        return refused(Refusal::kNotInRound);
    if (has_control_character(text))
        return refused(Refusal::kBadText);
    const std::string line = protocol::pass_on_line(protocol::chat_text(name_, text));
    if (line.size() > static_cast<std::size_t>(protocol::kMaxRequestChars))
        return refused(Refusal::kTooLong, protocol::kMaxRequestChars -
                                              static_cast<int>(line.size() - text.size()));
    Output out;
    out.sends.push_back(line);
    Notice n = notice(Kind::kSaid);
    n.text = text;
    out.notices.push_back(n);
    return out;
}

Output Room::leave()
{
    if (phase_ != Phase::kPlaying)
        return refused(Refusal::kNotPlaying);
    Output out;
    out.sends.push_back(protocol::leave_line(seat_));
    phase_ = Phase::kIdle;
    Notice n = notice(Kind::kLeft);
    n.round = round_;
    out.notices.push_back(n);
    return out;
}

Output Room::end()
{
    if (phase_ != Phase::kPlaying)
        return refused(phase_ == Phase::kAwaitingStart ? Refusal::kNotStarted
                                                       : Refusal::kNotPlaying);
    // The server tells nobody else; say so, or they would wait for moves that never come.
    Output out;
    out.sends.push_back(protocol::pass_on_line(protocol::ended_round_text(name_, round_)));
    send_end(round_, out);
    phase_ = Phase::kIdle;
    Notice n = notice(Kind::kEndSent);
    n.round = round_;
    out.notices.push_back(n);
    return out;
}

void Room::send_end(int round, Output &out)
{
    out.sends.push_back(protocol::end_round_line(round));
    ends_pending_.push_back(round);
}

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
        end_listing();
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
        if (!reply.text.empty()) {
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
    Notice n = notice(logged_in_ ? Kind::kUserCount : Kind::kWelcome);
    n.users = reply.users;
    if (!logged_in_) {
        logged_in_ = true;
        slot_ = reply.slot;
        n.slot = reply.slot;
    } else {
        // A fresh listing follows. The previous one stays meanwhile, each entry replaced as
        // its slot comes again: emptied at once, a front end would show an empty list and
        // lose what its user had picked from it, and an invitation would be refused.
        end_listing();
        for (const protocol::UserEntry &user : users_)
            unlisted_.push_back(user.slot);
        listing_left_ = reply.users;
        if (listing_left_ == 0)
            end_listing();
    }
    out.notices.push_back(n);
}

void Room::end_listing()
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
    if (listing_left_ > 0) {
        unlisted_.erase(std::remove(unlisted_.begin(), unlisted_.end(), reply.user.slot),
                        unlisted_.end());
        listing_heard_ = true;
        if (--listing_left_ == 0)
            end_listing();
    }
    Notice n = notice(Kind::kUserListed);
    n.user = reply.user;
    out.notices.push_back(n);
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
    for (int k = 0; k < seated; ++k)
        members_[seats[k]] = listed_[static_cast<std::size_t>(k)];
    listed_.clear();
    last_mover_ = 0;
    last_path_.clear();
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
    // The text names no seat: it is the move of the seat to move, which is never ours (the
    // server does not echo our moves), has not moved yet this turn and still plays.
    rules::Path path;
    std::string error;
    if (turn_ == seat_)
        error = "it is your own turn";
    else if (finished(turn_))
        error = "seat " + std::to_string(turn_) + " no longer plays";
    else if (turn_moved_)
        error = "seat " + std::to_string(turn_) + " has already moved this turn";
    if (!error.empty() || !protocol::parse_move(reply.text, path, error) ||
        !rules::check_path(board_, turn_, path, error)) {
        Notice n = not_acted_on(Kind::kMoveRefused, reply);
        n.seat = turn_;
        n.reason = error;
        out.notices.push_back(n);
        return;
    }
    rules::apply_path(board_, turn_, path);
    moved(turn_, path);
    turn_moved_ = true;
    Notice n = notice(Kind::kMoveApplied);
    n.seat = turn_;
    n.path = path;
    out.notices.push_back(n);
    if (rules::check_win(board_, turn_)) {
        win_[turn_] = 1;
        Notice finished = notice(Kind::kSeatFinished);
        finished.seat = turn_;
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
        phase_ = Phase::kIdle;
        turn_ = 0;
        Notice n = notice(Kind::kEndedByMember);
        n.round = round;
        out.notices.push_back(n);
    }
}

// ---- the round -----------------------------------------------------------------------------

void Room::moved(int seat, const rules::Path &path)
{
    last_mover_ = seat;
    last_path_ = path;
}

// ---- lists ---------------------------------------------------------------------------------

const protocol::Invitation *Room::find_invitation(int round) const
{
    for (const protocol::Invitation &invitation : invitations_)
        if (invitation.round == round)
            return &invitation;
    return nullptr;
}

const protocol::UserEntry *Room::find_user(int slot) const
{
    for (const protocol::UserEntry &user : users_)
        if (user.slot == slot)
            return &user;
    return nullptr;
}

void Room::drop_invitation(int round)
{
    invitations_.erase(std::remove_if(invitations_.begin(), invitations_.end(),
                                      [round](const protocol::Invitation &i) {
                                          return i.round == round;
                                      }),
                       invitations_.end());
}

}  // namespace room
