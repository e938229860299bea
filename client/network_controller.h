// The controller of network play, for its two files: network_play.cpp (the connection, the
// room and its windows) and network_board.cpp (the round on the board). Nothing else includes
// it; network_play.h is the way in.
#pragma once

#include <X11/Intrinsic.h>

#include <deque>
#include <string>

#include "client/connect_form.h"
#include "client/main_loop.h"
#include "client/network_play.h"
#include "client/room_screen.h"
#include "client/room_window.h"
#include "client/view.h"
#include "play/round_story.h"

namespace client {

class NetworkPlay {
public:
    NetworkPlay(Widget toplevel, const NetworkSettings &settings);

    void add_entries(Widget game_pane);
    void open_connect_dialog();
    void open_room_window();
    bool press(int column, int row);
    bool round_on_board() const { return table().owner() == play::Owner::kRound; }
    bool status(std::string &line, bool &over, std::string &summary) const;
    const room::Room *room() const { return room_.get(); }
    void set_resolver(Resolver resolver) { connection_.set_resolver(std::move(resolver)); }
    void set_list_refresh(int ms) { settings_.list_refresh_ms = ms; }

private:
    // One thing to do, in turn: an action for the room's notices, or the end of the connection.
    struct Step {
        Action action;
        bool lost = false;
        std::string why;
    };

    // ---- from the widgets ----
    void connect();
    void cancel_connect();
    void refresh();
    void invite();
    void say();
    void answer(int round, bool accept);
    void disconnect();
    // ---- from the connection ----
    void connected(const std::string &local_address);
    void line(const std::string &line);
    void failed(const std::string &why);
    void lost(const std::string &why);
    // ---- the room's answers ----
    void handle(const room::Output &output);
    void run_queue();
    void perform(const Step &step);
    void end_session(const std::string &why, bool lost);
    void update_view();
    // ---- the board ----
    void start_board(int players, int seat);
    void show_turn(int seat);
    void present(int seat, const rules::Path &path);
    void drop_path();
    void round_over();
    void resume_local_play();
    void check_board();
    void schedule_listing();

    Widget toplevel_;
    NetworkSettings settings_;
    XtLoop loop_;
    RoomWindow window_;
    Connection connection_;
    ConnectForm form_;  // what the Connect dialog shows next: the last used
    Session session_;
    std::unique_ptr<room::Room> room_;
    std::deque<Step> queue_;
    bool presenting_ = false;
    int last_mover_ = 0;
    play::RoundStory story_;  // what the status line tells of the round
    Loop::Id listing_timer_ = 0;
};

}  // namespace client
