// One client's side of a starhopd game room, as a model with no text and no I/O.
//
// A front end (the terminal client's Session and its bot, the desktop game's network play)
// hands it typed events: a line from the server, an intent of the user (invite, accept,
// decline, move, say, leave, end; list the rounds, watch one, stop watching), what became of
// its connection, or the time on the front end's clock (the room has no clock of its own).
// Every call returns an Output: the request lines to send, in order, notices of what happened,
// in order, for the front end to show in its own words, and whether to open a new connection.
// The room owns the client's state: its slot, the users of the latest listing (one per slot,
// so at most 99), the open invitations (one per round), the round it plays in or watches with
// its board, seat, turn, finish flags, the users at its seats and its last move, and, on a
// server that offers the extension of the protocol, the token that gets its seat back. An
// intent that may not be carried out sends nothing and says why (a Refusal). A relayed move
// names no seat: it is taken as the move of the seat the last turn notice named, only when
// that seat is another's, still plays and has not moved yet this turn, and it is checked with
// rules::check_path before it is applied. A start that contradicts the invitation is left at
// once; a round's state that does not replay is refused and left (state_replay.h).
//
// What a front end calls:
//   - login_line() first on every connection, then on_server_line() for every line it reads;
//   - the intents as the user asks; send every Output's sends in order, show its notices;
//   - tick(now_ms) with a steady millisecond clock after every batch of lines and intents,
//     and again at next_tick() (QuietWatch::kNever: no need);
//   - use_extension() once before the first login to opt in where the server offers it (a
//     classic server leaves the room exactly as without);
//   - closing() before it closes the connection on purpose;
//   - connection_lost(now_ms) when its connection ends or fails. When rejoining() then holds,
//     the room wants its seat (or its watched round) back: keep ticking; an Output with
//     connect set asks for a new connection to the same server: on success call reconnected()
//     and send its login line first, else connect_failed(now_ms). When rejoining() does not
//     hold, there is nothing to get back: the front end ends as a lost connection always did.
// Start reading at class Room, then on_reply() (room_lines.cpp) and the extension's lines
// (room_extension.cpp).
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "protocol/replies.h"
#include "room/quiet_watch.h"
#include "room/reconnect.h"
#include "room/state_replay.h"
#include "rules/path.h"
#include "rules/rules.h"

namespace room {

enum class Phase {
    kIdle,           // in no round
    kInviting,       // our 1030 is out; its number comes with the start
    kAwaitingStart,  // we accepted an invitation
    kPlaying,        // the round has started: board, seat and turn are known
    kWatching,       // we watch round (seat 0); board and turn are known once its state came
};

// Why an intent sent nothing.
enum class Refusal {
    kNone,
    kNotLoggedIn,     // no 0010 has come yet
    kInRound,         // invite or accept while inviting, awaiting a start or playing
    kBadPlayerCount,  // invite: not 1, 2, 3 or 5 others
    kListedTwice,     // invite: slot listed twice
    kSelf,            // invite: slot is our own
    kNoListing,       // invite before any user listing
    kNotOnLine,       // invite: slot is not in the latest listing
    kNoInvitation,    // accept or decline: no open invitation to round
    kNotPlaying,      // move, leave or end while in no round
    kNotStarted,      // end while awaiting the start
    kNotYourTurn,     // move: seat is to move (0 while nobody's turn is known)
    kIllegalMove,     // move: reason says why
    kNotInRound,      // say while in no round: nobody would hear it
    kBadText,         // say: a control character would break the line
    kTooLong,         // say: limit is the most characters that fit
    kNotConnected,    // any intent while the connection is lost or the round is being got back
    kNoExtension,     // rounds or watch: the server does not offer the extension (or not yet)
    kWatcher,         // move, say, leave, end, invite or accept while watching round
    kNotWatching,     // stop watching while watching no round
};

// Why a server line was not acted on.
enum class Ignored {
    kNone,
    kNotPlaying,       // a turn, move or departure while we play in no round
    kPlayingAnother,   // a start while we play round
    kSeatNotInPlay,    // a turn or departure for a seat the round does not have, a turn for
                       // a seat that finished or left, our own departure
    kNobodysTurn,      // a move while no seat has the turn
    kNotExpected,      // a line of the extension that answers nothing we asked or is not of
                       // the round we play or watch (round, when known)
};

// Why a seat (or a watched round) could not be got back after a lost connection.
enum class Lost {
    kNone,
    kGraceOver,    // the server could not be reached while it held the seat
    kRefused,      // the server refused the token (the seat is no longer held)
    kNoExtension,  // the server no longer offers the extension
    kServerFull,   // the new connection got no slot
    kBadState,     // the round's state does not replay: reason; we left the round
};

// One round of the rounds list (1120).
struct ListedRound {
    int round = 0;
    int count = 0;
    int turn = 0;  // 0: nobody is left to move
    int moves = 0;
    int watchers = 0;
    bool kept = false;  // it can be watched and its seats rejoined
    std::vector<std::pair<int, SeatState>> seats;  // by seat, in seat order
};

enum class Kind {
    // What our own intents did.
    kRefused,        // refusal, with slot, round, seat, limit or reason as it says
    kSlotPlaying,    // invite: slot plays in another round (it is invited all the same)
    kInvited,        // slots (the others), players
    kAccepted,       // round
    kDeclinedByUs,   // round (its 1060 is sent too: the decliner frees the number)
    kMoved,          // seat, path: our move, applied and sent
    kFinished,       // seat: our move finished our seat
    kOutOfRound,     // round: we finished, the others play on without us
    kGameOver,       // round: we finished last; we leave the seat and end the round
    kLeft,           // round
    kEndSent,        // round: we ended it (the others are told by a 1500 line)
    kSaid,           // text
    // What the server said.
    kWelcome,        // slot, users: the first 0010 (slot 0: the server is full)
    kUserCount,      // users: a fresh listing follows
    kUserListed,     // user
    kInvitation,     // invitation
    kDeclineNotice,  // text as the server wrote it, decliner ("" when the text names nobody)
    kRoundOff,       // round: an invitation, or the round we accepted, is called off
    kOwnRoundOff,    // the round we invited to is called off
    kRoundStarted,   // round, players, seat: board is laid out
    kBadStart,       // round, players, seat, text, reason: the start of the round we await
                     // contradicts itself or our invitation; we left it and are in no round
    kTurn,           // seat to move, 0 when nobody is left
    kMoveApplied,    // seat, path: checked and carried out on board
    kSeatFinished,   // seat
    kMemberLeft,     // seat
    kRoundEnded,     // round, 0 when it was not ours to know
    kEndedByMember,  // round: another player ended the round we play (its 1500 line says so,
                     // or a quiet round's listing shows it gone); we are out of it
    kRoundQuiet,     // round (0 while inviting), limit: the milliseconds it had been quiet;
                     // the listing shows it still there, and the room waits on
    kChat,           // text: another player's 1500 line, after its code
    kOperator,       // text: a line without a code of its own
    // Server lines not acted on.
    kUnreadable,     // code, text: not what the server writes for that code
    kIgnored,        // code, ignored (with round), text
    kMoveRefused,    // seat, reason, text: a relayed move that does not read or is illegal
    // The extension: opting in, a lost connection, rejoining, watching, turn limits.
    kOptedIn,          // limit: the grace in seconds (0: no seat is held), seconds: turn limit
    kConnectionLost,   // round, seat (0 watching), limit: ms the server holds the seat; we
                       // reconnect (only when there is something to get back)
    kReconnectWait,    // limit: ms until the next try, after a try that failed
    kLoggedInAgain,    // slot, users: the welcome of a new connection
    kRejoined,         // round, players, seat (0: watching again), turn: the state replayed;
                       // the board is the round's again
    kRejoinFailed,     // round, lost (reason for kBadState): we are in no round
    kSeatAway,         // seat, seconds: its player lost the connection; the seat is held
    kSeatBack,         // seat
    kTurnTimeWarning,  // seat (ours), seconds left for our move
    kTurnTimeOut,      // seat: its turn time ran out and it left (ours: we are out, round)
    kMovesNotKept,     // round: it can no longer be rejoined nor watched from the start
    kRoundsListed,     // rounds: the rounds being played
    kWatching,         // round, players, turn: the watched round's state replayed
    kWatchEnded,       // round: we watch it no more (ended, or we stopped)
    kWatchRefused,     // round, reason (the server's word: no-round, seated, full, not-kept);
                       // or the state did not replay (reason, text)
};

struct Notice {
    Kind kind;
    Refusal refusal = Refusal::kNone;
    Ignored ignored = Ignored::kNone;
    protocol::Code code = protocol::kNoCode;
    int round = 0;
    int seat = 0;
    int slot = 0;
    int players = 0;
    int users = 0;
    int limit = 0;
    std::vector<int> slots;
    rules::Path path;
    protocol::UserEntry user;
    protocol::Invitation invitation;
    std::string text;      // server text as it came, or what we said
    std::string decliner;  // "name@host"
    std::string reason;  // why a path is illegal or a move text does not read
    // kUserCount, kUserListed: a listing the room asked for itself, to look into a quiet round
    bool quiet_check = false;
    int seconds = 0;
    Lost lost = Lost::kNone;
    std::vector<ListedRound> rounds;
};

struct Output {
    std::vector<std::string> sends;  // request lines, without newlines
    std::vector<Notice> notices;
    // Open a new connection to the server: then reconnected(), or connect_failed().
    bool connect = false;
};

class Room {
public:
    Room(std::string name, std::string host_address);

    std::string login_line() const;

    // ---- from the server ----------------------------------------------------------------
    // A line without its newline; an empty line (one follows every relayed move) is nothing.
    Output on_server_line(const std::string &line);
    Output on_reply(const protocol::Reply &reply);

    // ---- intents of the user ------------------------------------------------------------
    Output who();
    // The other players' slots in seat order; we take seat 1.
    Output invite(const std::vector<int> &others);
    Output accept(int round);
    // Also after accepting, until the start; the round is called off for everybody.
    Output decline(int round);
    Output move(const rules::Path &path);
    Output say(const std::string &text);
    Output leave();
    Output end();
    // The extension's: the rounds being played (kRoundsListed), watching one, no longer.
    Output list_rounds();
    Output watch(int round);
    Output stop_watching();
    // The front end closes the connection on purpose (the user quits): on a server that
    // would hold our seat for a rejoin, we leave it first, so that nobody waits out the grace
    // for us. Elsewhere it sends nothing: the end of the connection says it, as ever. From
    // then on the room asks for nothing more: a front end that lets the replies due come in
    // before it closes waits only for what was sent.
    Output closing();

    // ---- time ---------------------------------------------------------------------------
    // While the room waits on others (another seat's move, the start of a round), it watches
    // for a round gone quiet: the server tells nobody when a member ends a round. Once nothing
    // has come for quiet_ms, it asks for the user listing, and leaves when the listing shows
    // the round gone (we are listed ready, or a member who still plays is no longer on line
    // and the server said nothing, or before a start a member is listed ready); otherwise it says so (kRoundQuiet) and waits another
    // period. The same clock bounds the wait for the server's answer to opting in, and times
    // the tries for a new connection. The front end keeps the clock: call tick() with its
    // steady milliseconds after every batch of server lines and intents, and when next_tick()
    // comes.
    static constexpr int kQuietMs = 60000;
    // A server that has answered neither 0100 nor 0010 to the opt-in this long after is
    // taken as classic.
    static constexpr int kOfferWaitMs = 5000;
    Output tick(long long now_ms);
    long long next_tick() const;  // QuietWatch::kNever: none
    void set_quiet_ms(int ms) { quiet_.set_quiet_ms(ms); }
    // Replies to our requests are still to come: the welcome, the answer to a who, the 0070
    // of a 1060. A front end that stops gives them a moment to be shown.
    bool replies_due() const
    {
        return connected_ && (!logged_in_ || !asks_.empty() || listing_left_ > 0 ||
                              !ends_pending_.empty());
    }

    // ---- the connection -----------------------------------------------------------------
    // Opt in to the extension after the welcome where the server offers it: 1100, and a 1010
    // whose 0010 tells a classic server (it answers only that) from one that answers 0100
    // first. Call before the first login.
    void use_extension() { want_extension_ = true; }
    // The front end's connection ended. A seat held for us (the server offers the extension,
    // with a grace, and gave us the seat's token) or a round we watch is then to be got back:
    // kConnectionLost, and rejoining() holds.
    Output connection_lost(long long now_ms);
    // The new connection asked for by Output::connect is up: its first line (the login).
    Output reconnected();
    // It could not be made: kReconnectWait, or kRejoinFailed once the grace has passed.
    Output connect_failed(long long now_ms);
    bool connected() const { return connected_; }
    // A seat or a watched round is being got back: from the lost connection to its state.
    bool rejoining() const { return resume_ != Resume::kNone; }
    // The server offers the extension (its 0100 came): its grace and turn limit, seconds.
    bool extension() const { return offer_ == Offer::kOffered; }
    int grace_seconds() const { return grace_s_; }
    int turn_limit_seconds() const { return limit_s_; }
    // The latest rounds list (kRoundsListed).
    const std::vector<ListedRound> &rounds() const { return rounds_; }

    // ---- state --------------------------------------------------------------------------
    bool logged_in() const { return logged_in_; }
    int slot() const { return slot_; }
    Phase phase() const { return phase_; }
    // The latest listing in slot order; while a fresh one comes in, the previous one with the
    // entries that came so far in place (its slots not listed again go when it ends).
    const std::vector<protocol::UserEntry> &users() const { return users_; }
    const std::vector<protocol::Invitation> &invitations() const { return invitations_; }
    // The invitation we accepted, while awaiting the start; nullptr otherwise.
    const protocol::Invitation *accepted() const;
    // The round we play in or watch; for a watcher, its seat is 0.
    int round() const { return round_; }
    int player_count() const { return count_; }
    int seat() const { return seat_; }
    int turn() const { return turn_; }
    bool my_turn() const
    {
        return phase_ == Phase::kPlaying && resume_ == Resume::kNone && turn_ != 0 &&
               turn_ == seat_;
    }
    const int *board() const { return board_; }
    bool finished(int seat) const;
    // The seat's player lost its connection and the server holds the seat (0150).
    bool away(int seat) const;
    // Some seat in play other than ours has neither finished nor left: someone would see our
    // moves.
    bool others_playing() const;
    // Who sits at a seat of the round we play in: "name@host" as our invitation's listing or
    // the invitation we accepted gave it, by seat in play in the order listed; "" for a seat
    // not in play or not known (a start that followed no invitation of ours).
    const std::string &member(int seat) const;
    // The last move carried out in the round (ours or relayed): its seat (0 before the first)
    // and its path.
    int last_mover() const { return last_mover_; }
    const rules::Path &last_path() const { return last_path_; }
    // The moves of the round's state taken last (kRejoined, kWatching), in order from the
    // round's start: enough to tell its story.
    const std::vector<ReplayedMove> &replayed_moves() const { return replay_.moves_made(); }
    // Tests start a game from a prepared position; no intent reaches this.
    void set_board_for_test(const int board[rules::kCells]);

private:
    void on_user_count(const protocol::Reply &reply, Output &out);
    void on_user_entry(const protocol::Reply &reply, Output &out);
    void end_listing(Output &out);
    // The listing asked for by tick() has come: leave a round it shows gone.
    void look_into_quiet(Output &out);
    enum class Gone { kNo, kWeAreOut, kMemberGone };
    Gone round_gone() const;
    void on_invitation(const protocol::Reply &reply, Output &out);
    void on_declined(const protocol::Reply &reply, Output &out);
    void on_round_start(const protocol::Reply &reply, Output &out);
    // The start of this round is what we wait for (its number is new to an inviter).
    bool awaits(int round) const;
    // Our seat as the server seats the invitation we sent or accepted; 0 when not known.
    int invited_seat() const;
    void refuse_start(const protocol::Reply &reply, int round, int players, int seat,
                      const std::string &why, Output &out);
    // A turn, move or departure: false, with the notice why, when it is not to be acted on.
    bool usable_in_round(const protocol::Reply &reply, Output &out) const;
    void on_turn(const protocol::Reply &reply, Output &out);
    void on_move(const protocol::Reply &reply, Output &out);
    // The move text of the seat to move (0060, or 0162 for a watcher naming seat), checked
    // against the turn and the rules and carried out.
    void take_move(const protocol::Reply &reply, int seat, const std::string &text, Output &out);
    void on_round_ended(Output &out);
    void on_member_left(const protocol::Reply &reply, Output &out);
    void on_pass_on(const protocol::Reply &reply, Output &out);
    void moved(int seat, const rules::Path &path);
    // After our move: its report (1055), or, when nobody is left, 1080 and 1060.
    void report_turn(Output &out);
    // We are in no round any more (the token void, the round's 0168 expected).
    void out_of_round();

    // The extension (room_extension.cpp).
    void on_extension(const protocol::Reply &reply, Output &out);
    void on_opted_in(const protocol::ExtensionReply &line, Output &out);
    // The offer is known not to come: a classic server, or none in time.
    void classic(Output &out);
    void on_state(const protocol::Reply &reply, Output &out);
    void state_refused(const protocol::Reply &reply, const std::string &why, Output &out);
    void take_state(Output &out);
    void on_round_list(const protocol::Reply &reply, Output &out);
    void on_seat_news(const protocol::Reply &reply, Output &out);
    void on_refused(const protocol::Reply &reply, Output &out);
    // The extension's line is of the round we play (or watch); else a notice why not.
    bool of_our_round(const protocol::Reply &reply, Phase phase, Output &out) const;
    void rejoin_failed(Lost why, const std::string &reason, Output &out);
    // Intents: the refusal that stops one now, kNone when it may go on.
    Refusal blocked() const;

    void send_end(int round, Output &out);
    const protocol::Invitation *find_invitation(int round) const;
    const protocol::UserEntry *find_user(int slot) const;
    bool user_listed(const std::string &user) const;  // "name@host" in the latest listing
    void drop_invitation(int round);

    std::string name_;
    std::string host_;
    bool logged_in_ = false;
    bool connected_ = true;
    int logins_ = 0;
    int slot_ = 0;
    std::vector<protocol::UserEntry> users_;
    // A listing under way: entries still to come, the slots of the previous one not listed
    // again yet, and whether any of its entries has come.
    int listing_left_ = 0;
    std::vector<int> unlisted_;
    bool listing_heard_ = false;
    std::vector<protocol::Invitation> invitations_;
    QuietWatch quiet_{kQuietMs};
    long long now_ms_ = 0;  // the front end's time at the last tick
    // Our 1010s not answered yet: the user's (a listing follows), the room's own for a quiet
    // round, and the one after the opt-in (nothing follows).
    enum class Ask { kUser, kQuiet, kOffer };
    std::deque<Ask> asks_;
    bool listing_by_room_ = false;   // the listing under way answers the room's own 1010
    std::deque<int> ends_pending_;  // rounds named by our 1060s, oldest first

    // The extension: the offer, the seat's token, getting back what a lost connection took.
    enum class Offer { kNotAsked, kAsked, kOffered, kClassic };
    bool want_extension_ = false;
    bool closing_ = false;  // closing() was called: nothing is sent any more
    Offer offer_ = Offer::kNotAsked;
    long long offer_asked_at_ = QuietWatch::kNever;  // as of the tick after the ask
    int grace_s_ = 0;
    int limit_s_ = 0;
    std::string token_;  // of seat_ in round_; never shown, sent only in 1110
    enum class Resume { kNone, kSeat, kWatch };
    Resume resume_ = Resume::kNone;
    bool state_asked_ = false;  // our 1110 or 1130 is out, its state not complete
    bool in_state_ = false;     // a state's 0160 has come, its 0169 not yet
    bool drop_state_ = false;   // the state under way (or asked for) is not wanted
    StateReplay replay_;
    Reconnect reconnect_;
    std::vector<ListedRound> rounds_;
    std::vector<ListedRound> rounds_coming_;  // a list under way
    int rounds_asked_ = 0;                    // our 1120s not answered yet
    int watch_asked_ = 0;                     // the round of our 1130, its state not come
    int left_round_ = 0;  // the round we were last in: its 0168 may still come

    Phase phase_ = Phase::kIdle;
    protocol::Invitation accepted_;  // while awaiting the start
    int round_ = 0;
    int count_ = 0;
    int seat_ = 0;
    int turn_ = 0;  // 0 while nobody's turn is known
    bool turn_moved_ = false;  // the seat to move has made its move (relayed)
    int board_[rules::kCells] = {};
    int win_[rules::kSeats + 1] = {};
    bool away_[rules::kSeats + 1] = {};
    std::vector<std::string> listed_;          // our invitation's or the accepted one's members
    std::vector<int> listed_slots_;            // and their slots
    std::string members_[rules::kSeats + 1];  // by seat, from listed_ at the start
    int member_slots_[rules::kSeats + 1] = {};
    int last_mover_ = 0;
    rules::Path last_path_;
};

}  // namespace room
