// The labelled board picture of the terminal client.
#include "terminal/board_view.h"

#include <sstream>

#include "rules/board_text.h"

namespace terminal {

namespace {

constexpr int kLabelWidth = 3;  // "16 " in front of every row

void trim_right(std::string &line)
{
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

}  // namespace

std::string board_picture(const int board[rules::kCells])
{
    std::string tens(kLabelWidth, ' ');
    std::string units(kLabelWidth, ' ');
    for (int x = 0; x < rules::kColumns; ++x) {
        tens += x < 10 ? ' ' : static_cast<char>('0' + x / 10);
        units += static_cast<char>('0' + x % 10);
    }
    std::string out = tens + "\n" + units + "\n";
    std::istringstream rows(rules::board_text(board));
    std::string row;
    for (int y = 0; y < rules::kRows && std::getline(rows, row); ++y) {
        std::string line = (y < 10 ? " " : "") + std::to_string(y) + " " + row;
        trim_right(line);
        out += line + "\n";
    }
    return out;
}

}  // namespace terminal
