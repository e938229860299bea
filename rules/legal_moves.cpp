// Legal moves: steps, then a breadth-first search over jump landings (see legal_moves.h).
//
// Lines are walked cell by cell of the grid, not hole by hole, so that the walk counts exactly
// the cells check_move counts, whatever the board holds.
#include "rules/legal_moves.h"

#include <algorithm>

namespace rules {

namespace {

// The six lines through a hole, one grid cell at a time, and the cells a step covers on each:
// two along a row (neighbouring holes of a row are two columns apart), one on a diagonal.
struct Line {
    int dx, dy, step;
};
constexpr Line kLines[] = {{1, 0, 2}, {-1, 0, 2}, {1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}};

// The moving piece's own cell counts as empty once it has left it.
struct Judged {
    const int *board;
    Cell start;

    bool piece_at(int x, int y) const
    {
        return !(x == start.x && y == start.y) && board[cell_index(x, y)] > 0;
    }
    bool landing_at(int x, int y) const
    {
        return is_hole(x, y) && !(x == start.x && y == start.y) &&
               board[cell_index(x, y)] == kEmpty;
    }
};

// The landing of the jump from (x, y) along line, if there is one.
bool jump_along(const Judged &judged, int x, int y, const Line &line, Cell &landing)
{
    int t = 1;
    while (in_grid(x + t * line.dx, y + t * line.dy) &&
           !judged.piece_at(x + t * line.dx, y + t * line.dy))
        ++t;
    if (!in_grid(x + t * line.dx, y + t * line.dy))
        return false;  /* no piece on the line */
    for (int u = t + 1; u <= 2 * t; ++u) {
        const int cx = x + u * line.dx, cy = y + u * line.dy;
        if (!in_grid(cx, cy) || judged.piece_at(cx, cy))
            return false;  /* off the grid, or a second piece before the landing */
    }
    landing = {x + 2 * t * line.dx, y + 2 * t * line.dy};
    return judged.landing_at(landing.x, landing.y);
}

bool step_along(const Judged &judged, const Cell &from, const Line &line, Cell &landing)
{
    for (int u = 1; u <= line.step; ++u) {
        const int cx = from.x + u * line.dx, cy = from.y + u * line.dy;
        if (!in_grid(cx, cy) || judged.piece_at(cx, cy))
            return false;
    }
    landing = {from.x + line.step * line.dx, from.y + line.step * line.dy};
    return judged.landing_at(landing.x, landing.y);
}

Path path_to(int index, const int parent[kCells])
{
    Path path;
    for (int i = index; i >= 0; i = parent[i])
        path.push_back({i / kRows, i % kRows});
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

std::vector<Path> legal_moves_of_piece(const int board[kCells], const Cell &piece)
{
    std::vector<Path> moves;
    if (!in_grid(piece.x, piece.y) || board[cell_index(piece.x, piece.y)] <= 0)
        return moves;
    const Judged judged{board, piece};

    bool by_step[kCells] = {};
    for (const Line &line : kLines) {
        Cell landing;
        if (step_along(judged, piece, line, landing)) {
            by_step[cell_index(landing.x, landing.y)] = true;
            moves.push_back({piece, landing});
        }
    }

    // Jump landings form a fixed graph (the board does not change during a chain), so a
    // breadth-first search finds every reachable hole with a shortest chain, which never
    // repeats a landing. A step's hole is kept apart from the landings: on a board with a
    // piece off the holes a chain could reach it, and must still go on from there.
    int parent[kCells];
    int depth[kCells];
    bool seen[kCells] = {};
    int queue[kCells];
    int head = 0, tail = 0;
    const int start = cell_index(piece.x, piece.y);
    seen[start] = true;
    parent[start] = -1;
    depth[start] = 0;
    queue[tail++] = start;
    while (head < tail) {
        const int at = queue[head++];
        if (depth[at] + 1 >= kMaxPathCells)
            continue;  /* a further landing would make the path too long */
        const int x = at / kRows, y = at % kRows;
        for (const Line &line : kLines) {
            Cell landing;
            if (!jump_along(judged, x, y, line, landing))
                continue;
            const int next = cell_index(landing.x, landing.y);
            if (seen[next])
                continue;
            seen[next] = true;
            parent[next] = at;
            depth[next] = depth[at] + 1;
            queue[tail++] = next;
            if (!by_step[next])
                moves.push_back(path_to(next, parent));
        }
    }
    return moves;
}

std::vector<Path> legal_moves_of_seat(const int board[kCells], int seat)
{
    std::vector<Path> moves;
    if (seat < 1 || seat > kSeats)
        return moves;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (board[cell_index(x, y)] == seat) {
                std::vector<Path> piece = legal_moves_of_piece(board, {x, y});
                moves.insert(moves.end(), piece.begin(), piece.end());
            }
    return moves;
}

}  // namespace rules
