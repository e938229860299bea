// The room model's side of the protocol's extension: opting in, the seat's token, a lost
// connection and getting the seat (or the watched round) back, a round's state replayed, the
// rounds list, watching, away and back, turn limits. Each line is checked against what we
// asked for and the round it names before it changes anything.
#include <algorithm>

#include "protocol/requests.h"
#include "room/room.h"
#include "room/room_internal.h"

namespace room {

using internal::not_acted_on;
using internal::notice;

namespace {

// How long a lost watcher tries to get back to its round when the server holds no seats.
constexpr int kWatchRetryMs = 60000;
// Rounds lists asked for and not answered: more mean the server answers none of them.
constexpr int kMaxListsAsked = 16;

// Builds an answer with a notice and no sends. The intents return it before they change a member,
// so a refused intent leaves the room as it was. The round stays 0 unless the refusal is about a
// particular one.
Output refusal(Refusal why, int round = 0)
{
    Output out;
    Notice n = notice(Kind::kRefused);
    n.refusal = why;
    n.round = round;
    out.notices.push_back(n);
    return out;
}

// Reports a line that came unasked or names another round, without acting on it. The text is
// replaced here, after the notice is filled in, so a caller need not think of the token itself.
Notice not_expected(const protocol::Reply &reply, int round = 0)
{
    Notice n = not_acted_on(Kind::kIgnored, reply, Ignored::kNotExpected);
    n.round = round;
    // A token is never shown, not even in a line we do not take.
    if (reply.code == protocol::kSeatToken)
        n.text = " (a seat's token, not shown)";
    return n;
}

}  // namespace

// ---- intents -------------------------------------------------------------------------------

Output Room::list_rounds()
{
    // connected_ alone is not enough: on the way back it holds again from reconnected() on, while
    // the seat or watched round is still missing until its state has been taken.
    if (!connected_ || resume_ != Resume::kNone)
        return refusal(Refusal::kNotConnected);
    if (offer_ != Offer::kOffered)
        return refusal(Refusal::kNoExtension);
    Output out;
    out.sends.push_back(protocol::list_rounds_line());
    // on_round_list() takes list lines only while this count is above 0 and lowers it by one at
    // each list's end. At 16 the count stands still, though the request is sent.
    rounds_asked_ = std::min(rounds_asked_ + 1, kMaxListsAsked);
    return out;
}

Output Room::watch(int round)
{
    if (!connected_ || resume_ != Resume::kNone)
        return refusal(Refusal::kNotConnected);
    if (offer_ != Offer::kOffered)
        return refusal(Refusal::kNoExtension);
    // A watcher may go straight from one round to another. Inviting, awaiting a start and playing
    // all refuse, since the room has a single set of board, seat and turn.
    if (phase_ != Phase::kIdle && phase_ != Phase::kWatching)
        return refusal(Refusal::kInRound);
    if (phase_ == Phase::kWatching && round == round_)
        return refusal(Refusal::kWatcher, round_);
    // The server stops the round watched (its 0168) before it sends the new one's state.
    Output out;
    out.sends.push_back(protocol::watch_line(round));
    // Only the request is noted; phase_, round_ and the board keep their values until
    // take_state(). A watcher of round 4 who asks for round 7 has round_ 4 and watch_asked_ 7
    // meanwhile.
    watch_asked_ = round;
    state_asked_ = true;
    drop_state_ = false;
    return out;
}

Output Room::stop_watching()
{
    if (!connected_ || resume_ != Resume::kNone)
        return refusal(Refusal::kNotConnected);
    // A watch that was asked for but whose state has not come can be stopped too, so either sign
    // of watching is enough.
    if (phase_ != Phase::kWatching && watch_asked_ == 0)
        return refusal(Refusal::kNotWatching);
    Output out;
    out.sends.push_back(protocol::stop_watching_line());
    Notice n = notice(Kind::kWatchEnded);
    n.round = phase_ == Phase::kWatching ? round_ : watch_asked_;
    out.notices.push_back(n);
    // The phase changes at once, without waiting for the server. left_round_ lets of_our_round()
    // pass over the round's closing line in silence when it comes later.
    if (phase_ == Phase::kWatching) {
        left_round_ = round_;
        phase_ = Phase::kIdle;
    }
    // A state asked for still comes (the server answers the 1130 first): it is dropped.
    if (watch_asked_ != 0) {
        drop_state_ = true;
        left_round_ = watch_asked_;
        watch_asked_ = 0;
    }
    return out;
}

Output Room::closing()
{
    closing_ = true;
    Output out;
    // Without a token there is no seat to be held for us, so nothing is sent. That is also so
    // after kMovesNotKept, which empties token_ in the middle of a round.
    if (connected_ && offer_ == Offer::kOffered && phase_ == Phase::kPlaying && !token_.empty())
        out = leave();
    return out;
}

// ---- the connection ------------------------------------------------------------------------

Output Room::connection_lost(long long now_ms)
{
    Output out;
    now_ms_ = now_ms;
    // Read before offer_ is reset below: whether there is something to get back depends on what
    // the lost connection offered.
    const bool offered = offer_ == Offer::kOffered;
    connected_ = false;
    logged_in_ = false;
    slot_ = 0;
    offer_ = Offer::kNotAsked;
    // Answers due on the old connection will not come on a new one, so all that waits for them is
    // cleared. round_, seat_, the board and token_ are kept, as the way back needs them.
    asks_.clear();
    listing_left_ = 0;
    unlisted_.clear();
    listing_heard_ = false;
    listing_by_room_ = false;
    ends_pending_.clear();
    invitations_.clear();
    rounds_asked_ = 0;
    rounds_coming_.clear();
    in_state_ = false;
    state_asked_ = false;
    watch_asked_ = 0;
    // resume_ still says what is to be got back, and reconnect_ is not started again: the time
    // allowed goes on running from the first loss.
    if (resume_ != Resume::kNone) {
        // Lost again on the way back: the next try.
        return connect_failed(now_ms);
    }
    // A seat needs the offer, a grace above 0 and a token. A watched round needs only the offer,
    // since it is asked for by number and no seat has to be held.
    if (phase_ == Phase::kPlaying && offered && grace_s_ > 0 && !token_.empty())
        resume_ = Resume::kSeat;
    else if (phase_ == Phase::kWatching && offered)
        resume_ = Resume::kWatch;
    if (resume_ == Resume::kNone)
        return out;  // nothing to get back: the front end ends as ever
    // With a grace of 30 s a player has 30000 ms and a watcher 60000 ms, the larger of the two
    // values; with 90 s both have 90000 ms.
    const int hold_ms = resume_ == Resume::kSeat ? grace_s_ * 1000
                                                 : std::max(grace_s_ * 1000, kWatchRetryMs);
    reconnect_.start(now_ms, hold_ms);
    Notice n = notice(Kind::kConnectionLost);
    n.round = round_;
    n.seat = seat_;
    n.limit = hold_ms;
    out.notices.push_back(n);
    return out;
}

// Sends the login line alone. The request for the seat or the watched round waits for
// on_opted_in(), because the new connection has not yet shown that it offers the extension.
Output Room::reconnected()
{
    Output out;
    connected_ = true;
    logged_in_ = false;
    out.sends.push_back(login_line());
    return out;
}

Output Room::connect_failed(long long now_ms)
{
    Output out;
    now_ms_ = now_ms;
    // With no way back under way, a late report of a failed try changes nothing and gives no
    // notice.
    if (!reconnect_.active())
        return out;
    connected_ = false;
    logged_in_ = false;
    // The time limit is looked at before another try is planned, so a failure after it ends the
    // attempt instead of announcing a further wait.
    if (reconnect_.over(now_ms)) {
        rejoin_failed(Lost::kGraceOver, "", out);
        return out;
    }
    Notice n = notice(Kind::kReconnectWait);
    n.limit = static_cast<int>(reconnect_.failed(now_ms));
    out.notices.push_back(n);
    return out;
}

// Gives up the way back and puts the room in no round. The notice is filled in first, because its
// seat depends on resume_, which is reset right after.
void Room::rejoin_failed(Lost why, const std::string &reason, Output &out)
{
    Notice n = notice(Kind::kRejoinFailed);
    n.round = round_;
    n.seat = resume_ == Resume::kSeat ? seat_ : 0;
    n.lost = why;
    n.reason = reason;
    resume_ = Resume::kNone;
    reconnect_.stop();
    state_asked_ = false;
    in_state_ = false;
    watch_asked_ = 0;
    // A player goes through out_of_round(), which also voids the token. A watcher has no seat to
    // give up, so remembering the round and going idle is enough.
    if (phase_ == Phase::kPlaying) {
        turn_ = 0;
        out_of_round();
    } else if (phase_ == Phase::kWatching) {
        left_round_ = round_;
        phase_ = Phase::kIdle;
    }
    // Pushed last on purpose: state_refused() adds the code and text of the bad line to the last
    // notice after this returns.
    out.notices.push_back(n);
}

// ---- the extension's lines -----------------------------------------------------------------

void Room::on_extension(const protocol::Reply &reply, Output &out)
{
    // The server sends these only to a client that opted in; to any other they are lines of
    // the operator's that happen to start so.
    if (offer_ == Offer::kNotAsked || offer_ == Offer::kClassic ||
        (offer_ == Offer::kAsked && reply.code != protocol::kOptedIn)) {
        // Shown as the operator's text, with the code put back in front so that the line reads as
        // it was sent.
        Notice n = notice(Kind::kOperator);
        n.text = std::string(protocol::code_text(reply.code)) + reply.text;
        out.notices.push_back(n);
        return;
    }
    // One unreadable line spoils the whole state, since the moves after it could not be replayed
    // from a known position. When the state is being dropped anyway, this does not matter.
    if (!reply.readable && in_state_ && !drop_state_) {
        state_refused(reply, "a line that does not read", out);
        return;
    }
    if (!reply.readable) {
        Notice n = not_acted_on(Kind::kUnreadable, reply);
        if (reply.code == protocol::kSeatToken)
            n.text = " (a seat's token, not shown)";
        out.notices.push_back(n);
        return;
    }
    const protocol::ExtensionReply &line = reply.extension;
    switch (reply.code) {
    case protocol::kOptedIn: on_opted_in(line, out); break;
    case protocol::kSeatToken:
        // A token is taken only for the seat we hold now, and a later one replaces it. On the way
        // back phase_ is still kPlaying, hence the test of resume_.
        if (phase_ == Phase::kPlaying && resume_ == Resume::kNone && line.round == round_ &&
            line.seat == seat_)
            token_ = line.token;
        else
            out.notices.push_back(not_expected(reply, line.round));
        break;
    case protocol::kRoundListed:
    case protocol::kRoundsListed: on_round_list(reply, out); break;
    case protocol::kStateSeat:
        // The same code describes a seat in a state and in a rounds list. A state under way comes
        // first; otherwise it belongs to the list, if one was asked for and a round of it has
        // already come.
        if (!in_state_ && rounds_asked_ > 0 && !rounds_coming_.empty())
            on_round_list(reply, out);
        else
            on_state(reply, out);
        break;
    case protocol::kStateMove:
        // Outside a state, this code is a live move of the watched round and goes through the
        // checks of take_move(). Inside one, it is part of the history that replay_ gathers.
        if (!in_state_ && phase_ == Phase::kWatching && line.round == round_) {
            take_move(reply, line.seat, line.text, out);
            break;
        }
        on_state(reply, out);
        break;
    case protocol::kStateBegins:
    case protocol::kStateEnd: on_state(reply, out); break;
    case protocol::kRefused: on_refused(reply, out); break;
    default: on_seat_news(reply, out); break;
    }
}

void Room::on_opted_in(const protocol::ExtensionReply &line, Output &out)
{
    // A repeated answer renews the grace and turn limit but must not send the rejoin or watch
    // request a second time.
    const bool first = offer_ == Offer::kAsked;
    offer_ = Offer::kOffered;
    grace_s_ = line.grace;
    limit_s_ = line.limit;
    if (!first)
        return;  // the same answer again
    Notice n = notice(Kind::kOptedIn);
    n.limit = line.grace;
    n.seconds = line.limit;
    out.notices.push_back(n);
    // The token goes to this server only now that it speaks the extension.
    if (resume_ == Resume::kSeat) {
        out.sends.push_back(protocol::rejoin_line(token_));
        state_asked_ = true;
    } else if (resume_ == Resume::kWatch) {
        // watch_asked_ must be set here as in watch(): on_state() holds the coming state against
        // it, and on_refused() needs it to recognise a refusal.
        out.sends.push_back(protocol::watch_line(round_));
        watch_asked_ = round_;
        state_asked_ = true;
    }
}

void Room::classic(Output &out)
{
    // Neither a seat nor a watched round can be asked for without the extension, so a way back
    // ends here at once instead of running out its time.
    offer_ = Offer::kClassic;
    if (resume_ != Resume::kNone)
        rejoin_failed(Lost::kNoExtension, "", out);
}

void Room::on_refused(const protocol::Reply &reply, Output &out)
{
    const protocol::ExtensionReply &line = reply.extension;
    // Acted on only while our request is out; otherwise a stray refusal would throw away a seat
    // that may still be got back.
    if (line.refused == protocol::kRejoin && resume_ == Resume::kSeat && state_asked_) {
        rejoin_failed(Lost::kRefused, line.reason, out);
        return;
    }
    // drop_state_ counts as well, because stop_watching() has already set watch_asked_ to 0 when
    // the refusal of that request arrives.
    if (line.refused == protocol::kWatch && (watch_asked_ != 0 || drop_state_)) {
        if (resume_ == Resume::kWatch) {
            rejoin_failed(Lost::kRefused, line.reason, out);
            return;
        }
        // No state follows a refusal. Left set, this flag would let a later unasked state in.
        state_asked_ = false;
        // The user stopped this watch and was told so then; a refusal now would be news of
        // something already over.
        if (drop_state_) {
            drop_state_ = false;
            return;
        }
        Notice n = notice(Kind::kWatchRefused);
        n.round = watch_asked_;
        n.reason = line.reason;
        watch_asked_ = 0;
        out.notices.push_back(n);
        return;
    }
    out.notices.push_back(not_expected(reply));
}

// ---- a round's state -----------------------------------------------------------------------

void Room::on_state(const protocol::Reply &reply, Output &out)
{
    const protocol::ExtensionReply &line = reply.extension;
    std::string error;
    switch (reply.code) {
    case protocol::kStateBegins:
        // A state may begin only when one was asked for, and not inside another, which would mix
        // two histories in replay_.
        if (!state_asked_ || in_state_) {
            out.notices.push_back(not_expected(reply, line.round));
            return;
        }
        // Set even for a state to be dropped, so that its lines are followed to their end and not
        // reported one by one as unexpected.
        in_state_ = true;
        if (drop_state_)
            return;
        // The expected round and seat go along: our own for a rejoin, the round asked for and seat
        // 0 for a watch.
        if (!replay_.begin(line, resume_ == Resume::kSeat ? round_ : watch_asked_,
                           resume_ == Resume::kSeat ? seat_ : 0, error))
            state_refused(reply, error, out);
        return;
    case protocol::kStateSeat:
    case protocol::kStateMove:
    case protocol::kStateEnd:
        if (!in_state_) {
            out.notices.push_back(not_expected(reply, line.round));
            return;
        }
        // Only the end line matters here: it lowers all three flags, and the next state asked for
        // starts afresh.
        if (drop_state_) {
            if (reply.code == protocol::kStateEnd)
                in_state_ = state_asked_ = drop_state_ = false;
            return;
        }
        // Each line goes to replay_ alone, and the first that fails ends the attempt. The room's
        // own board and turn are untouched until the end line has passed.
        if (reply.code == protocol::kStateSeat ? !replay_.seat(line, error)
            : reply.code == protocol::kStateMove ? !replay_.move(line, error)
                                                 : !replay_.end(line, error)) {
            state_refused(reply, error, out);
            return;
        }
        if (reply.code == protocol::kStateEnd) {
            // A new connection may have a new slot, and the state must give our seat to that one.
            // If we are now slot 7 and the state puts slot 3 at our seat, it is refused.
            if (resume_ == Resume::kSeat && replay_.seat_state(seat_).slot != slot_) {
                state_refused(reply,
                              "our seat is given to slot " +
                                  std::to_string(replay_.seat_state(seat_).slot),
                              out);
                return;
            }
            take_state(out);
        }
        return;
    default: return;
    }
}

void Room::state_refused(const protocol::Reply &reply, const std::string &why, Output &out)
{
    // When the end line itself is the one refused, nothing more follows, and waiting for a rest
    // would swallow the next state asked for.
    const bool rest_to_come = reply.code != protocol::kStateEnd;
    if (resume_ == Resume::kSeat) {
        // The server gave the seat back with the state: leave it, so that nobody waits on it.
        out.sends.push_back(protocol::leave_line(seat_));
        rejoin_failed(Lost::kBadState, why, out);
        out.notices.back().code = reply.code;
        out.notices.back().text = reply.text;
    } else {
        out.sends.push_back(protocol::stop_watching_line());
        Notice n = not_acted_on(Kind::kWatchRefused, reply);
        // The round is taken before rejoin_failed(), which clears both resume_ and watch_asked_. A
        // failed return to a watched round gives two notices, kRejoinFailed and then this one.
        n.round = resume_ == Resume::kWatch ? round_ : watch_asked_;
        n.reason = why;
        if (resume_ == Resume::kWatch)
            rejoin_failed(Lost::kBadState, why, out);
        watch_asked_ = 0;
        left_round_ = n.round;
        out.notices.push_back(n);
    }
    // The rest of the state is dropped as it comes.
    drop_state_ = rest_to_come;
    // These come after rejoin_failed(), which lowers both flags. Raised again, they lead the
    // remaining lines into the dropping branch of on_state() up to the end line.
    in_state_ = state_asked_ = rest_to_come;
}

// Moves the replayed round into the room in one go, for a rejoined seat and a watched round alike.
// It is called once the end line has been accepted.
void Room::take_state(Output &out)
{
    const StateReplay &state = replay_;
    in_state_ = state_asked_ = false;
    // Remembered before resume_ is reset, as it decides between kRejoined and kWatching below.
    const bool again = resume_ != Resume::kNone;
    round_ = state.round();
    count_ = state.count();
    seat_ = state.own_seat();
    turn_ = state.turn();
    turn_moved_ = state.turn_moved();
    std::copy(state.board(), state.board() + rules::kCells, board_);
    // One entry more than there are seats: the arrays are indexed by seat number from 1, and entry
    // 0 is no seat.
    std::copy(state.out(), state.out() + rules::kSeats + 1, win_);
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        const SeatState &s = state.seat_state(seat);
        members_[seat] = s.name;
        member_slots_[seat] = s.slot;
        away_[seat] = s.state == protocol::SeatState::kAway;
    }
    last_mover_ = state.last_mover();
    last_path_ = state.last_path();
    // Seat 0 in the state stands for a watcher, so the seat alone settles the phase.
    phase_ = seat_ == 0 ? Phase::kWatching : Phase::kPlaying;
    resume_ = Resume::kNone;
    reconnect_.stop();
    watch_asked_ = 0;
    quiet_.heard();
    Notice n = notice(again ? Kind::kRejoined : Kind::kWatching);
    n.round = round_;
    n.players = count_;
    n.seat = seat_;
    // Here limit carries the number of moves replayed, not a time.
    n.limit = state.moves();
    out.notices.push_back(n);
    // The turn is announced as in live play, so a front end that acts on kTurn needs no special
    // case after a rejoin.
    Notice turn = notice(Kind::kTurn);
    turn.seat = turn_;
    out.notices.push_back(turn);
    // Our move reached the server and its report did not: report it now.
    if (phase_ == Phase::kPlaying && turn_ == seat_ && turn_moved_)
        report_turn(out);
}

// ---- the rounds list -----------------------------------------------------------------------

void Room::on_round_list(const protocol::Reply &reply, Output &out)
{
    const protocol::ExtensionReply &line = reply.extension;
    if (rounds_asked_ == 0) {
        out.notices.push_back(not_expected(reply));
        return;
    }
    switch (reply.code) {
    case protocol::kRoundListed: {
        // A list can hold no more rounds than there are round numbers; the bound keeps an endless
        // list from growing in memory.
        if (rounds_coming_.size() >= static_cast<std::size_t>(protocol::kMaxRound)) {
            out.notices.push_back(not_expected(reply, line.round));
            return;
        }
        ListedRound round;
        round.round = line.round;
        round.count = line.count;
        round.turn = line.turn;
        round.moves = line.moves;
        round.watchers = line.watchers;
        round.kept = line.kept;
        rounds_coming_.push_back(round);
        return;
    }
    // back() needs a round to be there. on_extension() sends a seat line here only when
    // rounds_coming_ is not empty.
    case protocol::kStateSeat: {
        // The seats of the round listed last, in seat order, each once.
        ListedRound &round = rounds_coming_.back();
        // Seats must rise: after seat 2, a line for seat 1 or 2 is turned away and one for seat 4
        // is taken if the round has it. Before the first seat, last is 0, below any seat number.
        const int last = round.seats.empty() ? 0 : round.seats.back().first;
        if (line.round != round.round || !rules::seat_in_play(round.count, line.seat) ||
            line.seat <= last) {
            out.notices.push_back(not_expected(reply, line.round));
            return;
        }
        SeatState seat;
        seat.state = line.state;
        seat.slot = line.slot;
        seat.name = line.name;
        round.seats.emplace_back(line.seat, seat);
        return;
    }
    default: {
        // The end of the list. rounds_ is replaced only now, so rounds() shows the previous list
        // whole while a new one comes in.
        --rounds_asked_;
        rounds_ = std::move(rounds_coming_);
        // A vector that was moved from has no promised content, so it is emptied before the next
        // list is gathered in it.
        rounds_coming_.clear();
        Notice n = notice(Kind::kRoundsListed);
        n.rounds = rounds_;
        out.notices.push_back(n);
        return;
    }
    }
}

// ---- news of the seats ---------------------------------------------------------------------

bool Room::of_our_round(const protocol::Reply &reply, Phase phase, Output &out) const
{
    const protocol::ExtensionReply &line = reply.extension;
    // On the way back phase_ and round_ still name the round, but its board may be out of date, so
    // live news is not applied until the state has come.
    if (phase_ == phase && resume_ == Resume::kNone && line.round == round_)
        return true;
    // The round we just left may still say it is over.
    if (!(reply.code == protocol::kWatchOver && line.round == left_round_))
        out.notices.push_back(not_expected(reply, line.round));
    return false;
}

void Room::on_seat_news(const protocol::Reply &reply, Output &out)
{
    const protocol::ExtensionReply &line = reply.extension;
    const int seat = line.seat;
    const bool watching = phase_ == Phase::kWatching;
    // Any phase but watching is held against kPlaying, so lines that come while idle, inviting or
    // awaiting a start end here.
    if (!of_our_round(reply, watching ? Phase::kWatching : Phase::kPlaying, out))
        return;
    // The seats the line may name: another's that still plays.
    const bool in_play = seat != seat_ && rules::seat_in_play(count_, seat) && !finished(seat);
    // kIgnored is the starting value: a case that finds the line unfit just breaks, and the test
    // after the switch reports it.
    Notice n = notice(Kind::kIgnored);
    n.seat = seat;
    n.round = round_;
    switch (reply.code) {
    case protocol::kSeatAway:
    case protocol::kSeatBack:
        if (!in_play)
            break;
        away_[seat] = reply.code == protocol::kSeatAway;
        n.kind = away_[seat] ? Kind::kSeatAway : Kind::kSeatBack;
        n.seconds = line.seconds;
        // News of another seat shows that the round is alive, so it counts against its having gone
        // quiet.
        quiet_.heard();
        break;
    case protocol::kTurnTimeWarning:
        // Only a warning for our own seat is passed on; one that names another seat, or comes
        // while watching, stays kIgnored.
        if (!watching && seat == seat_)
            n.kind = Kind::kTurnTimeWarning;
        n.seconds = line.seconds;
        break;
    case protocol::kTurnTimeOut:
        // Our own seat is allowed by name, since in_play is false for it.
        if (watching || (!in_play && seat != seat_))
            break;
        n.kind = Kind::kTurnTimeOut;
        quiet_.heard();
        // Losing our own seat ends the round for us, while another's leaves the round going with
        // that seat out of play. n.round was filled in earlier, so the notice still names the
        // round.
        if (seat == seat_) {
            turn_ = 0;
            out_of_round();
        } else {
            win_[seat] = 1;
            away_[seat] = false;
        }
        break;
    case protocol::kWatchedTurn:
        // Seat 0 is accepted as well: it says that nobody is left to move. Any other must be in
        // the round and not yet out.
        if (!watching || (seat != 0 && (!rules::seat_in_play(count_, seat) || finished(seat))))
            break;
        turn_ = seat;
        // A new turn allows one move again; without this the next relayed move would count as a
        // second one in the same turn.
        turn_moved_ = false;
        n.kind = Kind::kTurn;
        break;
    case protocol::kWatchedFinish:
    case protocol::kWatchedLeave:
        // Unlike in_play, this lets a seat already out through, as a player who has finished may
        // still leave.
        if (!watching || !rules::seat_in_play(count_, seat))
            break;
        // A finish the board showed has been told already.
        if (finished(seat) && reply.code == protocol::kWatchedFinish)
            return;
        win_[seat] = 1;
        away_[seat] = false;
        n.kind = reply.code == protocol::kWatchedFinish ? Kind::kSeatFinished : Kind::kMemberLeft;
        break;
    case protocol::kWatchOver:
        // One code serves both roles: for a watcher the watching ends, for a player somebody else
        // ended the round.
        n.kind = watching ? Kind::kWatchEnded : Kind::kEndedByMember;
        turn_ = 0;
        if (watching) {
            left_round_ = round_;
            phase_ = Phase::kIdle;
        } else {
            out_of_round();
        }
        break;
    case protocol::kMovesNotKept:
        // With the token gone, a later connection_lost() finds no seat to get back, and closing()
        // has none to leave. Play itself goes on.
        token_.clear();  // the seat can no longer be held
        n.kind = Kind::kMovesNotKept;
        break;
    default: break;
    }
    // The single exit for lines that fit no case: the notice is built anew from the reply, so that
    // it carries the server's line and the reason.
    if (n.kind == Kind::kIgnored) {
        out.notices.push_back(not_acted_on(Kind::kIgnored, reply, Ignored::kSeatNotInPlay));
        out.notices.back().round = round_;
        return;
    }
    out.notices.push_back(n);
}

}  // namespace room
