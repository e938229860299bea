// Whole moves: the path checks built on check_move, and carrying a move out.
#include "rules/path.h"

namespace rules {

namespace {

// Judges landing i against the real board, where the moving piece still stands on its start. The
// start is therefore tested before occupancy; otherwise a return to it would be reported as taken.
// The hole test comes first, so no later test sees a cell outside the star.
bool landing_ok(const int board[kCells], const Path &path, std::size_t i, std::string &error)
{
    const Cell &cell = path[i];
    if (!is_hole(cell.x, cell.y)) {
        error = cell_text(cell) + " is not a hole of the star";
        return false;
    }
    if (cell == path[0]) {
        error = "the path returns to its starting cell " + cell_text(cell);
        return false;
    }
    // Counting begins at 1 because the start was compared above.
    for (std::size_t k = 1; k < i; ++k) {
        if (path[k] == cell) {
            error = "the path lands on " + cell_text(cell) + " twice";
            return false;
        }
    }
    if (board[cell_index(cell.x, cell.y)] != kEmpty) {
        error = cell_text(cell) + " is taken";
        return false;
    }
    return true;
}

}  // namespace

std::string cell_text(const Cell &cell)
{
    return std::to_string(cell.x) + "," + std::to_string(cell.y);
}

// Stops at the first fault found and leaves error untouched on success.
bool check_path(const int board[kCells], int seat, const Path &path, std::string &error)
{
    if (path.size() < 2) {
        error = "a move needs the piece and at least one hole to land on";
        return false;
    }
    if (path.size() > static_cast<std::size_t>(kMaxPathCells)) {
        error = "a move has at most " + std::to_string(kMaxPathCells) + " cells";
        return false;
    }
    // The whole path is checked before any board access, since cell_index does not check ranges:
    // (0, 17) would give index 17, which is cell (1, 0).
    for (const Cell &cell : path) {
        if (!in_grid(cell.x, cell.y)) {
            error = "cell " + cell_text(cell) + " is off the board";
            return false;
        }
    }
    const Cell &start = path[0];
    if (board[cell_index(start.x, start.y)] != seat) {
        error = "no piece of seat " + std::to_string(seat) + " stands on " + cell_text(start);
        return false;
    }

    // Judge on a copy with the starting cell empty, as the desktop game does while entering.
    int judged[kCells];
    for (int i = 0; i < kCells; ++i)
        judged[i] = board[i];
    // This copy serves every leg unchanged. Intermediate landings are never marked on it, as the
    // piece only passes through them.
    judged[cell_index(start.x, start.y)] = kEmpty;

    int first_leg = kIllegal;
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!landing_ok(board, path, i, error))
            return false;
        const Cell &from = path[i - 1];
        const Cell &to = path[i];
        const int leg = check_move(judged, from.x, from.y, to.x, to.y);
        const std::string where = cell_text(from) + " to " + cell_text(to);
        if (leg == kIllegal) {
            error = "no step or jump leads from " + where;
            return false;
        }
        // The first leg may be either kind. After that the order of tests picks the message: step
        // then jump fails on the first leg's kind, jump then step on the current leg's.
        if (i == 1) {
            first_leg = leg;
        } else if (first_leg == kStep) {
            error = "the move begins with a step: no leg may follow a step";
            return false;
        } else if (leg == kStep) {
            error = "from " + where + " is a step: a step can only be a move of its own";
            return false;
        }
    }
    return true;
}

// Does not judge the move, so check_path must have accepted it first. Only the two ends change:
// jumped pieces stay on the board and intermediate landings are not written.
void apply_path(int board[kCells], int seat, const Path &path)
{
    if (path.size() < 2)
        return;
    const Cell &start = path.front();
    const Cell &end = path.back();
    if (!in_grid(start.x, start.y) || !in_grid(end.x, end.y))
        return;
    board[cell_index(start.x, start.y)] = kEmpty;
    board[cell_index(end.x, end.y)] = seat;
}

}  // namespace rules
