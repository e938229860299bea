// The table in a round on a server, without a display or a network: the server's lines as the
// room reads them, the requests the table sends, whose the board is, and the board itself,
// which shows nothing the room did not accept and, when the connection goes, plays on here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/files.h"
#include "play/table.h"
#include "play/tests/effects_text.h"
#include "protocol/extension.h"
#include "protocol/move_text.h"
#include "protocol/requests.h"
#include "room/tests/greedy_player.h"
#include "rules/board_text.h"
#include "testkit/scratch_dir.h"

namespace play {
namespace {

bool same_board(const Table &table)
{
    return table.room() && std::equal(table.game().board, table.game().board + rules::kCells,
                                      table.room()->board());
}

std::vector<std::string> who_lines()
{
    return {protocol::user_count_line(), protocol::user_list_line()};
}

// ann, slot 2, accepts bob's invitation to a game of two: she is seat 4, bob seat 1. The
// server is a classic one: it ignores the opt-in to the protocol's extension and answers only
// the user count that follows it.
class TableRound : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Effects in = table_.connected("ann", "10.0.0.1");
        ASSERT_EQ(in.sends, std::vector<std::string>{protocol::login_line("ann", "10.0.0.1")});
        const Effects welcome = table_.server_line("0010002  2");
        const std::vector<std::string> asked = {protocol::opt_in_line(),
                                                protocol::user_count_line(),
                                                protocol::user_count_line(),
                                                protocol::user_list_line()};
        EXPECT_EQ(welcome.sends, asked) << "the opt-in, then the user list: the room changed";
        const Effects classic = table_.server_line("0010002  2");
        EXPECT_TRUE(classic.sends.empty() && classic.shown.empty()) << "the opt-in's answer";
        table_.server_line("0030  1(  4  )bob@10.0.0.7,(  2  )ann@10.0.0.1,");
        table_.accept(1);
    }

    Effects start()
    {
        Effects started = table_.server_line("0040  124");
        EXPECT_EQ(table_.owner(), Owner::kRound);
        return started;
    }

    Table table_;
};

TEST_F(TableRound, TheRoundTakesTheBoardAndEveryMoveIsTheRooms)
{
    const Effects started = start();
    EXPECT_EQ(kinds(started), "notice draw raise");
    EXPECT_EQ(drawn(started).find("turn"), std::string::npos) << "the server names the seat";
    EXPECT_EQ(started.sends, who_lines());
    EXPECT_EQ(table_.game().current_player_no, 0) << "nobody moves before the turn notice";
    const MenuState menu = table_.menu();
    EXPECT_FALSE(menu.new_game || menu.open || menu.save || menu.undo || menu.redo);
    EXPECT_TRUE(table_.new_game(2).shown.empty()) << "New Game waits for the round";
    EXPECT_TRUE(table_.press(9, 13).shown.empty()) << "nobody's turn: no press is taken";
    std::string error;
    EXPECT_FALSE(table_.save("/nonexistent/x.starhop", error));
    EXPECT_EQ(error, "a round on the server is being played on the board");

    // bob's move: marks held for the path pause, then made, as the room applied it.
    EXPECT_EQ(drawn(table_.server_line("00501")), "turn 1\n");
    const Effects moved = table_.server_line("006011,3 10,4");
    EXPECT_EQ(kinds(moved), "notice move");
    EXPECT_EQ(moved.shown[1].hold_ms, 700);
    EXPECT_EQ(ops_text(moved.shown[1].marks), "number 1 11,3\nnumber 2 10,4\nframe 10,4\n");
    EXPECT_EQ(ops_text(moved.shown[1].move),
              "erase 11,3 1\nerase 10,4 0\nmove 1 11,3 10,4\nlast 11,3 10,4\n");
    EXPECT_TRUE(same_board(table_));
    EXPECT_TRUE(table_.press(9, 13).shown.empty()) << "still bob's turn until the server says";

    // Our move: entered as ever, checked and sent by the room before it is shown.
    EXPECT_EQ(drawn(table_.server_line("00504")), "turn 4\n");
    EXPECT_EQ(drawn(table_.press(11, 3)), "") << "bob's piece: nothing";
    table_.press(9, 13);
    table_.press(8, 12);
    const Effects ours = table_.press(8, 12);
    EXPECT_EQ(ours.sends, (std::vector<std::string>{protocol::move_line(1, "9,13 8,12"),
                                                    protocol::turn_result_line(1, 4, false)}));
    EXPECT_EQ(kinds(ours), "move notice");
    EXPECT_EQ(ops_text(ours.shown[0].move),
              "erase 9,13 4\nerase 8,12 0\nmove 4 9,13 8,12\nlast 9,13 8,12\n");
    EXPECT_EQ(table_.game().current_player_no, 0) << "until the server's next turn notice";
    EXPECT_TRUE(same_board(table_));
    EXPECT_TRUE(table_.history().moves_made().empty()) << "a round is no game of this screen's";
    std::string line, summary;
    bool over = true;
    ASSERT_TRUE(table_.round_status(line, over, summary)) << "the status line tells the round";
    EXPECT_FALSE(over);
}

// A whole round through a relay of the test's own, as starhopd passes the lines on: ann at
// this table, seat 1, plays with presses, bob at seat 4 is a greedy player and finishes first;
// the board is the relay's after every move, ann plays on alone, finishes last, leaves her
// seat and ends the round, and the board is this screen's again with the whole story told.
TEST(TableRoom, AWholeRoundToItsEndWeFinishLastAndEndIt)
{
    Table table;
    table.connected("ann", "10.0.0.1");
    table.server_line("0010001  2");
    table.server_line("0040  121");
    ASSERT_EQ(table.owner(), Owner::kRound);
    bot::Player bob("bob", "10.0.0.7");
    bob.on_server_line("0010002  2");
    bob.on_server_line("0040  124");
    int board[rules::kCells];
    rules::initialize(board, 2);
    int win[rules::kSeats + 1] = {};
    table.server_line("00501");
    room::Output from_bob = bob.on_server_line("00501");
    int seat = 1, moves = 0;
    std::vector<std::string> ours;  // what the table sent for its last move
    while (seat != 0) {
        ASSERT_LT(++moves, 400) << "the game does not end";
        std::vector<std::string> sends = from_bob.sends;
        if (seat == 1) {
            rules::Path mine;
            ASSERT_TRUE(bot::choose_move(table.game().board, 1, mine)) << "move " << moves;
            for (const rules::Cell &c : mine)
                table.press(c.x, c.y);
            sends = ours = table.press(mine.back().x, mine.back().y).sends;
        }
        ASSERT_FALSE(sends.empty()) << "seat " << seat << " did not move at move " << moves;
        rules::Path path;
        std::string error;
        ASSERT_TRUE(protocol::parse_move(sends[0].substr(7), path, error)) << sends[0];
        ASSERT_TRUE(rules::check_path(board, seat, path, error)) << error;
        rules::apply_path(board, seat, path);
        win[seat] = rules::check_win(board, seat);
        const std::string relayed = "0060" + sends[0].substr(7);
        if (seat == 4) {
            table.server_line(relayed);
            table.server_line("");
        } else if (!win[4]) {
            bob.on_server_line(relayed);
            bob.on_server_line("");
        }
        ASSERT_TRUE(std::equal(board, board + rules::kCells, table.game().board))
            << "move " << moves;
        seat = win[1] && win[4] ? 0 : rules::next_player_no(2, seat, win);
        if (seat == 0)
            break;
        const std::string turn = "0050" + std::to_string(seat);
        if (!win[4])
            from_bob = bob.on_server_line(turn);
        table.server_line(turn);
    }
    ASSERT_TRUE(win[1] && win[4]);
    // The last move: ann leaves her seat and ends the round, then asks for the user list.
    ASSERT_EQ(ours.size(), 5u);
    EXPECT_EQ(ours[1], protocol::leave_line(1));
    EXPECT_EQ(ours[2], protocol::end_round_line(1));
    EXPECT_EQ(std::vector<std::string>(ours.begin() + 3, ours.end()), who_lines());
    EXPECT_EQ(table.owner(), Owner::kScreen) << "the round is over for us";
    EXPECT_TRUE(has_notice(table.server_line("0070"), room::Kind::kRoundEnded));
    EXPECT_TRUE(table.menu().new_game);
    std::string line, summary;
    bool over = false;
    ASSERT_TRUE(table.round_status(line, over, summary));
    EXPECT_TRUE(over);
    EXPECT_NE(summary.find("1. Green"), std::string::npos) << "bob, seat 4, finished first\n" << summary;
}

// A round of three to its end, with the server's lines as it relays them: ann at this table
// (seat 1) dawdles in her home for her first moves, so bob (seat 3) finishes first and then
// leaves his seat, as clients do; cid (seat 5) leaves half way; ann finishes last. The end
// names every seat: bob keeps his place, cid is named as having left.
TEST(TableRoom, SeatsThatLeftAreNamedAtTheEndAfterTheFinishers)
{
    Table table;
    table.connected("ann", "10.0.0.1");
    table.server_line("0010001  3");
    table.server_line("0040  131");
    ASSERT_EQ(table.owner(), Owner::kRound);
    int board[rules::kCells];
    rules::initialize(board, 3);
    int win[rules::kSeats + 1] = {};
    int made[rules::kSeats + 1] = {};
    std::vector<int> finishers;
    std::vector<std::string> ours;  // what the table sent for its last move
    const rules::Path dawdle[] = {{{11, 3}, {10, 4}}, {{10, 4}, {11, 3}}};
    table.server_line("00501");
    for (int seat = 1, moves = 0; seat != 0; seat = rules::next_player_no(3, seat, win)) {
        ASSERT_LT(++moves, 600) << "the game does not end";
        if (moves > 1)
            table.server_line("0050" + std::to_string(seat));
        rules::Path path;
        if (seat == 1) {
            if (made[1] < 16)
                path = dawdle[made[1] % 2];
            else
                ASSERT_TRUE(bot::choose_move(board, 1, path)) << "move " << moves;
            for (const rules::Cell &c : path)
                table.press(c.x, c.y);
            ours = table.press(path.back().x, path.back().y).sends;
            ASSERT_FALSE(ours.empty()) << "ann's move " << protocol::encode_move(path);
            ASSERT_EQ(ours[0], protocol::move_line(1, protocol::encode_move(path)));
        } else {
            ASSERT_TRUE(bot::choose_move(board, seat, path)) << "move " << moves;
            table.server_line("0060" + protocol::encode_move(path));
        }
        rules::apply_path(board, seat, path);
        ++made[seat];
        ASSERT_TRUE(std::equal(board, board + rules::kCells, table.game().board))
            << "move " << moves;
        if (rules::check_win(board, seat)) {
            win[seat] = 1;
            finishers.push_back(seat);
            if (seat == 3)
                table.server_line("00803");  // bob's leave, once he has finished
        }
        if (seat == 5 && made[5] == 12) {
            table.server_line("00805");  // cid leaves with his pieces half way
            win[5] = 1;
        }
    }
    ASSERT_EQ(finishers, (std::vector<int>{3, 1})) << "bob first, ann last";
    EXPECT_EQ(ours[1], protocol::leave_line(1)) << "ann, last, leaves and ends the round";
    EXPECT_EQ(ours[2], protocol::end_round_line(1));
    EXPECT_EQ(table.owner(), Owner::kScreen);
    std::string line, summary;
    bool over = false;
    ASSERT_TRUE(table.round_status(line, over, summary));
    EXPECT_TRUE(over);
    const std::string bob = std::to_string(made[3]) + " moves";
    const std::string ann = std::to_string(made[1]) + " moves";
    EXPECT_EQ(line, "Game over: Magenta first in " + bob + ", You second in " + ann +
                        ", Yellow left.");
    EXPECT_EQ(summary, "Every seat has finished or left.\n\n1. Magenta: " + bob + "\n2. You: " +
                           ann + "\nYellow: left");
}

// A peer's line that would move our own piece, or move out of its turn, is the room's to
// refuse: the board shows nothing of it.
TEST_F(TableRound, NothingTheRoomRefusesReachesTheBoard)
{
    start();
    table_.server_line("00501");
    table_.server_line("006011,3 10,4");
    const Game after_bob = table_.game();
    // On bob's turn again a second move, then a move of seat 4's piece from 9,13.
    for (const char *line : {"006012,2 12,4", "00501", "00609,13 8,12", "006017,11 19,11"}) {
        SCOPED_TRACE(line);
        const Effects effects = table_.server_line(line);
        EXPECT_EQ(drawn(effects).find("move "), std::string::npos);
        EXPECT_TRUE(same_board(table_));
    }
    EXPECT_EQ(rules::board_text(table_.game().board), rules::board_text(after_bob.board));
    // On our own turn nobody else moves.
    table_.server_line("00504");
    EXPECT_EQ(drawn(table_.server_line("006013,3 12,4")).find("move "), std::string::npos);
    EXPECT_TRUE(same_board(table_));
    EXPECT_EQ(rules::board_text(table_.game().board), rules::board_text(after_bob.board));
}

TEST_F(TableRound, LeavingEndsOurPartAndTheBoardStays)
{
    start();
    table_.server_line("00504");
    table_.press(9, 13);  // a path being entered
    const Effects left = table_.leave_round();
    EXPECT_EQ(left.sends.front(), protocol::leave_line(4));
    EXPECT_NE(drawn(left).find("erase 9,13 4\n"), std::string::npos) << "the marks go";
    EXPECT_EQ(table_.owner(), Owner::kScreen);
    EXPECT_EQ(table_.game().current_player_no, 0) << "presses do nothing on the board it left";
    EXPECT_TRUE(table_.press(9, 13).shown.empty());
    EXPECT_TRUE(table_.menu().new_game);
    EXPECT_FALSE(table_.menu().undo);
    std::string line, summary;
    bool over = true;
    ASSERT_TRUE(table_.round_status(line, over, summary));
    EXPECT_EQ(line, "You are out of the round.") << "bob plays on: no game is over";
    EXPECT_FALSE(over);
}

// Another member's notice that it ended the round ends ours as our own end would.
TEST_F(TableRound, ARoundAnotherMemberEndedGivesTheBoardBack)
{
    start();
    table_.server_line("00501");
    const Effects ended = table_.server_line("1500bob ended round 1");
    EXPECT_TRUE(has_notice(ended, room::Kind::kEndedByMember));
    EXPECT_EQ(table_.owner(), Owner::kScreen);
    EXPECT_EQ(ended.sends, who_lines());
    EXPECT_TRUE(table_.menu().new_game);
}

// A round that has gone quiet (its host ended it, and the server told nobody) is looked into
// on the table's clock: the user listing shows us ready, and the round is over for us.
TEST_F(TableRound, AQuietRoundIsLookedIntoAndLeft)
{
    TableSettings settings;
    settings.round_quiet_ms = 1000;
    table_ = Table(settings);
    SetUp();
    start();
    // The listings the welcome, the invitation and the start asked for: both play.
    for (int answer = 0; answer < 3; ++answer)
        for (const char *line :
             {"0010002  2", "0020001  playing  bob@10.0.0.7", "0020002  playing  ann@10.0.0.1"})
            table_.server_line(line);
    table_.server_line("00501");
    EXPECT_TRUE(table_.tick(10000).sends.empty()) << "just started: nothing to look into";
    ASSERT_NE(table_.next_tick(), room::QuietWatch::kNever) << "the room waits on bob";
    const Effects asked = table_.tick(12000);
    EXPECT_EQ(asked.sends, who_lines()) << "quiet for a while: the listing is asked for";
    EXPECT_EQ(table_.owner(), Owner::kRound);
    Effects gone;
    for (const char *line :
         {"0010002  2", "0020001  playing  bob@10.0.0.7", "0020002  ready    ann@10.0.0.1"})
        gone.add(table_.server_line(line));
    EXPECT_TRUE(has_notice(gone, room::Kind::kEndedByMember)) << "we are listed ready";
    EXPECT_EQ(table_.owner(), Owner::kScreen) << "the board is this screen's again";
}

// The connection goes in the middle of the round: every seat still in it plays on at this
// screen, the next after the one that moved last, and a seat the computer plays here plays.
TEST_F(TableRound, WhenTheConnectionGoesTheGamePlaysOnHere)
{
    TableSettings settings;
    settings.players.computer[1] = true;
    table_ = Table(settings);
    SetUp();
    start();
    table_.server_line("00501");
    table_.server_line("006011,3 10,4");  // lost before the server names seat 4
    const Effects lost = table_.disconnected("the server closed the connection",
                                             Table::Ending::kLost);
    EXPECT_EQ(table_.owner(), Owner::kScreen);
    EXPECT_EQ(table_.room(), nullptr);
    EXPECT_EQ(table_.game().current_player_no, 4) << "seat 1 moved last";
    EXPECT_EQ(table_.game().local_player_no, 4);
    EXPECT_EQ(kinds(lost), "draw ended");
    EXPECT_EQ(drawn(lost), "turn 4\n");
    EXPECT_TRUE(lost.shown[1].lost);
    EXPECT_TRUE(lost.shown[1].on_board);
    EXPECT_TRUE(table_.menu().save) << "the board the round left is the game here";
    EXPECT_FALSE(lost.start_search) << "seat 4, a person's, is to move";
    table_.press(9, 13);
    table_.press(8, 12);
    const Effects moved = table_.press(8, 12);
    EXPECT_TRUE(moved.sends.empty()) << "no room any more";
    EXPECT_TRUE(moved.start_search) << "seat 1 is the computer's at this screen";
    EXPECT_EQ(table_.history().moves_made().size(), 1u);
}

TEST(TableRoom, AFullServerIsLeftAndNothingIsSentWithoutARoom)
{
    Table table;
    EXPECT_TRUE(table.who().sends.empty() && table.server_line("00501").shown.empty());
    table.connected("ann", "10.0.0.1");
    const Effects full = table.server_line("0010099  0");
    EXPECT_TRUE(full.close) << "the server gives no slot: it is full";
    EXPECT_TRUE(full.sends.empty());
    EXPECT_TRUE(has_notice(full, room::Kind::kWelcome));
    const Effects closed = table.disconnected("the server is full", Table::Ending::kClosed);
    EXPECT_EQ(kinds(closed), "ended");
    EXPECT_FALSE(closed.shown[0].lost || closed.shown[0].on_board);
    EXPECT_TRUE(table.disconnected("refused", Table::Ending::kFailed).shown.empty())
        << "a connection that never logged in has nothing to tell";
}

}  // namespace
}  // namespace play
