// Whole-path checks built on check_move, and carrying a move out.
#include "terminal/path_check.h"

namespace {

// Judges path[i], for i of 1 or more, as a landing. It reads the caller's board, where the start
// still holds the piece, so a return to the start is tested before the "taken" test to get its own
// message.
bool landing_ok(const int board[rules::kCells], const Path &path, std::size_t i, std::string &error)
{
    const Cell &cell = path[i];
    if (!rules::is_hole(cell.x, cell.y)) {
        error = cell_text(cell) + " is not a hole of the star";
        return false;
    }
    if (cell == path[0]) {
        error = "the path returns to its starting cell " + cell_text(cell);
        return false;
    }
    // Index 0 was compared just above, so the search covers only the earlier landings. The path
    // limit keeps this nested scan short.
    for (std::size_t k = 1; k < i; ++k) {
        if (path[k] == cell) {
            error = "the path lands on " + cell_text(cell) + " twice";
            return false;
        }
    }
    if (board[rules::cell_index(cell.x, cell.y)] != rules::kEmpty) {
        error = cell_text(cell) + " is taken";
        return false;
    }
    return true;
}

}  // namespace

bool check_path(const int board[rules::kCells], int seat, const Path &path, std::string &error)
{
    if (path.size() < 2) {
        error = "a move needs the piece and at least one hole to land on";
        return false;
    }
    if (path.size() > static_cast<std::size_t>(kMaxPathCells)) {
        error = "a move has at most " + std::to_string(kMaxPathCells) + " cells";
        return false;
    }
    // Every cell is tested before the first cell_index call below, since an index made from a cell
    // off the grid could reach outside the board array.
    for (const Cell &cell : path) {
        if (!rules::in_grid(cell.x, cell.y)) {
            error = "cell " + cell_text(cell) + " is off the board";
            return false;
        }
    }
    const Cell &start = path[0];
    if (board[rules::cell_index(start.x, start.y)] != seat) {
        error = "no piece of seat " + std::to_string(seat) + " stands on " + cell_text(start);
        return false;
    }

    // Judge on a copy with the starting cell empty, as the desktop game does while entering.
    int judged[rules::kCells];
    for (int i = 0; i < rules::kCells; ++i)
        judged[i] = board[i];
    judged[rules::cell_index(start.x, start.y)] = rules::kEmpty;

    int first_leg = rules::kIllegal;
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!landing_ok(board, path, i, error))
            return false;
        const Cell &from = path[i - 1];
        const Cell &to = path[i];
        const int leg = rules::check_move(judged, from.x, from.y, to.x, to.y);
        const std::string where = cell_text(from) + " to " + cell_text(to);
        if (leg == rules::kIllegal) {
            error = "no step or jump leads from " + where;
            return false;
        }
        // The first leg fixes the kind of move. A lone step or a lone jump ends the loop here; a
        // step followed by any legal leg fails at i == 2, and jump, jump, step fails at i == 3.
        if (i == 1) {
            first_leg = leg;
        } else if (first_leg == rules::kStep) {
            error = "the move begins with a step: no leg may follow a step";
            return false;
        } else if (leg == rules::kStep) {
            error = "from " + where + " is a step: a step can only be a move of its own";
            return false;
        }
    }
    return true;
}

// Does not judge the move: call it only after check_path has accepted the path. The cells in
// between are left as they are, since the piece only passes through them.
void apply_path(int board[rules::kCells], int seat, const Path &path)
{
    if (path.size() < 2)
        return;
    const Cell &start = path.front();
    const Cell &end = path.back();
    if (!rules::in_grid(start.x, start.y) || !rules::in_grid(end.x, end.y))
        return;
    // The start is emptied before the end is filled, so the piece would survive even if both were
    // the same cell.
    board[rules::cell_index(start.x, start.y)] = rules::kEmpty;
    board[rules::cell_index(end.x, end.y)] = seat;
}
