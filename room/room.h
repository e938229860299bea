// One client's side of a starhopd game room, as a model with no text and no I/O.
//
// A front end (the terminal client's Session, the desktop game's network play) hands it typed
// events: a line from the server, an intent of the user (invite, accept, decline, move, say,
// leave, end), or the time on the front end's clock (tick: the room has no clock of its own and
// uses it to look into a round gone quiet). Every call returns an Output: the request lines to send, in order, and notices
// of what happened, in order, for the front end to show in its own words. The room owns the
// client's state: its slot, the users of the latest listing (one per slot, so at most 99), the
// open invitations (one per round), and the round it plays in with its board, seat, turn,
// finish flags, the users at its seats and its last move. An intent that may not be carried
// out sends nothing and says why (a Refusal). A relayed move names no seat: it is taken as the
// move of the seat the last turn notice named, only when that seat is another's, still plays
// and has not moved yet this turn, and it is checked with rules::check_path before it is
// applied. A start that contradicts the invitation is left at once. Start reading at class
// Room, then on_reply() (room_lines.cpp).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "protocol/replies.h"
#include "room/quiet_watch.h"
#include "rules/path.h"
#include "rules/rules.h"

namespace room {

enum class Phase {
    kIdle,           // in no round
    kInviting,       // our 1030 is out; its number comes with the start
    kAwaitingStart,  // we accepted an invitation
    kPlaying,        // the round has started: board, seat and turn are known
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
};

// Why a server line was not acted on.
enum class Ignored {
    kNone,
    kNotPlaying,       // a turn, move or departure while we play in no round
    kPlayingAnother,   // a start while we play round
    kSeatNotInPlay,    // a turn or departure for a seat the round does not have, a turn for
                       // a seat that finished or left, our own departure
    kNobodysTurn,      // a move while no seat has the turn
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
};

struct Output {
    std::vector<std::string> sends;  // request lines, without newlines
    std::vector<Notice> notices;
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

    // ---- time ---------------------------------------------------------------------------
    // While the room waits on others (another seat's move, the start of a round), it watches
    // for a round gone quiet: the server tells nobody when a member ends a round. Once nothing
    // has come for quiet_ms, it asks for the user listing, and leaves when the listing shows
    // the round gone (we are listed ready, or a member who still plays is no longer on line
    // and the server said nothing); otherwise it says so (kRoundQuiet) and waits another
    // period. The front end keeps the clock: call tick() with its steady milliseconds after
    // every batch of server lines and intents, and when next_tick() comes.
    static constexpr int kQuietMs = 60000;
    Output tick(long long now_ms);
    long long next_tick() const { return quiet_.next_tick(); }  // QuietWatch::kNever: none
    void set_quiet_ms(int ms) { quiet_.set_quiet_ms(ms); }
    // Replies to our requests are still to come: the welcome, the answer to a who, the 0070
    // of a 1060. A front end that stops gives them a moment to be shown.
    bool replies_due() const
    {
        return !logged_in_ || !asks_.empty() || listing_left_ > 0 || !ends_pending_.empty();
    }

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
    int round() const { return round_; }
    int player_count() const { return count_; }
    int seat() const { return seat_; }
    int turn() const { return turn_; }
    bool my_turn() const { return phase_ == Phase::kPlaying && turn_ != 0 && turn_ == seat_; }
    const int *board() const { return board_; }
    bool finished(int seat) const;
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
    void on_round_ended(Output &out);
    void on_member_left(const protocol::Reply &reply, Output &out);
    void on_pass_on(const protocol::Reply &reply, Output &out);
    void moved(int seat, const rules::Path &path);

    void send_end(int round, Output &out);
    const protocol::Invitation *find_invitation(int round) const;
    const protocol::UserEntry *find_user(int slot) const;
    void drop_invitation(int round);

    std::string name_;
    std::string host_;
    bool logged_in_ = false;
    int slot_ = 0;
    std::vector<protocol::UserEntry> users_;
    // A listing under way: entries still to come, the slots of the previous one not listed
    // again yet, and whether any of its entries has come.
    int listing_left_ = 0;
    std::vector<int> unlisted_;
    bool listing_heard_ = false;
    std::vector<protocol::Invitation> invitations_;
    std::vector<int> invitations_heard_at_;  // by invitation: invitations_heard_ when it came
    int invitations_heard_ = 0;
    // invitations_heard_ when the server seated us in the round we wait on, -1 when not known:
    // an invitation after it may have made us listed ready while still seated (its decline).
    int seated_at_ = -1;
    QuietWatch quiet_{kQuietMs};
    std::deque<bool> asks_;          // our 1010s not answered yet: true for the room's own
    bool listing_by_room_ = false;   // the listing under way answers the room's own 1010
    std::deque<int> ends_pending_;  // rounds named by our 1060s, oldest first

    Phase phase_ = Phase::kIdle;
    protocol::Invitation accepted_;  // while awaiting the start
    int round_ = 0;
    int count_ = 0;
    int seat_ = 0;
    int turn_ = 0;  // 0 while nobody's turn is known
    bool turn_moved_ = false;  // the seat to move has made its move (relayed)
    int board_[rules::kCells] = {};
    int win_[rules::kSeats + 1] = {};
    std::vector<std::string> listed_;          // our invitation's or the accepted one's members
    std::vector<int> listed_slots_;            // and their slots
    std::string members_[rules::kSeats + 1];  // by seat, from listed_ at the start
    int member_slots_[rules::kSeats + 1] = {};
    int last_mover_ = 0;
    rules::Path last_path_;
};

}  // namespace room
