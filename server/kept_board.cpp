// A round's board kept in its holes (see kept_board.h).
#include "server/kept_board.h"

#include <algorithm>
#include <string>

#include "protocol/move_text.h"
#include "rules/path.h"
#include "rules/rules.h"

namespace starhopd {

namespace {

// The cell index of every hole, in cell order.
struct Holes {
    int cell[KeptBoard::kHoles] = {};
    // Scan order fixes which hole each index k names. pack and unpack both go through this table,
    // so stored boards stay readable only while the order is unchanged.
    Holes()
    {
        int k = 0;
        for (int x = 0; x < rules::kColumns; ++x)
            for (int y = 0; y < rules::kRows; ++y)
                if (rules::is_hole(x, y) && k < KeptBoard::kHoles)
                    cell[k++] = rules::cell_index(x, y);
    }
};

// Built on the first call and shared by every later one.
const Holes &holes()
{
    static const Holes table;
    return table;
}

// Cells outside the star are marked first, because the board keeps nothing for them; the holes
// then overwrite their own cells.
void unpack(const KeptBoard &board, int cells[rules::kCells])
{
    std::fill(cells, cells + rules::kCells, rules::kOffBoard);
    for (int k = 0; k < KeptBoard::kHoles; ++k)
        cells[holes().cell[k]] = board.holes[k];
}

void pack(const int cells[rules::kCells], KeptBoard &board)
{
    for (int k = 0; k < KeptBoard::kHoles; ++k)
        board.holes[k] = static_cast<std::int8_t>(cells[holes().cell[k]]);
}

}  // namespace

void lay_out(KeptBoard &board, int count)
{
    int cells[rules::kCells];
    std::fill(cells, cells + rules::kCells, rules::kEmpty);
    rules::initialize(cells, count);
    pack(cells, board);
}

bool take_move(KeptBoard &board, int seat, const char *text, int length)
{
    // The move is tried on an unpacked copy, and only a legal one is packed back, so a refusal
    // leaves board untouched.
    int cells[rules::kCells];
    unpack(board, cells);
    rules::Path path;
    std::string error;
    // Order matters: parse_move fills the path that check_path then judges.
    if (rules::check_win(cells, seat) ||
        !protocol::parse_move(std::string(text, static_cast<std::size_t>(length)), path, error) ||
        !rules::check_path(cells, seat, path, error))
        return false;
    rules::apply_path(cells, seat, path);
    pack(cells, board);
    return true;
}

}  // namespace starhopd
