// Rendering the board as text.
#include "terminal/board_text.h"

namespace {

constexpr int kLabelWidth = 3;  // "16 " in front of every row

// A seat is shown as one digit, which holds as long as kSeats is at most 9.
char cell_char(int code)
{
    if (code == rules::kEmpty)
        return '.';
    if (code >= 1 && code <= rules::kSeats)
        return static_cast<char>('0' + code);
    return ' ';
}

void trim_right(std::string &line)
{
    // The empty test must come first, as back() may not be called on an empty string; a row of
    // blanks ends as "".
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

std::string row_text(const int board[rules::kCells], int y)
{
    std::string line;
    for (int x = 0; x < rules::kColumns; ++x)
        line += cell_char(board[rules::cell_index(x, y)]);
    trim_right(line);
    return line;
}

}  // namespace

std::string board_text(const int board[rules::kCells])
{
    std::string tens(kLabelWidth, ' ');
    std::string units(kLabelWidth, ' ');
    for (int x = 0; x < rules::kColumns; ++x) {
        // Column 12 gets '1' in this line and '2' in the one below; columns under 10 have a blank
        // here.
        tens += x < 10 ? ' ' : static_cast<char>('0' + x / 10);
        units += static_cast<char>('0' + x % 10);
    }
    std::string out = tens + "\n" + units + "\n";
    for (int y = 0; y < rules::kRows; ++y) {
        std::string line = (y < 10 ? " " : "") + std::to_string(y) + " " + row_text(board, y);
        // row_text() has cut its own blanks, but a row with nothing in it would still end in the
        // blank after its number.
        trim_right(line);
        out += line + "\n";
    }
    return out;
}

std::string board_rows(const int board[rules::kCells])
{
    std::string out;
    for (int y = 0; y < rules::kRows; ++y)
        out += row_text(board, y) + "\n";
    return out;
}
