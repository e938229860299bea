// The room model: its state, the intents checked against it, and the quiet watch's time
// (server lines: room_lines.cpp).
#include "room/room.h"

#include <algorithm>
#include <utility>

#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "room/room_internal.h"

namespace room {

using internal::notice;

namespace {

// Our 1010s waiting for their 0010: more than these mean the server answers none of them.
constexpr std::size_t kMaxAsks = 16;

// The answer to an intent that is not carried out: one notice and nothing to send. The value lands
// in the field that the reason uses, such as the slot for kNotOnLine, and is dropped for reasons
// without one. That is why callers can pass round_ with whatever blocked() returns.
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
    case Refusal::kWatcher: n.round = value; break;
    default: break;
    }
    out.notices.push_back(n);
    return out;
}

bool has_control_character(const std::string &text)
{
    for (char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would count as below
        // 0x20 without the cast.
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
    // accepted_ is not cleared when the wait ends, so the phase decides whether it still means
    // anything.
    return phase_ == Phase::kAwaitingStart ? &accepted_ : nullptr;
}

bool Room::finished(int seat) const
{
    return seat >= 1 && seat <= rules::kSeats && win_[seat] != 0;
}

// Seats count from 1. tick() asks about turn_, which is 0 when it is nobody's turn, and the range
// test answers false for that.
bool Room::away(int seat) const { return seat >= 1 && seat <= rules::kSeats && away_[seat]; }

bool Room::others_playing() const
{
    // The seats used depend on the player count, so the loop goes over the list filled in here
    // instead of 1 to count_.
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(count_, seats);
    for (int i = 0; i < n; ++i)
        if (seats[i] != seat_ && !finished(seats[i]))
            return true;
    return false;
}

const std::string &Room::member(int seat) const
{
    // A reference is returned, so the empty name for a seat out of range has to outlive the call.
    static const std::string unknown;
    return seat >= 1 && seat <= rules::kSeats ? members_[seat] : unknown;
}

void Room::set_board_for_test(const int board[rules::kCells])
{
    std::copy(board, board + rules::kCells, board_);
}

// ---- intents -------------------------------------------------------------------------------

Refusal Room::blocked() const
{
    // Until a resume is settled the connection counts as missing, even if connected_ is already
    // true. This is tested before the watcher's case, so a watcher without a connection hears
    // about the connection.
    if (!connected_ || resume_ != Resume::kNone)
        return Refusal::kNotConnected;
    if (phase_ == Phase::kWatching)
        return Refusal::kWatcher;
    return Refusal::kNone;
}

Output Room::who()
{
    // blocked() is not used here, since a watcher may ask for the listing too.
    if (!connected_ || resume_ != Resume::kNone)
        return refused(Refusal::kNotConnected);
    Output out;
    out.sends.push_back(protocol::user_count_line());
    out.sends.push_back(protocol::user_list_line());
    // One entry for each 1010 sent, in order, recording who wanted the answer. The seventeenth
    // waiting entry pushes out the oldest. The newest is always at the back, which tick() relies
    // on.
    asks_.push_back(Ask::kUser);
    if (asks_.size() > kMaxAsks)
        asks_.pop_front();
    return out;
}

Output Room::invite(const std::vector<int> &others)
{
    if (blocked() != Refusal::kNone)
        return refused(blocked(), round_);
    if (!logged_in_)
        return refused(Refusal::kNotLoggedIn);
    if (phase_ != Phase::kIdle)
        return refused(Refusal::kInRound);
    // The others plus ourselves: two names make a round of three.
    if (!rules::valid_player_count(static_cast<int>(others.size()) + 1))
        return refused(Refusal::kBadPlayerCount);
    // Each slot is compared with those before it, so {4, 7, 4} is refused at its third entry,
    // naming slot 4.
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
    // A slot shown playing is in another round (a game, or an invitation of its own); it can
    // still answer, so it is invited all the same.
    for (int slot : others) {
        // find_user() cannot return null here: the loop above has refused any slot that is not
        // listed.
        if (find_user(slot)->playing) {
            Notice n = notice(Kind::kSlotPlaying);
            n.slot = slot;
            out.notices.push_back(n);
        }
    }
    // Our own slot goes first, then the others in the order given. Slot 3 inviting 5 and 8 sends
    // "10303  3  5  8".
    std::vector<int> listed = {slot_};
    listed.insert(listed.end(), others.begin(), others.end());
    out.sends.push_back(protocol::create_round_line(listed));
    listed_.clear();
    listed_slots_ = listed;
    // The others now have an invitation to answer, so the quiet period starts over.
    quiet_.heard();
    for (int slot : listed) {
        const protocol::UserEntry *user = find_user(slot);
        // Unlisted, we are named as the server keeps our login.
        listed_.push_back(user ? user->name + "@" + user->host
                               : name_.substr(0, protocol::kNameChars) + "@" +
                                     host_.substr(0, protocol::kHostChars));
    }
    phase_ = Phase::kInviting;
    // slots names only those invited, while players counts us as well.
    Notice n = notice(Kind::kInvited);
    n.slots = others;
    n.players = static_cast<int>(listed.size());
    out.notices.push_back(n);
    return out;
}

Output Room::accept(int round)
{
    if (blocked() != Refusal::kNone)
        return refused(blocked(), round_);
    // This points into invitations_, so everything needed from it must be copied before
    // drop_invitation() erases the entry further down.
    const protocol::Invitation *invitation = find_invitation(round);
    if (invitation == nullptr)
        return refused(Refusal::kNoInvitation, round);
    if (phase_ != Phase::kIdle)
        return refused(Refusal::kInRound);
    Output out;
    out.sends.push_back(protocol::answer_line(round, slot_, true));
    accepted_ = *invitation;
    quiet_.heard();
    listed_.clear();
    listed_slots_.clear();
    for (const protocol::Member &member : invitation->members) {
        listed_.push_back(member.user);
        listed_slots_.push_back(member.slot);
    }
    phase_ = Phase::kAwaitingStart;
    drop_invitation(round);
    Notice n = notice(Kind::kAccepted);
    n.round = round;
    out.notices.push_back(n);
    return out;
}

Output Room::decline(int round)
{
    if (!connected_ || resume_ != Resume::kNone)
        return refused(Refusal::kNotConnected);
    // An invitation can be declined while it is open, and also after we accepted it, as long as
    // the round has not started.
    const bool awaiting = phase_ == Phase::kAwaitingStart && accepted_.round == round;
    if (find_invitation(round) == nullptr && !awaiting)
        return refused(Refusal::kNoInvitation, round);
    // A decline dissolves the round but keeps its number taken; we free it at once.
    Output out;
    out.sends.push_back(protocol::answer_line(round, slot_, false));
    send_end(round, out);
    drop_invitation(round);
    // Turning down some other invitation while we wait for an accepted round leaves that wait as
    // it is.
    if (awaiting)
        phase_ = Phase::kIdle;
    Notice n = notice(Kind::kDeclinedByUs);
    n.round = round;
    out.notices.push_back(n);
    return out;
}

Output Room::move(const rules::Path &path)
{
    if (blocked() != Refusal::kNone)
        return refused(blocked(), round_);
    if (phase_ != Phase::kPlaying)
        return refused(Refusal::kNotPlaying);
    if (turn_ != seat_)
        return refused(Refusal::kNotYourTurn, turn_);
    std::string error;
    // The path is checked before anything changes, so a refused move leaves the board and the turn
    // untouched. The checker's own text travels in the notice as its reason.
    if (!rules::check_path(board_, seat_, path, error)) {
        Output out = refused(Refusal::kIllegalMove);
        out.notices.back().reason = error;
        return out;
    }
    // The board must hold the move before report_turn() looks for a win on it. The 1050 is also
    // queued before that call, so the move goes out ahead of its result.
    rules::apply_path(board_, seat_, path);
    moved(seat_, path);
    quiet_.heard();
    Output out;
    out.sends.push_back(protocol::move_line(round_, protocol::encode_move(path)));
    Notice moved = notice(Kind::kMoved);
    moved.seat = seat_;
    moved.path = path;
    out.notices.push_back(moved);
    report_turn(out);
    return out;
}

void Room::report_turn(Output &out)
{
    // With the turn at 0, a second move() is refused until the turn comes round to us again.
    turn_ = 0;
    if (!rules::check_win(board_, seat_)) {
        out.sends.push_back(protocol::turn_result_line(round_, seat_, false));
        return;
    }
    // Set before next_player_no() below, which reads win_ to pass over seats that are done, ours
    // now among them.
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
    out_of_round();
}

void Room::out_of_round()
{
    // round_ itself is left alone: leave() and end() still read it for their notices after calling
    // this.
    left_round_ = round_;
    token_.clear();
    // Seats index from 1, so the array has one entry more than there are seats.
    std::fill(away_, away_ + rules::kSeats + 1, false);
    phase_ = Phase::kIdle;
}

Output Room::say(const std::string &text)
{
    if (blocked() != Refusal::kNone)
        return refused(blocked(), round_);
    if (phase_ == Phase::kIdle)
        return refused(Refusal::kNotInRound);
    if (has_control_character(text))
        return refused(Refusal::kBadText);
    // The limit applies to the whole request, so the line is built first and then measured.
    const std::string line = protocol::pass_on_line(protocol::chat_text(name_, text));
    // The limit reported is what remains for the text itself. For "ann" the code 1500, the name
    // and ": " take 9 characters, so it is kMaxRequestChars less 9.
    if (line.size() > static_cast<std::size_t>(protocol::kMaxRequestChars))
        return refused(Refusal::kTooLong, protocol::kMaxRequestChars -
                                              static_cast<int>(line.size() - text.size()));
    quiet_.heard();
    Output out;
    out.sends.push_back(line);
    Notice n = notice(Kind::kSaid);
    n.text = text;
    out.notices.push_back(n);
    return out;
}

Output Room::leave()
{
    if (blocked() != Refusal::kNone)
        return refused(blocked(), round_);
    if (phase_ != Phase::kPlaying)
        return refused(Refusal::kNotPlaying);
    Output out;
    out.sends.push_back(protocol::leave_line(seat_));
    out_of_round();
    Notice n = notice(Kind::kLeft);
    n.round = round_;
    out.notices.push_back(n);
    return out;
}

Output Room::end()
{
    if (blocked() != Refusal::kNone)
        return refused(blocked(), round_);
    // A round that was accepted but has not begun gets its own reason; the other phases share one.
    if (phase_ != Phase::kPlaying)
        return refused(phase_ == Phase::kAwaitingStart ? Refusal::kNotStarted
                                                       : Refusal::kNotPlaying);
    // The server tells nobody else; say so, or they would wait for moves that never come.
    Output out;
    out.sends.push_back(protocol::pass_on_line(protocol::ended_round_text(name_, round_)));
    send_end(round_, out);
    out_of_round();
    Notice n = notice(Kind::kEndSent);
    n.round = round_;
    out.notices.push_back(n);
    return out;
}

void Room::send_end(int round, Output &out)
{
    out.sends.push_back(protocol::end_round_line(round));
    // Each 1060 sent is noted here in sending order, whether it came from a decline, a finished
    // game or end().
    ends_pending_.push_back(round);
}

// ---- time ----------------------------------------------------------------------------------

Output Room::tick(long long now_ms)
{
    Output out;
    // Kept for next_tick(), which is given no time of its own.
    now_ms_ = now_ms;
    if (reconnect_.active()) {
        // Checked before a new try, and it returns at once, so nothing else is done on a tick that
        // gives up the seat.
        if (reconnect_.over(now_ms)) {
            rejoin_failed(Lost::kGraceOver, "", out);
            return out;
        }
        // The reconnect can still be active with a connection up, and then no second one is
        // opened. trying() keeps due() false until failed() is called, so one try asks for one
        // connection.
        if (!connected_ && reconnect_.due(now_ms)) {
            reconnect_.trying();
            out.connect = true;
            return out;
        }
    }
    if (offer_ == Offer::kAsked) {
        // An offer without a time gets it from the first tick that sees it, and kOfferWaitMs
        // counts from there.
        if (offer_asked_at_ == QuietWatch::kNever)
            offer_asked_at_ = now_ms;
        else if (now_ms - offer_asked_at_ >= kOfferWaitMs)
            classic(out);
    }
    // On our own turn the round waits on us, not we on it; on a seat that is away, the server
    // says when its grace ends.
    const bool waiting = connected_ && logged_in_ && slot_ != 0 && resume_ == Resume::kNone &&
                         (phase_ == Phase::kInviting || phase_ == Phase::kAwaitingStart ||
                          (phase_ == Phase::kPlaying && !my_turn() && !away(turn_)));
    // waiting includes the conditions who() checks, so that call cannot be refused here. It
    // therefore has just added an entry to asks_, and back() below is that entry, relabelled from
    // kUser to kQuiet so the answer is not taken for one the user asked for.
    if (quiet_.tick(now_ms, waiting)) {
        const Output asked = who();
        out.sends.insert(out.sends.end(), asked.sends.begin(), asked.sends.end());
        asks_.back() = Ask::kQuiet;
    }
    return out;
}

long long Room::next_tick() const
{
    // kNever is -1 and would win a plain minimum, so it is tested on both sides before times are
    // compared.
    long long next = quiet_.next_tick();
    auto sooner = [&](long long at) {
        if (at != QuietWatch::kNever && (next == QuietWatch::kNever || at < next))
            next = at;
    };
    sooner(reconnect_.next_tick());
    // An offer not yet dated wants a tick right away, hence now_ms_; the wait cannot start without
    // one.
    if (offer_ == Offer::kAsked)
        sooner(offer_asked_at_ == QuietWatch::kNever ? now_ms_ : offer_asked_at_ + kOfferWaitMs);
    return next;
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
    // The pointer returned holds only until invitations_ next changes.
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

bool Room::user_listed(const std::string &user) const
{
    // Compared in the name@host form that listed_ uses, so both parts must match exactly.
    for (const protocol::UserEntry &listed : users_)
        if (listed.name + "@" + listed.host == user)
            return true;
    return false;
}

void Room::drop_invitation(int round)
{
    // Going backwards, an erase shifts only entries already looked at, so several invitations with
    // the same round number are all removed.
    for (std::size_t i = invitations_.size(); i-- > 0;) {
        if (invitations_[i].round == round)
            invitations_.erase(invitations_.begin() + static_cast<long>(i));
    }
}

}  // namespace room
