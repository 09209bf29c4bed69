#include "ai/literal_move.h"

#include <optional>

#include "game/five_in_row.h"

namespace gomoku {

namespace {

constexpr int kCentreFirst = 5;
constexpr int kCentreLast = 14;

bool CentreHasEmptyCell(const Board& board) {
    for (int x = kCentreFirst; x <= kCentreLast; ++x) {
        for (int y = kCentreFirst; y <= kCentreLast; ++y) {
            if (board[x][y] == Empty) {
                return true;
            }
        }
    }
    return false;
}

// A random empty cell of the central block, X drawn before Y and both drawn again until the
// cell is empty. With the block full, the first empty cell of the board instead, so that the
// draw cannot loop forever; the caller has made sure there is one.
Point DefaultMove(const Board& board, RandomSource& random) {
    if (CentreHasEmptyCell(board)) {
        for (;;) {
            const int x = kCentreFirst + random.Draw();
            const int y = kCentreFirst + random.Draw();
            if (board[x][y] == Empty) {
                return {x, y};
            }
        }
    }
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (board[x][y] == Empty) {
                return {x, y};
            }
        }
    }
    return {0, 0};  // unreachable: the board has an empty cell
}

bool IsEmpty(const Board& board, int x, int y) {
    return OnBoard(x, y) && board[x][y] == Empty;
}

// Moves the candidate next to each own stone in turn; which neighbour is tried depends on the
// candidate of that moment, so each move of it steers the next.
void NeighbourWalk(const Board& board, Point& candidate) {
    static constexpr Step kNeighbour[5] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}};
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (board[x][y] != ComputerStone) {
                continue;
            }
            const Step n = kNeighbour[(candidate.X + candidate.Y) % 5];
            if (IsEmpty(board, x + n.dX, y + n.dY)) {
                candidate = {x + n.dX, y + n.dY};
            }
        }
    }
}

// Rules 1 and 2: the first empty cell where a stone of value makes five.
std::optional<Point> FiveByTrial(GameState& state, std::uint8_t value) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            std::uint8_t& cell = state.Board[x][y];
            if (cell != Empty) {
                continue;
            }
            cell = value;
            const bool five = CheckFive(state);
            cell = Empty;
            if (five) {
                return Point{x, y};
            }
        }
    }
    return std::nullopt;
}

// The cell k steps from (x, y) along a direction.
struct Ray {
    int x;
    int y;
    Step s;

    int X(int k) const { return x + k * s.dX; }
    int Y(int k) const { return y + k * s.dY; }
    bool On(int k) const { return OnBoard(X(k), Y(k)); }
    Point At(int k) const { return {X(k), Y(k)}; }
};

// Rules 3 and 4: three of value in four adjacent cells with one gap, both outer cells empty.
// At each stone the gap at step 2 is tried before the gap at step 1, direction by direction.
std::optional<Point> SplitThree(const Board& board, std::uint8_t value) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (board[x][y] != value) {
                continue;
            }
            for (std::uint8_t dir = DirRight; dir <= DirDownLeft; ++dir) {
                const Ray r{x, y, DirectionStep(dir)};
                if (!r.On(-1) || !r.On(4)) {
                    continue;
                }
                auto is = [&](int k, std::uint8_t v) { return board[r.X(k)][r.Y(k)] == v; };
                if (!is(-1, Empty) || !is(3, value) || !is(4, Empty)) {
                    continue;
                }
                if (is(1, value) && is(2, Empty)) {
                    return r.At(2);
                }
                if (is(1, Empty) && is(2, value)) {
                    return r.At(1);
                }
            }
        }
    }
    return std::nullopt;
}

// Rule 5: an own three with at least three of the two cells on either side empty.
std::optional<Point> ExtendThree(const Board& board, const RunList& triples) {
    for (const RunEntry& run : triples) {
        const Ray r{run.X, run.Y, DirectionStep(run.Dir)};
        if (!r.On(-2) || !r.On(4)) {
            continue;
        }
        auto empty = [&](int k) { return board[r.X(k)][r.Y(k)] == Empty; };
        const int open = empty(-1) + empty(-2) + empty(3) + empty(4);
        if (open < 3) {
            continue;
        }
        if (empty(-1)) {
            return r.At(-1);
        }
        if (empty(3)) {
            return r.At(3);
        }
    }
    return std::nullopt;
}

// Rule 6: the user's three with both ends empty is blocked at the end before it.
std::optional<Point> BlockOpenThree(const Board& board, const RunList& userTriples) {
    for (const RunEntry& run : userTriples) {
        const Ray r{run.X, run.Y, DirectionStep(run.Dir)};
        if (!r.On(-1) || !r.On(3)) {
            continue;
        }
        if (board[r.X(-1)][r.Y(-1)] == Empty && board[r.X(3)][r.Y(3)] == Empty) {
            return r.At(-1);
        }
    }
    return std::nullopt;
}

// Rule 7: an own pair is extended at the end before it, else at the end after it.
std::optional<Point> ExtendPair(const Board& board, const RunList& pairs) {
    for (const RunEntry& run : pairs) {
        const Ray r{run.X, run.Y, DirectionStep(run.Dir)};
        if (IsEmpty(board, r.X(-1), r.Y(-1))) {
            return r.At(-1);
        }
        if (IsEmpty(board, r.X(2), r.Y(2))) {
            return r.At(2);
        }
    }
    return std::nullopt;
}

}  // namespace

bool LiteralComputerMove(GameState& state, RandomSource& random, RunCatalogue& lists) {
    lists.Clear();
    Board& board = state.Board;
    if (board.IsFull()) {
        return false;
    }
    Point candidate = DefaultMove(board, random);
    NeighbourWalk(board, candidate);
    lists.Collect(board);

    std::optional<Point> rule = FiveByTrial(state, ComputerStone);
    if (!rule)
        rule = FiveByTrial(state, UserStone);
    if (!rule)
        rule = SplitThree(board, ComputerStone);
    if (!rule)
        rule = SplitThree(board, UserStone);
    if (!rule)
        rule = ExtendThree(board, lists.TripleRuns);
    if (!rule)
        rule = BlockOpenThree(board, lists.UserTripleRuns);
    if (!rule)
        rule = ExtendPair(board, lists.PairRuns);
    if (rule) {
        candidate = *rule;
    }
    board[candidate.X][candidate.Y] = ComputerStone;
    return true;
}

}  // namespace gomoku
