// The words of the status line (see status_text.h).
#include "play/status_text.h"

#include <cctype>
#include <cstdlib>

#include "engine/level_names.h"
#include "rules/path.h"

namespace play {

namespace {

// Guards the arrays indexed by seat, whose element 0 stands for no seat.
bool is_seat(int seat) { return seat >= 1 && seat <= rules::kSeats; }

std::string capitalised(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string count_of(int n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A leg between neighbouring holes: the only leg of a step.
bool is_step(const rules::Path &path)
{
    if (path.size() != 2)
        return false;
    // Holes next to each other in a row are two columns apart, and those in the next row one
    // column to the side. So 9,3 to 8,4 (1 and 1) and 9,3 to 11,3 (2 and 0) are steps, while 9,3
    // to 7,5 (2 and 2) is a jump.
    const int dx = std::abs(path[1].x - path[0].x), dy = std::abs(path[1].y - path[0].y);
    return (dx == 2 && dy == 0) || (dx == 1 && dy == 1);
}

// "Red finishes", "You finish": the verb follows the name.
std::string subject_verb(int seat, const Sitter &sitter, const char *verb)
{
    // The ending is always "es", so verb must be one that takes it, as "finish" does.
    const bool you = sitter.kind == Sitter::kYou;
    return seat_name(seat, sitter) + " " + verb + (you ? "" : "es");
}

}  // namespace

// Gives "" for a number that is no seat, so callers can join the result to other text without a
// test.
const char *seat_colour(int seat)
{
    static const char *const kColours[rules::kSeats + 1] = {"",      "red",    "blue", "magenta",
                                                             "green", "yellow", "cyan"};
    return is_seat(seat) ? kColours[seat] : "";
}

std::string seat_name(int seat, const Sitter &sitter)
{
    switch (sitter.kind) {
    case Sitter::kComputer:
        return capitalised(seat_colour(seat)) + " (computer, " + engine::level_name(sitter.level) +
               ")";
    case Sitter::kUser:
        // A user without a name is called by the colour, like a person at this screen.
        return sitter.name.empty() ? capitalised(seat_colour(seat)) : sitter.name;
    case Sitter::kYou:
        return "You";
    case Sitter::kPerson:
        break;
    }
    return capitalised(seat_colour(seat));
}

// Plays the moves on a copy of the start's board to find who finished, in what order and after how
// many moves. start itself is not changed.
Report report_moves(const Game &start, const std::vector<Move> &moves)
{
    Report report;
    int board[rules::kCells];
    std::copy(start.board, start.board + rules::kCells, board);
    bool done[rules::kSeats + 1] = {};
    // Seats already finished at the start take the first places, in order of seat number, since
    // the flags do not tell their real order.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (start.win[seat]) {
            done[seat] = true;
            report.finished.push_back(seat);
        }
    for (const Move &move : moves) {
        // An entry without a seat or a path is passed over: it is not counted and does not become
        // the last move.
        if (!is_seat(move.seat) || move.path.empty())
            continue;
        rules::apply_path(board, move.seat, move.path);
        ++report.moves[move.seat];
        report.last = move;
        // Set anew for each move, so at the end it speaks of the last one only. done keeps a seat
        // from being listed as finished twice.
        report.last_finished = !done[move.seat] && rules::check_win(board, move.seat);
        if (report.last_finished) {
            done[move.seat] = true;
            report.finished.push_back(move.seat);
        }
    }
    return report;
}

std::string turn_text(int seat, const Sitter &sitter, bool thinking)
{
    if (sitter.kind == Sitter::kYou)
        return std::string("Your move (") + seat_colour(seat) + ")";
    return seat_name(seat, sitter) + (thinking ? " is thinking" : " to move");
}

std::string move_text(const Move &move, const Sitter &sitter)
{
    const rules::Path &path = move.path;
    std::string out = seat_name(move.seat, sitter) + ":";
    if (path.empty())
        return out;
    out += " " + rules::cell_text(path.front()) + " to " + rules::cell_text(path.back());
    if (is_step(path))
        return out + ", a step";
    // A path lists the holes touched, the first included, so three cells make "2 jumps".
    return out + " over " + count_of(static_cast<int>(path.size()) - 1, "jump", "jumps");
}

const char *place_word(int place)
{
    static const char *const kPlaces[rules::kSeats + 1] = {"",      "first", "second", "third",
                                                            "fourth", "fifth", "sixth"};
    return place >= 1 && place <= rules::kSeats ? kPlaces[place] : "";
}

// Gives, for example, "You finish first in 30 moves" or "Red finishes second in 1 move".
std::string finish_text(int seat, const Sitter &sitter, int place, int moves)
{
    return subject_verb(seat, sitter, "finish") + " " + place_word(place) + " in " +
           count_of(moves, "move", "moves");
}

// The index in finished is the place, from 0, hence the + 1. Seats that left follow without a
// place: "Red first in 30 moves, Blue left".
std::string order_text(const Report &report, const Sitters &sitters)
{
    std::string out;
    for (size_t i = 0; i < report.finished.size(); ++i) {
        const int seat = report.finished[i];
        out += (i ? ", " : "") + seat_name(seat, sitters[seat]) + " " +
               place_word(static_cast<int>(i) + 1) + " in " +
               count_of(report.moves[seat], "move", "moves");
    }
    for (const int seat : report.left)
        out += (out.empty() ? "" : ", ") + seat_name(seat, sitters[seat]) + " left";
    return out;
}

std::string status_line(const Game &game, const Report &report, const Sitters &sitters,
                        Activity activity)
{
    // Comes first because without a game there is no seat to look up; below this, 0 means the game
    // is over and a larger number is the seat to move.
    if (game.total_no_of_player == 0 || game.current_player_no < 0)
        return "Choose New Game in the Game menu to start a game.";
    if (game.current_player_no == 0)
        return report.finished.empty() && report.left.empty()
                   ? "Game over."
                   : "Game over: " + order_text(report, sitters) + ".";
    std::string out;
    const int mover = report.last.seat;
    // Tested before sitters is indexed; if the report's last move names no seat, the line tells
    // only whose turn it is.
    if (is_seat(mover)) {
        out += move_text(report.last, sitters[mover]) + ". ";
        // The last mover is then the latest entry in finished, so the list's size is that seat's
        // place.
        if (report.last_finished)
            out += finish_text(mover, sitters[mover], static_cast<int>(report.finished.size()),
                               report.moves[mover]) +
                   ". ";
    }
    const int seat = game.current_player_no;
    out += turn_text(seat, sitters[seat], activity == Activity::kThinking);
    if (activity == Activity::kHint)
        out += "; looking for a hint";
    return out + ".";
}

std::string summary_text(const Report &report, const Sitters &sitters)
{
    std::string out = report.left.empty() ? "Every seat has finished.\n"
                                          : "Every seat has finished or left.\n";
    for (size_t i = 0; i < report.finished.size(); ++i) {
        const int seat = report.finished[i];
        // Each entry begins with a newline and the heading ends with one, which leaves a blank
        // line between them.
        out += "\n" + std::to_string(i + 1) + ". " + seat_name(seat, sitters[seat]) + ": " +
               count_of(report.moves[seat], "move", "moves");
    }
    for (const int seat : report.left)
        out += "\n" + seat_name(seat, sitters[seat]) + ": left";
    return out;
}

}  // namespace play
