// Move text: encoding and strict parsing of "x,y x,y ..." paths.
#include "protocol/move_text.h"

#include "protocol/numbers.h"
#include "rules/rules.h"

namespace protocol {

namespace {

// Keeps a token short and printable inside an error message.
std::string shown(const std::string &token)
{
    std::string out;
    // At most 12 characters are kept, with "..." marking a cut, and a byte outside 0x20 to 0x7e
    // becomes '?'.
    for (char c : token.substr(0, 12))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (token.size() > 12)
        out += "...";
    return out;
}

}  // namespace

std::string encode_move(const rules::Path &path)
{
    std::string text;
    for (const rules::Cell &cell : path) {
        if (!text.empty())
            text += ' ';
        text += rules::cell_text(cell);
    }
    return text;
}

bool parse_cell(const std::string &token, rules::Cell &cell, std::string &error)
{
    // A second comma falls into the row part and fails there as a non-digit: "1,,2" leaves ",2".
    const std::string::size_type comma = token.find(',');
    int x = 0;
    int y = 0;
    // Up to two digits each: the grid has at most 25 columns.
    if (comma == std::string::npos || !parse_decimal(token.substr(0, comma), 2, x) ||
        !parse_decimal(token.substr(comma + 1), 2, y)) {
        error = "'" + shown(token) + "' is not a cell: write column,row such as 11,3";
        return false;
    }
    if (!rules::in_grid(x, y)) {
        // The token can go in unfiltered: having parsed, it is at most two digits, a comma and two
        // digits.
        error = "cell " + token + " is off the board: columns are 0 to 24, rows 0 to 16";
        return false;
    }
    cell = rules::Cell{x, y};
    return true;
}

bool parse_move(const std::string &text, rules::Path &path, std::string &error)
{
    // Cleared before any check and filled from cells only after the last one, so each failing
    // return leaves path empty.
    path.clear();
    std::string body = text;
    if (!body.empty() && body.back() == '\r')
        body.pop_back();
    rules::Path cells;
    std::string::size_type i = 0;
    while (i < body.size()) {
        if (body[i] == ' ') {
            ++i;
            continue;
        }
        std::string::size_type end = body.find(' ', i);
        if (end == std::string::npos)
            end = body.size();
        // Tested before the token is parsed, so one cell too many gets this message even when it
        // is malformed.
        if (static_cast<int>(cells.size()) == rules::kMaxPathCells) {
            error = "a move has at most " + std::to_string(rules::kMaxPathCells) + " cells";
            return false;
        }
        rules::Cell cell;
        if (!parse_cell(body.substr(i, end - i), cell, error))
            return false;
        cells.push_back(cell);
        // Stops on the blank, which the branch above skips, or at the end of body.
        i = end;
    }
    // Empty or all-blank text also ends here, with no cells.
    if (cells.size() < 2) {
        error = "a move needs the piece and at least one hole to land on";
        return false;
    }
    path = cells;
    return true;
}

}  // namespace protocol
