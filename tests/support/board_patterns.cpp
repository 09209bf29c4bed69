/*
 * Builds and draws boards for tests: Line and Join make lists of cells, Place writes one value
 * into them, and Picture turns a board into text. Place overwrites what a cell held and does not
 * check coordinates against the board's edges.
 */
#include "support/board_patterns.h"

namespace gomoku::testing {

void Place(Board& board, std::initializer_list<Point> cells, std::uint8_t value) {
    for (const Point& p : cells) {
        board[p.X][p.Y] = value;
    }
}

void Place(Board& board, const std::vector<Point>& cells, std::uint8_t value) {
    for (const Point& p : cells) {
        board[p.X][p.Y] = value;
    }
}

std::vector<Point> Line(int x0, int y0, int dx, int dy, int count) {
    std::vector<Point> cells;
    for (int k = 0; k < count; ++k) {
        cells.push_back({x0 + k * dx, y0 + k * dy});
    }
    return cells;
}

std::vector<Point> Line(int x0, int y0, int dx, int dy, int count, Point gap) {
    std::vector<Point> cells = Line(x0, y0, dx, dy, count);
    std::erase(cells, gap);
    return cells;
}

std::vector<Point> Join(std::initializer_list<std::vector<Point>> parts) {
    std::vector<Point> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

std::uint8_t NoFivePattern(int x, int y) {
    // A step along x adds 1, along y 2, and along the diagonals 3 or -1, modulo 4, so the side
    // changes after at most two cells. Row 0 starts xxoo, row 1 ooxx.
    return (x + 2 * y) % 4 < 2 ? UserStone : ComputerStone;
}

std::string Picture(const Board& board) {
    std::string out;
    for (int y = 0; y < BoardSize; ++y) {
        for (int x = 0; x < BoardSize; ++x) {
            const std::uint8_t v = board[x][y];
            out += v == Empty ? '.' : v == UserStone ? 'x' : v == ComputerStone ? 'o' : '?';
        }
        out += '\n';
    }
    return out;
}

}  // namespace gomoku::testing
