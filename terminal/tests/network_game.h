// A whole game played through real clients against a real server: the test keeps its own
// board, turn order and finishes, and plays every seat with the greedy player by typing its
// move at the client of that seat; every board a client prints (the mover's, every other
// player's, every watcher's) must equal the test's. A client may be taken out of the
// observers for a while (its connection is cut: the moves made meanwhile reach it in the
// round's state, not one by one). Shared by the network tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "protocol/move_text.h"
#include "room/tests/greedy_player.h"
#include "rules/path.h"
#include "testkit/clock.h"
#include "rules/rules.h"
#include "terminal/board_view.h"
#include "terminal/tests/client_program.h"

namespace client_test {

// The picture of a board after a move, with the users named at their seats.
inline std::string picture(const int board[rules::kCells], int mover, const rules::Path &path,
                           const std::vector<std::string> &names)
{
    terminal::BoardView view;
    view.board = board;
    view.last_mover = mover;
    view.last_path = path;
    for (std::size_t seat = 1; seat < names.size(); ++seat)
        view.names[seat] = names[seat];
    return terminal::board_picture(view);
}

class NetworkGame {
public:
    // The clients by seat (nullptr for a seat not in play), the users' names by seat, the
    // seats out of the game already (left before the first move); the game at its start,
    // seat 1 to move.
    NetworkGame(ClientProgram *const at_seat[rules::kSeats + 1],
                const std::vector<std::string> &names, int count,
                const int out[rules::kSeats + 1] = nullptr)
        : names_(names), count_(count)
    {
        std::copy(at_seat, at_seat + rules::kSeats + 1, at_seat_);
        if (out != nullptr)
            std::copy(out, out + rules::kSeats + 1, win_);
        rules::initialize(board_, count);
    }

    void watch(ClientProgram *watcher) { watchers_.push_back(watcher); }
    // While away, a client is not expected to show the moves one by one.
    void set_away(ClientProgram *client, bool away)
    {
        away_.erase(std::remove(away_.begin(), away_.end(), client), away_.end());
        if (away)
            away_.push_back(client);
    }

    // Plays `moves` moves (or to the end when that comes first; -1: to the end). After each,
    // the next mover has said it is its turn.
    void play(int moves)
    {
        for (int made = 0; seat_ != 0 && made != moves; ++made) {
            ASSERT_LT(moves_, 400) << "the game does not end";
            rules::Path path;
            ASSERT_TRUE(bot::choose_move(board_, seat_, path));
            rules::apply_path(board_, seat_, path);
            last_mover_ = seat_;
            last_path_ = path;
            ++moves_;
            const std::string cells = protocol::encode_move(path);
            ClientProgram &mover = *at_seat_[seat_];
            mover.type("move " + cells);
            const std::string expected = picture();
            ASSERT_EQ(mover.board_after("you moved " + cells), expected)
                << "move " << moves_ << " by seat " << seat_;
            const std::string relayed = "seat " + std::to_string(seat_) + " moved " + cells;
            for (ClientProgram *other : observers(seat_)) {
                ASSERT_EQ(other->board_after(relayed), expected) << "move " << moves_;
            }
            if (rules::check_win(board_, seat_)) {
                win_[seat_] = 1;
                last_ = &mover;
                ASSERT_TRUE(mover.expect("you have finished")) << mover.transcript();
                for (ClientProgram *other : observers(seat_)) {
                    ASSERT_TRUE(other->expect("seat " + std::to_string(seat_) + " has finished"));
                }
            }
            seat_ = rules::next_player_no(count_, seat_, win_);
            if (seat_ != 0 && !is_away(at_seat_[seat_])) {
                ASSERT_TRUE(at_seat_[seat_]->expect("your turn (seat " + std::to_string(seat_) +
                                                    ")"))
                    << at_seat_[seat_]->transcript();
            }
        }
    }

    // The board as every client prints it now.
    std::string picture() const
    {
        return client_test::picture(board_, last_mover_, last_path_, names_);
    }
    const int *board() const { return board_; }
    int seat() const { return seat_; }  // to move, 0 once the game is over
    int moves() const { return moves_; }
    bool finished(int seat) const { return win_[seat] != 0; }
    ClientProgram *last() const { return last_; }  // the client of the seat that finished last

private:
    bool is_away(ClientProgram *client) const
    {
        return std::find(away_.begin(), away_.end(), client) != away_.end();
    }
    // Who must show a move of `mover`: the other players still in the game, the watchers.
    std::vector<ClientProgram *> observers(int mover) const
    {
        std::vector<ClientProgram *> all;
        for (int s = 1; s <= rules::kSeats; ++s)
            if (s != mover && at_seat_[s] != nullptr && !win_[s] && !is_away(at_seat_[s]))
                all.push_back(at_seat_[s]);
        for (ClientProgram *watcher : watchers_)
            if (!is_away(watcher))
                all.push_back(watcher);
        return all;
    }

    ClientProgram *at_seat_[rules::kSeats + 1] = {};
    std::vector<std::string> names_;
    int count_;
    int board_[rules::kCells];
    int win_[rules::kSeats + 1] = {};
    int seat_ = 1;
    int moves_ = 0;
    int last_mover_ = 0;
    rules::Path last_path_;
    ClientProgram *last_ = nullptr;
    std::vector<ClientProgram *> watchers_;
    std::vector<ClientProgram *> away_;
};

// The whole game from its start; win: the seats out already, then those that finished; last:
// the client of the seat that finished last.
inline void play_to_the_end(ClientProgram *const at_seat[rules::kSeats + 1],
                            const std::vector<std::string> &names, int count,
                            int win[rules::kSeats + 1], ClientProgram *&last)
{
    NetworkGame game(at_seat, names, count, win);
    game.play(-1);
    for (int s = 1; s <= rules::kSeats; ++s)
        win[s] = game.finished(s) ? 1 : 0;
    last = game.last();
}

// ann at seat 1 plays the greedy player's moves against a bot at seat 4 until the game is over
// for her; the bot's moves are read from what ann's client shows and checked on the test's
// board, and every board ann prints must be the test's. Before each of ann's moves,
// between(moves made so far) may act (cut a connection). win: who finished.
inline void play_against_bot(ClientProgram &ann, const std::vector<std::string> &names,
                             int win[rules::kSeats + 1],
                             const std::function<void(int)> &between = {})
{
    int board[rules::kCells];
    rules::initialize(board, 2);
    int seat = 1;
    for (int moves = 1; seat != 0; ++moves) {
        ASSERT_LT(moves, 600) << "the game does not end";
        rules::Path path;
        std::string cells;
        if (seat == 1) {
            if (between)
                between(moves - 1);
            ASSERT_TRUE(bot::choose_move(board, seat, path));
            cells = protocol::encode_move(path);
            ann.type("move " + cells);
            cells = "you moved " + cells;
        } else {
            ASSERT_TRUE(ann.expect("seat 4 moved ")) << ann.rest();
            ASSERT_TRUE(testkit::wait_until(
                [&] { return ann.rest().find('\n') != std::string::npos; }, kWaitMs));
            cells = ann.rest().substr(0, ann.rest().find('\n'));
            std::string error;
            ASSERT_TRUE(protocol::parse_move(cells, path, error)) << cells << ": " << error;
            ASSERT_TRUE(rules::check_path(board, seat, path, error))
                << "the bot's move " << cells << ": " << error;
        }  // the cursor stands before cells, after the words that name the mover
        rules::apply_path(board, seat, path);
        const std::string shown = ann.board_after(cells);
        EXPECT_EQ(shown, picture(board, seat, path, names)) << "move " << moves << ": " << cells;
        if (rules::check_win(board, seat))
            win[seat] = 1;
        if (win[1] && !win[4])
            break;  // ann is out of the round and sees no more of it
        seat = rules::next_player_no(2, seat, win);
        if (seat == 1) {
            ASSERT_TRUE(ann.expect("your turn (seat 1)")) << ann.rest();
        }
    }
}

}  // namespace client_test
