#include "ai/computer_move.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ai/bit_board.h"
#include "ai/literal_move.h"
#include "game/five_in_row.h"

// The move is the one the full-board walk of LiteralComputerMove finds, found with column masks:
// on a board that holds no five, a trial stone can only complete a five through its own cell.

namespace gomoku {

namespace {

constexpr int kCentreFirst = 5;
constexpr int kCentreLast = 14;
constexpr std::uint32_t kCentreRows = ((1u << 10) - 1) << kCentreFirst;

// A run list in the call's own storage, left uninitialised: only the used slots are read.
class CompactList {
  public:
    struct Run {
        std::int8_t X;
        std::int8_t Y;
        std::uint8_t Dir;
    };

    void Append(int x, int y, std::uint8_t dir) {
        if (size_ < RunList::Capacity) {
            runs_[size_++] = {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), dir};
        }
    }
    const Run* begin() const { return runs_; }
    const Run* end() const { return runs_ + size_; }

  private:
    Run runs_[RunList::Capacity];
    std::size_t size_ = 0;
};

struct CompactCatalogue {
    CompactList PairRuns;
    CompactList TripleRuns;
    CompactList UserTripleRuns;
};

template <Step S>
std::uint32_t FivesFrom(const BitBoard& b, std::uint8_t v, int x) {
    return b.Column(v, x) & b.Along<S, 1>(v, x) & b.Along<S, 2>(v, x) & b.Along<S, 3>(v, x) &
           b.Along<S, 4>(v, x);
}

bool HoldsFive(const BitBoard& b) {
    std::uint32_t any = 0;
    for (const std::uint8_t v : {UserStone, ComputerStone}) {
        for (int x = 0; x < BoardSize; ++x) {
            any |= FivesFrom<StepRight>(b, v, x) | FivesFrom<StepDownRight>(b, v, x) |
                   FivesFrom<StepDown>(b, v, x) | FivesFrom<StepDownLeft>(b, v, x);
        }
    }
    return any != 0;
}

// The cells of column x where a stone of v would close a gap in a line of v to five or more.
template <Step S>
std::uint32_t CompletesFive(const BitBoard& b, std::uint8_t v, int x) {
    const std::uint32_t a1 = b.Along<S, 1>(v, x);
    const std::uint32_t a2 = a1 & b.Along<S, 2>(v, x);
    const std::uint32_t a3 = a2 & b.Along<S, 3>(v, x);
    const std::uint32_t a4 = a3 & b.Along<S, 4>(v, x);
    const std::uint32_t b1 = b.Along<S, -1>(v, x);
    const std::uint32_t b2 = b1 & b.Along<S, -2>(v, x);
    const std::uint32_t b3 = b2 & b.Along<S, -3>(v, x);
    const std::uint32_t b4 = b3 & b.Along<S, -4>(v, x);
    return a4 | b4 | (a3 & b1) | (a2 & b2) | (a1 & b3);
}

std::optional<Point> FirstFiveCell(const BitBoard& b, std::uint8_t v) {
    for (int x = 0; x < BoardSize; ++x) {
        const std::uint32_t cells =
            b.Column(Empty, x) &
            (CompletesFive<StepRight>(b, v, x) | CompletesFive<StepDownRight>(b, v, x) |
             CompletesFive<StepDown>(b, v, x) | CompletesFive<StepDownLeft>(b, v, x));
        if (cells != 0) {
            return Point{x, std::countr_zero(cells)};
        }
    }
    return std::nullopt;
}

// The five that CheckFive records once a stone of v stands at (x, y). Every five on that board
// passes through (x, y), so it is a window of one of the four lines of v through it; the walk
// meets first the window whose middle cell is first in walk order, and for one middle cell
// tries the codes in the order 1, 3, 4, 2. Along code 4 that middle lies at the line's lower
// left end, not at its start.
FoundFive FiveThrough(const BitBoard& b, std::uint8_t v, int x, int y) {
    constexpr std::array<std::uint8_t, 4> kTestOrder = {DirRight, DirDown, DirDownLeft,
                                                        DirDownRight};
    FoundFive best{v, 0, 0, NoDir};
    Point bestMiddle{BoardSize, BoardSize};
    for (const std::uint8_t dir : kTestOrder) {
        const Step s = DirectionStep(dir);
        int before = 0;
        while (b.Holds(v, x - (before + 1) * s.dX, y - (before + 1) * s.dY)) {
            ++before;
        }
        int after = 0;
        while (b.Holds(v, x + (after + 1) * s.dX, y + (after + 1) * s.dY)) {
            ++after;
        }
        if (before + after + 1 < 5) {
            continue;
        }
        const Point first{x + (2 - before) * s.dX, y + (2 - before) * s.dY};
        const Point last{x + (after - 2) * s.dX, y + (after - 2) * s.dY};
        const bool lastFirst = last.X < first.X || (last.X == first.X && last.Y < first.Y);
        const Point middle = lastFirst ? last : first;
        if (middle.X < bestMiddle.X || (middle.X == bestMiddle.X && middle.Y < bestMiddle.Y)) {
            bestMiddle = middle;
            best = {v, middle.X - 2 * s.dX, middle.Y - 2 * s.dY, dir};
        }
    }
    return best;
}

bool IsEmpty(const BitBoard& b, int x, int y) {
    return b.Holds(Empty, x, y);
}

// A random empty cell of the central block, X drawn before Y and both drawn again until the
// cell is empty. With the block full, the first empty cell of the board, without a draw. The
// drawn cell is read from the board itself, so that a draw off the board raises its error.
Point DefaultMove(const Board& board, const BitBoard& b, RandomSource& random) {
    std::uint32_t centre = 0;
    for (int x = kCentreFirst; x <= kCentreLast; ++x) {
        centre |= b.Column(Empty, x);
    }
    if ((centre & kCentreRows) != 0) {
        for (;;) {
            const int x = kCentreFirst + random.Draw();
            const int y = kCentreFirst + random.Draw();
            if (board[x][y] == Empty) {
                return {x, y};
            }
        }
    }
    for (int x = 0; x < BoardSize; ++x) {
        if (const std::uint32_t empty = b.Column(Empty, x); empty != 0) {
            return {x, std::countr_zero(empty)};
        }
    }
    return {0, 0};  // unreachable: the board has an empty cell
}

// Moves the candidate next to each own stone in turn; which neighbour is tried depends on the
// candidate of that moment, so each move of it steers the next.
void NeighbourWalk(const BitBoard& b, Point& candidate) {
    static constexpr Step kNeighbour[5] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}};
    for (int x = 0; x < BoardSize; ++x) {
        for (std::uint32_t own = b.Column(ComputerStone, x); own != 0; own &= own - 1) {
            const int y = std::countr_zero(own);
            const Step n = kNeighbour[(candidate.X + candidate.Y) % 5];
            if (IsEmpty(b, x + n.dX, y + n.dY)) {
                candidate = {x + n.dX, y + n.dY};
            }
        }
    }
}

struct ColumnRuns {
    std::uint32_t pairs;
    std::uint32_t triples;
    std::uint32_t userTriples;
};

template <Step S>
ColumnRuns RunsFrom(const BitBoard& b, int x) {
    const std::uint32_t pairs = b.Column(ComputerStone, x) & b.Along<S, 1>(ComputerStone, x);
    return {pairs, pairs & b.Along<S, 2>(ComputerStone, x),
            b.Column(UserStone, x) & b.Along<S, 1>(UserStone, x) & b.Along<S, 2>(UserStone, x)};
}

// The collection scan: stones column by column, codes 1 to 4 at each.
void Collect(const BitBoard& b, CompactCatalogue& lists) {
    for (int x = 0; x < BoardSize; ++x) {
        const std::array<ColumnRuns, 4> runs = {
            RunsFrom<StepRight>(b, x), RunsFrom<StepDownRight>(b, x), RunsFrom<StepDown>(b, x),
            RunsFrom<StepDownLeft>(b, x)};
        std::uint32_t starts = 0;
        for (const ColumnRuns& r : runs) {
            starts |= r.pairs | r.userTriples;
        }
        for (; starts != 0; starts &= starts - 1) {
            const int y = std::countr_zero(starts);
            for (std::uint8_t dir = DirRight; dir <= DirDownLeft; ++dir) {
                const ColumnRuns& r = runs[dir - 1];
                if ((r.pairs >> y) & 1u) {
                    lists.PairRuns.Append(x, y, dir);
                }
                if ((r.triples >> y) & 1u) {
                    lists.TripleRuns.Append(x, y, dir);
                }
                if ((r.userTriples >> y) & 1u) {
                    lists.UserTripleRuns.Append(x, y, dir);
                }
            }
        }
    }
}

// The stones of v in column x that start a split three along S: k = -1, 2 and 4 empty with a
// stone at 1 (the gap at 2), or k = -1, 1 and 4 empty with a stone at 2 (the gap at 1).
template <Step S>
std::array<std::uint32_t, 2> SplitThreesFrom(const BitBoard& b, std::uint8_t v, int x) {
    const std::uint32_t frame =
        b.Column(v, x) & b.Along<S, -1>(Empty, x) & b.Along<S, 3>(v, x) & b.Along<S, 4>(Empty, x);
    return {frame & b.Along<S, 1>(v, x) & b.Along<S, 2>(Empty, x),
            frame & b.Along<S, 1>(Empty, x) & b.Along<S, 2>(v, x)};
}

// Rules 3 and 4: at each stone the gap at step 2 is tried before the gap at step 1, code by code.
std::optional<Point> SplitThree(const BitBoard& b, std::uint8_t v) {
    for (int x = 0; x < BoardSize; ++x) {
        const std::array<std::array<std::uint32_t, 2>, 4> shapes = {
            SplitThreesFrom<StepRight>(b, v, x), SplitThreesFrom<StepDownRight>(b, v, x),
            SplitThreesFrom<StepDown>(b, v, x), SplitThreesFrom<StepDownLeft>(b, v, x)};
        std::uint32_t starts = 0;
        for (const auto& shape : shapes) {
            starts |= shape[0] | shape[1];
        }
        if (starts == 0) {
            continue;
        }
        const int y = std::countr_zero(starts);
        for (std::uint8_t dir = DirRight; dir <= DirDownLeft; ++dir) {
            const Step s = DirectionStep(dir);
            const auto& shape = shapes[dir - 1];
            if ((shape[0] >> y) & 1u) {
                return Point{x + 2 * s.dX, y + 2 * s.dY};
            }
            if ((shape[1] >> y) & 1u) {
                return Point{x + s.dX, y + s.dY};
            }
        }
    }
    return std::nullopt;
}

// Rule 5: an own three with at least three of the two cells on either side empty.
std::optional<Point> ExtendThree(const BitBoard& b, const CompactList& triples) {
    for (const CompactList::Run& run : triples) {
        const Step s = DirectionStep(run.Dir);
        auto at = [&](int k) { return Point{run.X + k * s.dX, run.Y + k * s.dY}; };
        auto empty = [&](int k) { return IsEmpty(b, at(k).X, at(k).Y); };
        if (!OnBoard(at(-2).X, at(-2).Y) || !OnBoard(at(4).X, at(4).Y)) {
            continue;
        }
        const int open = empty(-1) + empty(-2) + empty(3) + empty(4);
        if (open < 3) {
            continue;
        }
        if (empty(-1)) {
            return at(-1);
        }
        if (empty(3)) {
            return at(3);
        }
    }
    return std::nullopt;
}

// Rule 6: the user's three with both ends empty is blocked at the end before it.
std::optional<Point> BlockOpenThree(const BitBoard& b, const CompactList& userTriples) {
    for (const CompactList::Run& run : userTriples) {
        const Step s = DirectionStep(run.Dir);
        const Point before{run.X - s.dX, run.Y - s.dY};
        if (IsEmpty(b, before.X, before.Y) && IsEmpty(b, run.X + 3 * s.dX, run.Y + 3 * s.dY)) {
            return before;
        }
    }
    return std::nullopt;
}

// Rule 7: an own pair is extended at the end before it, else at the end after it.
std::optional<Point> ExtendPair(const BitBoard& b, const CompactList& pairs) {
    for (const CompactList::Run& run : pairs) {
        const Step s = DirectionStep(run.Dir);
        if (IsEmpty(b, run.X - s.dX, run.Y - s.dY)) {
            return Point{run.X - s.dX, run.Y - s.dY};
        }
        if (IsEmpty(b, run.X + 2 * s.dX, run.Y + 2 * s.dY)) {
            return Point{run.X + 2 * s.dX, run.Y + 2 * s.dY};
        }
    }
    return std::nullopt;
}

std::optional<Point> FiveByTrial(GameState& state, const BitBoard& b, std::uint8_t v) {
    const std::optional<Point> cell = FirstFiveCell(b, v);
    if (cell) {
        RecordFive(state, FiveThrough(b, v, cell->X, cell->Y));
    }
    return cell;
}

// A board without a five and with only the values 0, 1 and 2.
bool FastMove(GameState& state, RandomSource& random, const BitBoard& b, CompactCatalogue& lists) {
    std::uint32_t empty = 0;
    for (int x = 0; x < BoardSize; ++x) {
        empty |= b.Column(Empty, x);
    }
    if (empty == 0) {
        return false;
    }
    Point candidate = DefaultMove(state.Board, b, random);
    NeighbourWalk(b, candidate);
    Collect(b, lists);

    std::optional<Point> rule = FiveByTrial(state, b, ComputerStone);
    if (!rule)
        rule = FiveByTrial(state, b, UserStone);
    if (!rule)
        rule = SplitThree(b, ComputerStone);
    if (!rule)
        rule = SplitThree(b, UserStone);
    if (!rule)
        rule = ExtendThree(b, lists.TripleRuns);
    if (!rule)
        rule = BlockOpenThree(b, lists.UserTripleRuns);
    if (!rule)
        rule = ExtendPair(b, lists.PairRuns);
    if (rule) {
        candidate = *rule;
    }
    state.Board[candidate.X][candidate.Y] = ComputerStone;
    return true;
}

bool NeedsFullWalk(const BitBoard& b) {
    return !b.Plain() || HoldsFive(b);
}

void CopyList(const CompactList& from, RunList& to) {
    for (const CompactList::Run& run : from) {
        to.Append({run.X, run.Y}, run.Dir);
    }
}

}  // namespace

bool ComputerMove(GameState& state, RandomSource& random, RunCatalogue& lists) {
    const BitBoard bits(state.Board);
    if (NeedsFullWalk(bits)) {
        return LiteralComputerMove(state, random, lists);
    }
    lists.Clear();
    CompactCatalogue compact;
    const bool placed = FastMove(state, random, bits, compact);
    CopyList(compact.PairRuns, lists.PairRuns);
    CopyList(compact.TripleRuns, lists.TripleRuns);
    CopyList(compact.UserTripleRuns, lists.UserTripleRuns);
    return placed;
}

bool ComputerMove(GameState& state, RandomSource& random) {
    const BitBoard bits(state.Board);
    if (NeedsFullWalk(bits)) {
        RunCatalogue lists;
        return LiteralComputerMove(state, random, lists);
    }
    CompactCatalogue compact;
    return FastMove(state, random, bits, compact);
}

}  // namespace gomoku
