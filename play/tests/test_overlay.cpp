// The ring of the last move and the keyboard's cursor over the board: exactly what is drawn
// when they come, move and go, and, through random play, that they always stand on top of
// their cells while every cell shows exactly what the board would show without them.
#include "play/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "rules/legal_moves.h"

namespace play {
namespace {

Op cursor_op(int x, int y, bool shown) { return Op{Op::kCursor, {x, y}, {}, shown ? 1 : 0}; }

TEST(Overlay, TheRingFollowsTheLastMoveAndComesBackOverMarks)
{
    Game game;
    Overlay overlay;
    overlay.draw(new_game(game, 2).ops);
    const Outcome moved = make_move(game, {{11, 3}, {12, 4}});  // a step
    ASSERT_EQ(moved.result, Result::kMoved) << ops_text(moved.ops);
    Ops ops = moved.ops;
    ops.push_back(last_move_op(moved.moved));
    EXPECT_EQ(ops_text(overlay.draw(ops)),
              ops_text(moved.ops) + "ring 11,3\nring 12,4\n");
    EXPECT_TRUE(overlay.ring_on({12, 4}));

    // Green selects a piece and lets it go: a cell under the ring gets it again once, after
    // the last operation on it.
    const Ops selected = {{Op::kErase, {12, 4}, {}, 1}, {Op::kNumber, {12, 4}, {}, 1},
                          {Op::kFrame, {12, 4}, {}, 0}, {Op::kErase, {13, 13}, {}, 4}};
    EXPECT_EQ(ops_text(overlay.draw(selected)),
              "erase 12,4 1\nnumber 1 12,4\nframe 12,4\nring 12,4\nerase 13,13 4\n");

    // The next move: the old ring goes, each cell drawn again as it is, then the new one.
    EXPECT_EQ(ops_text(overlay.draw({last_move_op({{13, 13}, {12, 12}})})),
              "erase 11,3 0\nerase 12,4 1\nframe 12,4\nnumber 1 12,4\nring 13,13\nring 12,12\n");
    // A move that starts where the ring ends keeps that cell's ring.
    EXPECT_EQ(ops_text(overlay.draw({last_move_op({{12, 12}, {11, 11}})})),
              "erase 13,13 4\nring 11,11\n");
    EXPECT_EQ(ops_text(overlay.draw({last_move_op({})})), "erase 12,12 0\nerase 11,11 0\n");
}

TEST(Overlay, TheCursorStaysOnTopAndLeavesItsCellAsItWas)
{
    Game game;
    Overlay overlay;
    overlay.draw(new_game(game, 2).ops);
    EXPECT_EQ(ops_text(overlay.draw({cursor_op(12, 2, true)})), "cursor mark 12,2\n");
    EXPECT_EQ(ops_text(overlay.draw({cursor_op(12, 2, true)})), "") << "no change, no drawing";
    EXPECT_EQ(ops_text(overlay.draw({{Op::kFrame, {12, 2}, {}, 0}})),
              "frame 12,2\ncursor mark 12,2\n");
    EXPECT_EQ(ops_text(overlay.draw({cursor_op(12, 4, true)})),
              "erase 12,2 1\nframe 12,2\ncursor mark 12,4\n");
    // On a ring, the cursor is drawn above it.
    overlay.draw({last_move_op({{12, 2}, {12, 4}})});
    EXPECT_EQ(ops_text(overlay.draw({{Op::kErase, {12, 4}, {}, 0}})),
              "erase 12,4 0\nring 12,4\ncursor mark 12,4\n");
    EXPECT_EQ(ops_text(overlay.draw({cursor_op(0, 0, true)})), "erase 12,4 0\nring 12,4\n")
        << "a cursor put outside the holes is hidden";
    EXPECT_FALSE(overlay.cursor_shown());
    // A piece hopping over the cursor's cell: the cursor again after the hop.
    overlay.draw({cursor_op(12, 6, true)});
    EXPECT_EQ(ops_text(overlay.draw({{Op::kMove, {12, 4}, {12, 6}, 1}})),
              "move 1 12,4 12,6\nring 12,4\ncursor mark 12,6\n");
}

TEST(Overlay, WithTheMarkerOffOnlyTheCursorIsDrawn)
{
    Overlay overlay(false);
    EXPECT_EQ(ops_text(overlay.draw({last_move_op({{11, 3}, {11, 5}})})), "");
    EXPECT_FALSE(overlay.ring_on({11, 3}));
    EXPECT_EQ(ops_text(overlay.draw({cursor_op(11, 3, true)})), "cursor mark 11,3\n");
}

// ---- random play against two shadows of the board window ----

constexpr int kSpot = 100, kFrame = 101, kNumber = 200, kRing = 300, kCursor = 301;

// What each cell shows: the layers drawn since its square was last restored, bottom first.
struct Shadow {
    std::vector<int> cells[rules::kCells];

    void carry_out(const Ops &ops)
    {
        for (const Op &o : ops) {
            if (!rules::in_grid(o.cell.x, o.cell.y))
                continue;
            std::vector<int> &at = cells[rules::cell_index(o.cell.x, o.cell.y)];
            switch (o.kind) {
            case Op::kErase:
                at.clear();
                if (o.value >= 1 && o.value <= rules::kSeats)
                    at.push_back(o.value);
                break;
            case Op::kPut: at.push_back(o.value); break;
            case Op::kRemove: at.clear(); break;
            case Op::kMove:
                at.clear();
                cells[rules::cell_index(o.to.x, o.to.y)].push_back(o.value);
                break;
            case Op::kFrame: at.push_back(kFrame); break;
            case Op::kNumber: at.push_back(kNumber + o.value); break;
            case Op::kMark: at.push_back(kSpot); break;
            case Op::kRing: at.push_back(kRing); break;
            case Op::kCursorMark: at.push_back(kCursor); break;
            case Op::kTurn:
            case Op::kLastMove:
            case Op::kCursor: break;
            }
        }
    }
};

// A cell as the eye sees it without the overlay: the piece on top of which marks were drawn
// last, and the marks drawn since (a piece drawn later covers them).
std::string seen(std::vector<int> layers)
{
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [](int l) { return l == kRing || l == kCursor; }),
                 layers.end());
    std::vector<int> marks;
    int piece = 0;
    for (int l : layers) {
        if (l >= 1 && l <= rules::kSeats) {
            piece = l;
            marks.clear();
        } else {
            marks.push_back(l);
        }
    }
    std::sort(marks.begin(), marks.end());
    std::string out = std::to_string(piece);
    for (int m : marks)
        out += " " + std::to_string(m);
    return out;
}

TEST(Overlay, RandomPlayKeepsTheRingAndCursorOnTopAndTheBoardAsItWouldBe)
{
    std::mt19937 rng(22);
    std::vector<Cell> holes;
    for (int x = 0; x < rules::kColumns; ++x)
        for (int y = 0; y < rules::kRows; ++y)
            if (rules::is_hole(x, y))
                holes.push_back({x, y});
    for (int players : {2, 6}) {
        Game game;
        game.show_destinations = players == 6;
        Overlay overlay;
        Shadow plain, laid;
        auto draw = [&](Ops ops) {
            plain.carry_out(ops);
            laid.carry_out(overlay.draw(ops));
        };
        draw(new_game(game, players).ops);
        std::vector<Game> earlier;
        for (int step = 0; step < 3000; ++step) {
            const int r = static_cast<int>(rng() % 100);
            const Cell cell = holes[rng() % holes.size()];
            if (r < 15) {
                draw({cursor_op(cell.x, cell.y, r != 0)});
            } else if (r < 20 && !earlier.empty()) {
                const Game back = earlier[rng() % earlier.size()];
                Ops ops = set_position(game, back, back.current_player_no).ops;
                ops.push_back(last_move_op({}));
                draw(ops);
            } else if (r < 50 && game.current_player_no > 0) {
                // A whole move the way a person enters it, press by press.
                const auto moves = rules::legal_moves_of_seat(game.board, game.current_player_no);
                if (moves.empty())
                    continue;
                const rules::Path &path = moves[rng() % moves.size()];
                earlier.push_back(game);
                for (const Cell &c : path)
                    draw(press(game, c.x, c.y).ops);
                Outcome o = press(game, path.back().x, path.back().y);
                if (o.result == Result::kMoved)
                    o.ops.push_back(last_move_op(o.moved));
                draw(o.ops);
            } else {
                draw(press(game, cell.x, cell.y).ops);
            }
            for (const Cell &c : holes) {
                const std::vector<int> &got = laid.cells[rules::cell_index(c.x, c.y)];
                ASSERT_EQ(seen(got), seen(plain.cells[rules::cell_index(c.x, c.y)]))
                    << "cell " << rules::cell_text(c) << " at step " << step;
                const bool cursor = overlay.cursor_shown() && overlay.cursor() == c;
                std::vector<int> top;  // what must end the stack, in order
                if (overlay.ring_on(c))
                    top.push_back(kRing);
                if (cursor)
                    top.push_back(kCursor);
                ASSERT_GE(got.size(), top.size()) << rules::cell_text(c) << " at step " << step;
                ASSERT_TRUE(std::equal(top.begin(), top.end(), got.end() - top.size()))
                    << "cell " << rules::cell_text(c) << " at step " << step;
                const bool any = std::find_if(got.begin(), got.end(), [&](int l) {
                                     return l == kRing || l == kCursor;
                                 }) != got.end();
                ASSERT_EQ(any, !top.empty())
                    << "a ring or cursor left behind on " << rules::cell_text(c) << " at step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace play
