// A round's story as the status line tells it (see round_story.h).
#include "play/round_story.h"

#include <algorithm>

#include "rules/path.h"

namespace play {

void RoundStory::begin(const Game &start, int our_seat,
                       const std::array<std::string, rules::kSeats + 1> &names)
{
    kept_ = true;
    watched_ = our_seat == 0;
    start_ = start;
    moves_.clear();
    left_.clear();
    sitters_ = Sitters();
    // Our own seat is "You" whether or not the room knows our member's name.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (seat == our_seat || !names[seat].empty())
            sitters_[seat] = {seat == our_seat ? Sitter::kYou : Sitter::kUser,
                              engine::Level::medium, names[seat]};
}

void RoundStory::moved(int seat, const Path &path) { moves_.push_back({seat, path}); }

void RoundStory::left(int seat)
{
    if (seat >= 1 && seat <= rules::kSeats &&
        std::find(left_.begin(), left_.end(), seat) == left_.end())
        left_.push_back(seat);
}

bool RoundStory::status(const Now &now, std::string &line, bool &over,
                        std::string &summary) const
{
    if (!kept_ || !now.board)
        return false;
    Report report = report_moves(start_, moves_);
    for (const int seat : left_) {  // a seat that finished and then went keeps its place
        if (std::find(report.finished.begin(), report.finished.end(), seat) ==
            report.finished.end())
            report.left.push_back(seat);
    }
    Game shown = *now.board;
    if (now.on_board) {
        shown.current_player_no = now.turn;
        if (now.turn == 0 && report.finished.empty()) {
            line = "The round is about to start.";
            over = false;
            summary.clear();
            return true;
        }
    } else {
        // Back at this screen: the story tells the board only while nothing changed it.
        int board[rules::kCells];
        std::copy(start_.board, start_.board + rules::kCells, board);
        for (const Move &m : moves_)
            rules::apply_path(board, m.seat, m.path);
        if (!std::equal(board, board + rules::kCells, now.board->board) || now.moves_since ||
            now.board->current_player_no != 0)
            return false;
        if (!now.done) {
            // The others may play on: no order is told yet, only where we stand.
            line.clear();
            const int mover = report.last.seat;
            if (mover >= 1 && mover <= rules::kSeats) {
                line = move_text(report.last, sitters_[mover]) + ". ";
                if (report.last_finished)
                    line += finish_text(mover, sitters_[mover],
                                        static_cast<int>(report.finished.size()),
                                        report.moves[mover]) +
                            ". ";
            }
            line += watched_ ? "You no longer watch the round." : "You are out of the round.";
            over = false;
            summary.clear();
            return true;
        }
    }
    over = shown.current_player_no == 0;
    line = status_line(shown, report, sitters_, Activity::kNone);
    summary = over ? summary_text(report, sitters_) : "";
    return true;
}

}  // namespace play
