// One client's view of the game room: what the user typed and what the server sent, turned
// into lines for the server and text for the user.
//
// The session owns the state of the client: its slot, the open invitations, the round it
// plays in with its board, seat and turn. It does no I/O: every call adds the request lines to
// send and the text to show to an Effects record, so tests drive it without a socket and see
// exactly what would go on the wire. main.cpp feeds it lines from poll(). Start reading at
// on_user_line() and on_server_line().
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "protocol/replies.h"
#include "rules/rules.h"
#include "terminal/commands.h"

struct Effects {
    std::vector<std::string> sends;  // request lines, without newlines
    std::string shown;               // text for the user, lines ended by newlines
    bool quit = false;

    void show(const std::string &line) { shown += line + "\n"; }
};

enum class Phase {
    kIdle,           // in no round
    kInviting,       // our 1030 is out; its number comes with the start
    kAwaitingStart,  // we accepted an invitation
    kPlaying,        // the round has started: board, seat and turn are known
};

class Session {
public:
    Session(const std::string &name, const std::string &host_address);

    std::string login_line() const;

    void on_user_line(const std::string &line, Effects &out);
    void on_server_line(const std::string &line, Effects &out);

    Phase phase() const { return phase_; }
    int slot() const { return slot_; }
    int round() const { return round_; }
    int seat() const { return seat_; }
    int turn() const { return turn_; }
    const int *board() const { return board_; }
    // Tests start a game from a prepared position; no command reaches this.
    void set_board_for_test(const int board[rules::kCells]);

private:
    // Commands.
    void do_who(Effects &out);
    void do_invite(const Command &command, Effects &out);
    void do_answer(const Command &command, bool accept, Effects &out);
    void do_move(const Command &command, Effects &out);
    void do_say(const Command &command, Effects &out);
    void do_leave(Effects &out);
    void do_end(Effects &out);

    // Replies.
    void on_user_count(const std::string &text, Effects &out);
    void on_user_entry(const std::string &text, Effects &out);
    void on_invitation(const std::string &text, Effects &out);
    void on_declined(const std::string &text, Effects &out);
    void on_round_start(const std::string &text, Effects &out);
    void on_turn(const std::string &text, Effects &out);
    void on_move(const std::string &text, Effects &out);
    void on_round_ended(Effects &out);
    void on_member_left(const std::string &text, Effects &out);

    void send_end(int round, Effects &out);
    void show_turn(Effects &out);
    const protocol::Invitation *find_invitation(int round) const;
    const protocol::UserEntry *find_user(int slot) const;
    void drop_invitation(int round);

    std::string name_;
    std::string host_;
    bool logged_in_ = false;
    int slot_ = 0;
    std::vector<protocol::UserEntry> users_;   // the latest who listing
    std::vector<protocol::Invitation> invitations_;
    std::deque<int> ends_pending_;   // rounds named by our 1060s, oldest first

    Phase phase_ = Phase::kIdle;
    protocol::Invitation accepted_;            // the invitation we accepted, while awaiting the start
    int round_ = 0;
    int count_ = 0;
    int seat_ = 0;
    int turn_ = 0;                   // 0 while nobody's turn is known
    int board_[rules::kCells] = {};
    int win_[rules::kSeats + 1] = {};
};
