// The labelled board picture of the terminal client.
#include "terminal/board_view.h"

#include <algorithm>
#include <cstdio>

namespace terminal {

namespace {

constexpr int kRowLabelWidth = 2;  // "16"
constexpr char kTrail = '*';
// The row beside which each seat's user is named: the middle of its point of the star.
constexpr int kNameRow[rules::kSeats + 1] = {0, 1, 5, 11, 15, 11, 5};
bool named_on_left(int seat) { return seat == 5 || seat == 6; }

// SGR colours of the seats, as the desktop game's pieces: red, blue, magenta, green, yellow,
// cyan.
constexpr int kSeatColour[rules::kSeats + 1] = {0, 31, 34, 35, 32, 33, 36};

// The text more holds extra SGR attributes, each ended by ';', and goes before the colour: "1;"
// for seat 1 gives the codes 1;31. The closing reset keeps the colour from running into the text
// that follows.
std::string coloured(const std::string &text, int seat, bool colour, const char *more = "")
{
    // A seat outside 1 to kSeats, such as last_mover 0, gives plain text and never indexes the
    // colour table.
    if (!colour || seat < 1 || seat > rules::kSeats)
        return text;
    return "\x1b[" + std::string(more) + std::to_string(kSeatColour[seat]) + "m" + text + "\x1b[0m";
}

bool on_trail(const BoardView &view, int x, int y)
{
    if (view.last_path.size() < 2)
        return false;
    // The last cell of the path is left out, because the piece stands there and at_end() marks it.
    for (std::size_t i = 0; i + 1 < view.last_path.size(); ++i)
        if (view.last_path[i].x == x && view.last_path[i].y == y)
            return true;
    return false;
}

bool at_end(const BoardView &view, int x, int y)
{
    return view.last_path.size() >= 2 && view.last_path.back().x == x &&
           view.last_path.back().y == y;
}

std::string cell(const BoardView &view, int x, int y)
{
    const int value = view.board[rules::cell_index(x, y)];
    // The trail is drawn on empty holes alone; a piece standing on a cell of the path is shown as
    // itself.
    if (value == rules::kEmpty)
        return on_trail(view, x, y) ? coloured(std::string(1, kTrail), view.last_mover, view.colour)
                                    : std::string(".");
    if (value < 1 || value > rules::kSeats)
        return " ";
    const std::string digit(1, static_cast<char>('0' + value));
    // Pieces are bold, and 7 adds reverse video where the last move ended. Without colour the
    // digit stays as it is, so that end is not marked.
    return coloured(digit, value, view.colour, at_end(view, x, y) ? "1;7;" : "1;");
}

std::string row_label(int y, bool left)
{
    char text[8];
    // The star takes its width from kRowLabelWidth. Row 3 is " 3" on the left and "3 " on the
    // right, so the digits stand next to the board's margin on both sides.
    std::snprintf(text, sizeof text, left ? "%*d" : "%-*d", kRowLabelWidth, y);
    return text;
}

// The two lines of column numbers, tens and units.
std::string column_digits(bool tens)
{
    std::string out;
    for (int x = 0; x < rules::kColumns; ++x)
        out += tens ? (x < 10 ? ' ' : static_cast<char>('0' + x / 10))
                    : static_cast<char>('0' + x % 10);
    return out;
}

void trim_right(std::string &line)
{
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

}  // namespace

std::string board_picture(const BoardView &view)
{
    std::size_t margin = 0;  // room for the names on the left, with a blank after them
    // The longest left name sets the margin for all rows: "anna" and "bo" give 4 + 1 = 5. With no
    // names there it stays 0 and the picture starts at the row numbers.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        if (named_on_left(seat) && !view.names[seat].empty())
            margin = std::max(margin, view.names[seat].size() + 1);
    // The headings skip the margin, the row label and the blank after it, which puts each digit
    // over its column.
    const std::string indent(margin + kRowLabelWidth + 1, ' ');
    auto heading = [&](bool tens) {
        std::string line = indent + column_digits(tens);
        trim_right(line);
        return line + "\n";
    };

    std::string out = heading(true) + heading(false);
    for (int y = 0; y < rules::kRows; ++y) {
        std::string left(margin, ' ');
        std::string right;
        for (int seat = 1; seat <= rules::kSeats; ++seat) {
            // Two seats can share a row, one on each side: row 5 names seat 6 on the left and seat
            // 2 on the right.
            if (kNameRow[seat] != y || view.names[seat].empty())
                continue;
            const std::string name = coloured(view.names[seat], seat, view.colour);
            // The padding is worked out from the bare name, since colour sequences take no room on
            // the screen. With margin 5, "bo" gets 5 - 1 - 2 = 2 blanks before it and one after
            // it.
            if (named_on_left(seat))
                left = std::string(margin - 1 - view.names[seat].size(), ' ') + name + " ";
            else
                right = "   " + name;
        }
        std::string line = left + row_label(y, true) + " ";
        for (int x = 0; x < rules::kColumns; ++x)
            line += cell(view, x, y);
        line += " " + row_label(y, false) + right;
        trim_right(line);
        out += line + "\n";
    }
    // The order is turned round below the board, so the units are next to the rows at both ends.
    return out + heading(false) + heading(true);
}

}  // namespace terminal
