// Saved games: writing the format of saved_game.h and reading it back, strictly.
//
// The reader walks the lines in the one order the format has; every part checks what it
// reads and says where it went wrong. Numbers are bounded before they are used, cells go
// through the protocol's move text and the rules' path check, and the board is read only
// within its 25 columns and 17 rows. Start reading at read_saved_game().
#include "play/saved_game.h"

#include <algorithm>
#include <utility>

#include "engine/level_names.h"
#include "protocol/move_text.h"
#include "protocol/numbers.h"
#include "rules/board_text.h"

namespace play {

namespace {

// The blank at the end is part of the match, and the version follows it directly. sizeof kHeader -
// 1 leaves out the terminating zero, so it serves both as the length to compare and as the offset
// of the version.
const char kHeader[] = "starhop saved game ";

bool is_seat(int value) { return value >= 1 && value <= rules::kSeats; }

// False for 0 and for numbers beyond the seats, since it only searches the list the rules give. A
// seat that passes can therefore index win and counts without a further range check.
bool seat_plays(int players, int seat)
{
    int seats[rules::kSeats];
    const int n = rules::seats_in_play(players, seats);
    return std::find(seats, seats + n, seat) != seats + n;
}

// A level as the file must write it: exactly its name, any level the engine has.
bool known_level(const std::string &word)
{
    for (int i = 0; i < engine::level_count(); ++i)
        if (word == engine::level_name(static_cast<engine::Level>(i)))
            return true;
    return false;
}

// Decides whether the moves can go into the file. Reading replays them from new_game() with the
// same player count, so a history begun at another board, turn or set of finish flags would not
// replay; such a game is written as a bare position.
bool starts_as_new_game(const Game &start)
{
    Game fresh;
    play::new_game(fresh, start.total_no_of_player);
    return std::equal(start.board, start.board + rules::kCells, fresh.board) &&
           start.current_player_no == 1 &&
           std::all_of(start.win, start.win + rules::kSeats + 1, [](int f) { return f == 0; });
}

// ---- reading: the lines and the words on them ----

// A short, printable copy of what the file holds, for a message.
std::string shown(const std::string &text)
{
    std::string out;
    // Bytes of 0x80 and above become '?' whether char is signed or not: as negative values they
    // fail the first test, as large ones the second.
    for (char c : text.substr(0, 30))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text.size() > 30 ? out + "..." : out;
}

// Splits at blanks only. Runs of blanks make no empty words, and a line of blanks gives an empty
// list, which callers must test before they look at the first word. A tab stays inside its word.
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        // For the last word find() gives npos, the largest size_t, so min() picks the end of the
        // line.
        const size_t end = std::min(line.find(' ', i), line.size());
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

// A decimal number of at most six digits, nothing else.
bool small_number(const std::string &word, int &value)
{
    return protocol::parse_decimal(word, 6, value);
}

// Reads the text in one pass. Each part takes its lines through next() or expect() and, on
// refusal, leaves the reason in error_ and returns false. What the file claims about the position
// gathers in stated_ until moves() holds it against the replayed game or, with no moves, against
// the rules.
class Reader {
public:
    explicit Reader(const std::string &text) : text_(text) {}

    bool read(SavedGame &saved);
    const std::string &error() const { return error_; }

private:
    bool next(std::string &line);
    bool fail(const std::string &what);
    bool expect(const char *keyword, std::vector<std::string> &rest);

    bool header();
    bool players();
    bool computers(std::vector<ComputerSeat> &out, std::vector<std::string> &turn_line);
    bool turn(const std::vector<std::string> &rest);
    bool finished();
    bool board();
    bool row(int y, const std::string &line, int counts[rules::kSeats + 1]);
    bool moves(History &history);
    bool check_position(const Game &game);
    bool end();

    // A reference, not a copy: the text must outlive the reader.
    const std::string &text_;
    size_t at_ = 0;  // where the next line begins
    int line_no_ = 0;
    std::string error_;

    // Set by players(); the later parts ask seat_plays() with it, so they must run after that one.
    int players_ = 0;
    Game stated_;  // the position the file states
};

// Hands out a line without its newline and without one carriage return before it, so files with
// either line ending read the same.
bool Reader::next(std::string &line)
{
    if (at_ >= text_.size())
        return false;
    const size_t end = std::min(text_.find('\n', at_), text_.size());
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // One past the newline. If the last line has none, this is one past the text's size, which is
    // how fail() knows a cut line: "end" (3 bytes) leaves at_ at 4, beyond the size, while "end\n"
    // leaves it at 4, equal to the size.
    at_ = end + 1;
    ++line_no_;
    return true;
}

// A last line without its newline that does not fit is a file cut short in that line.
bool Reader::fail(const std::string &what)
{
    if (at_ > text_.size())
        error_ = "it ends too early: the file has been cut short";
    else
        error_ = "it is damaged: line " + std::to_string(line_no_) + ": " + what;
    return false;
}

// The next line, which must begin with keyword; rest gets the words after it.
bool Reader::expect(const char *keyword, std::vector<std::string> &rest)
{
    std::string line;
    if (!next(line)) {
        // Set here and not through fail(): after a complete last line at_ equals the size, and
        // fail() would report damage in a line that was fine.
        error_ = "it ends too early: the file has been cut short";
        return false;
    }
    rest = words(line);
    if (rest.empty() || rest[0] != keyword)
        return fail("'" + std::string(keyword) + "' was expected, not '" + shown(line) + "'");
    rest.erase(rest.begin());
    return true;
}

bool Reader::header()
{
    std::string line;
    // compare() stops at the end of a short line, so an empty or short first line is simply
    // unequal. Past this test the line is at least as long as the header, which the substr() below
    // relies on.
    if (!next(line) || line.compare(0, sizeof kHeader - 1, kHeader) != 0) {
        error_ = "it is not a starhop saved game";
        return false;
    }
    int version = 0;
    if (!small_number(line.substr(sizeof kHeader - 1), version))
        return fail("the format's version is not a number");
    // A newer format gets its own message, because the file is not damaged. What is left for the
    // test after it is a number below the current format.
    if (version > kSavedGameFormat) {
        error_ = "it was saved by a newer starhop (saved game format " + std::to_string(version) +
                 "); this one reads format " + std::to_string(kSavedGameFormat);
        return false;
    }
    if (version != kSavedGameFormat)
        return fail("there is no saved game format " + std::to_string(version));
    return true;
}

bool Reader::players()
{
    std::vector<std::string> rest;
    if (!expect("players", rest))
        return false;
    if (rest.size() != 1 || !small_number(rest[0], players_) ||
        !rules::valid_player_count(players_))
        return fail("a game has 2, 3, 4 or 6 players");
    // A file of no moves starts its history from stated_, so the count has to be there too.
    stated_.total_no_of_player = players_;
    return true;
}

// Computer lines, up to the line after them, which must be the turn.
bool Reader::computers(std::vector<ComputerSeat> &out, std::vector<std::string> &turn_line)
{
    for (;;) {
        std::vector<std::string> rest;
        std::string line;
        if (!next(line)) {
            error_ = "it ends too early: the file has been cut short";
            return false;
        }
        rest = words(line);
        // The list has no length of its own: the first line that is not a computer's ends it. That
        // line has been consumed by then, so its words go to turn() through turn_line.
        if (rest.empty() || rest[0] != "computer") {
            if (rest.empty() || rest[0] != "turn")
                return fail("'computer' or 'turn' was expected, not '" + shown(line) + "'");
            turn_line.assign(rest.begin() + 1, rest.end());
            return true;
        }
        ComputerSeat seat;
        // The size is tested first, so that rest[1] and rest[2] exist.
        if (rest.size() != 3 || !small_number(rest[1], seat.seat) ||
            !seat_plays(players_, seat.seat))
            return fail("a computer line names a seat in play and a level");
        for (const ComputerSeat &c : out)
            if (c.seat == seat.seat)
                return fail("seat " + rest[1] + " is named twice");
        if (!known_level(rest[2])) {
            // An unknown level is not damage either, so the message is set directly, without a
            // line number.
            error_ = "seat " + rest[1] + " is played by the computer at the level '" +
                     shown(rest[2]) + "', which this starhop does not know: the game needs a "
                     "newer starhop";
            return false;
        }
        seat.level = rest[2];
        out.push_back(seat);
    }
}

// Takes the words computers() has already read. Whether 0, or the seat named, fits the position is
// settled later, in moves() or check_position().
bool Reader::turn(const std::vector<std::string> &rest)
{
    int seat = 0;
    if (rest.size() != 1 || !small_number(rest[0], seat) || (seat != 0 && !seat_plays(players_, seat)))
        return fail("the turn is a seat in play, or 0 once every seat has finished");
    stated_.current_player_no = stated_.local_player_no = seat;
    return true;
}

bool Reader::finished()
{
    std::vector<std::string> rest;
    if (!expect("finished", rest))
        return false;
    for (const std::string &word : rest) {
        int seat = 0;
        if (!small_number(word, seat) || !seat_plays(players_, seat))
            return fail("'" + shown(word) + "' is no seat in play");
        // The seat has passed seat_plays() by now, so it is a valid index. The flags keep who has
        // finished, not the order in which the line names them.
        if (stated_.win[seat])
            return fail("seat " + word + " is named twice");
        stated_.win[seat] = 1;
    }
    return true;
}

bool Reader::row(int y, const std::string &line, int counts[rules::kSeats + 1])
{
    if (line.size() > static_cast<size_t>(rules::kColumns))
        return fail("a row of the board has 25 columns");
    for (int x = 0; x < rules::kColumns; ++x) {
        // A short row counts as filled up with blanks, so an editor that trims line ends does no
        // harm off the star. A hole left out this way is refused below, since a hole needs '.' or
        // a digit.
        const char c = x < static_cast<int>(line.size()) ? line[static_cast<size_t>(x)] : ' ';
        int &cell = stated_.board[rules::cell_index(x, y)];
        if (!rules::is_hole(x, y)) {
            if (c != ' ')
                return fail("column " + std::to_string(x) + " is off the star: only a blank may "
                            "stand there");
            // The cells off the star are set as well, because moves() compares the boards over the
            // whole array.
            cell = rules::kOffBoard;
        } else if (c == '.') {
            cell = rules::kEmpty;
        } else if (c >= '1' && c <= '6' && seat_plays(players_, c - '0')) {
            cell = c - '0';
            ++counts[cell];
        } else {
            return fail("column " + std::to_string(x) + " is a hole: it holds '.' or the digit "
                        "of a seat in play");
        }
    }
    return true;
}

bool Reader::board()
{
    std::vector<std::string> rest;
    if (!expect("board", rest))
        return false;
    if (!rest.empty())
        return fail("the board's rows begin on the next line");
    int counts[rules::kSeats + 1] = {};
    for (int y = 0; y < rules::kRows; ++y) {
        std::string line;
        // Rows have no keyword, so they come straight from next(), and leading blanks keep their
        // meaning as columns.
        if (!next(line)) {
            error_ = "it ends too early: the file has been cut short";
            return false;
        }
        if (!row(y, line, counts))
            return false;
    }
    // Only seats in play need counting: row() has already refused the digits of the others.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (seat_plays(players_, seat) && counts[seat] != 10)
            return fail("the board holds " + std::to_string(counts[seat]) + " pieces of seat " +
                        std::to_string(seat) + "; every seat has 10");
    return true;
}

// A position stated without moves must be one a game can reach: the finish flags are those of
// the board, and the turn is an unfinished seat's, or 0 when none is left.
bool Reader::check_position(const Game &game)
{
    bool all_finished = true;
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        if (!seat_plays(players_, seat))
            continue;
        // Both sides are turned into truth values first, so only finished or not is compared, not
        // the numbers.
        if ((rules::check_win(game.board, seat) != 0) != (game.win[seat] != 0))
            return fail("seat " + std::to_string(seat) + "'s finish does not agree with the board");
        all_finished = all_finished && game.win[seat];
    }
    const int turn = game.current_player_no;
    // With seats 1 and 4 in play and 1 finished, the turn must be 4; with both finished it must be
    // 0. The test for 0 comes before win[turn], so element 0 is not taken for a seat.
    if (all_finished ? turn != 0 : (turn == 0 || game.win[turn]))
        return fail("the turn is an unfinished seat's, or 0 once every seat has finished");
    return true;
}

// Rebuilds the history by playing the moves from the starting layout. stated_ has no part in the
// replay; it is only compared with the result.
bool Reader::moves(History &history)
{
    std::vector<std::string> rest;
    if (!expect("moves", rest))
        return false;
    int count = 0;
    if (rest.size() != 1 || !small_number(rest[0], count) ||
        count > static_cast<int>(kMaxSavedMoves))
        return fail("a game has 0 to " + std::to_string(kMaxSavedMoves) + " moves");
    // Without moves there is nothing to replay, so the stated position itself becomes the start of
    // the history, once it has been checked.
    if (count == 0) {
        if (!check_position(stated_))
            return false;
        history.start(stated_);
        return true;
    }
    Game game;
    play::new_game(game, players_);
    history.start(game);
    for (int i = 0; i < count; ++i) {
        if (!expect("move", rest))
            return false;
        int seat = 0;
        if (rest.empty() || !small_number(rest[0], seat) || !is_seat(seat))
            return fail("a move begins with its seat");
        // make_move() passes the turn on, so game knows whose move is due. A current player of 0
        // means the game is over and no further move fits.
        if (seat != game.current_player_no)
            return fail("seat " + rest[0] + " moves, but it is " +
                        (game.current_player_no ? "seat " + std::to_string(game.current_player_no) +
                                                      "'s turn"
                                                : std::string("after the end of the game")));
        std::string text, error;
        // Joins the words after the seat with single blanks, however they were spaced: "move 1 9,3
        // 8,4" gives "9,3 8,4".
        for (size_t w = 1; w < rest.size(); ++w)
            text += (w > 1 ? " " : "") + rest[w];
        rules::Path path;
        // The path is checked on the board as it stands before this move, so each move must be
        // played before the next is checked.
        if (!protocol::parse_move(text, path, error) ||
            !rules::check_path(game.board, seat, path, error))
            return fail(error);
        // make_move() changes game in place, and the history records the position on both sides of
        // the move.
        const Game before = game;
        play::make_move(game, path);
        history.record(before, Move{seat, path}, game);
    }
    if (!std::equal(game.board, game.board + rules::kCells, stated_.board))
        return fail("the moves lead to another board than the one the file shows");
    if (!std::equal(game.win, game.win + rules::kSeats + 1, stated_.win))
        return fail("the moves lead to other finished seats than the file names");
    if (game.current_player_no != stated_.current_player_no)
        return fail("the moves lead to another seat's turn than the file names");
    return true;
}

bool Reader::end()
{
    std::vector<std::string> rest;
    if (!expect("end", rest))
        return false;
    if (!rest.empty())
        return fail("nothing follows 'end' on its line");
    std::string line;
    // Blank lines after the end are let through; a line with any word on it is not.
    while (next(line))
        if (!words(line).empty())
            return fail("nothing follows the end of the game");
    return true;
}

bool Reader::read(SavedGame &saved)
{
    // The size is tested before anything scans the text; exactly 1048576 bytes still passes.
    if (text_.size() > kMaxSavedGameBytes) {
        error_ = "it is far too large to be a saved game";
        return false;
    }
    if (text_.find('\0') != std::string::npos) {
        error_ = text_.compare(0, sizeof kHeader - 1, kHeader) == 0
                     ? "it is damaged: it holds a zero byte"
                     : "it is not a starhop saved game";
        return false;
    }
    std::vector<std::string> turn_line;
    // The order is that of the file, and && stops at the first part that refuses. By then saved
    // may be half filled, so the caller passes an object it can drop.
    if (!header() || !players() || !computers(saved.computers, turn_line) || !turn(turn_line) ||
        !finished() || !board() || !moves(saved.history) || !end())
        return false;
    for (const ComputerSeat &c : saved.computers)
        saved.history.set_human(c.seat, false);
    return true;
}

}  // namespace

// ---- writing ----

std::string saved_game_text(const History &history, const std::vector<ComputerSeat> &computers)
{
    // Writes the parts in the order Reader::read() takes them; a change to one needs the same
    // change in the other.
    const Game &now = history.current();
    std::string out = kHeader + std::to_string(kSavedGameFormat) + "\n";
    out += "players " + std::to_string(now.total_no_of_player) + "\n";
    for (const ComputerSeat &c : computers)
        if (seat_plays(now.total_no_of_player, c.seat))
            out += "computer " + std::to_string(c.seat) + " " + c.level + "\n";
    out += "turn " + std::to_string(now.current_player_no) + "\n";
    out += "finished";
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (now.win[seat])
            out += " " + std::to_string(seat);
    out += "\nboard\n" + rules::board_text(now.board);
    // With another start the list is empty and "moves 0" is written, so reading takes the position
    // above as the start, and earlier moves cannot be undone after loading.
    const std::vector<Move> moves = starts_as_new_game(history.start_position())
                                        ? history.moves_made()
                                        : std::vector<Move>{};
    out += "moves " + std::to_string(moves.size()) + "\n";
    for (const Move &m : moves)
        out += "move " + std::to_string(m.seat) + " " + protocol::encode_move(m.path) + "\n";
    out += "end\n";
    return out;
}

bool read_saved_game(const std::string &text, SavedGame &saved, std::string &error)
{
    // Read into a local object and moved out only on success, which is what keeps saved untouched
    // by a refused file.
    SavedGame read;
    Reader reader(text);
    if (!reader.read(read)) {
        error = reader.error();
        return false;
    }
    saved = std::move(read);
    return true;
}

}  // namespace play
