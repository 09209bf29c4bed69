#include "ai/computer_move.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ai/bit_board.h"
#include "ai/literal_move.h"
#include "ai/move_rules.h"
#include "game/five_in_row.h"

// The move is the one the full-board walk of LiteralComputerMove finds, found with column masks:
// on a board that holds no five, a trial stone can only complete a five through its own cell.

namespace gomoku {

namespace {

constexpr std::uint32_t kCentreRows = ((1u << 10) - 1) << rules::CentreFirst;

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

// The board read from its column masks, for a board without a five and with only the values
// 0, 1 and 2, on which a trial stone can only complete a five through its own cell.
class FastView {
  public:
    explicit FastView(const BitBoard& b) : b_(b) {}

    bool IsEmpty(int x, int y) const { return b_.Holds(Empty, x, y); }

    template <class F>
    void ForEachStone(std::uint8_t value, F&& f) const {
        for (int x = 0; x < BoardSize; ++x) {
            for (std::uint32_t stones = b_.Column(value, x); stones != 0; stones &= stones - 1) {
                f(x, std::countr_zero(stones));
            }
        }
    }

    bool CentreHasEmptyCell() const {
        std::uint32_t centre = 0;
        for (int x = rules::CentreFirst; x <= rules::CentreLast; ++x) {
            centre |= b_.Column(Empty, x);
        }
        return (centre & kCentreRows) != 0;
    }

    Point FirstEmptyCell() const {
        for (int x = 0; x < BoardSize; ++x) {
            if (const std::uint32_t empty = b_.Column(Empty, x); empty != 0) {
                return {x, std::countr_zero(empty)};
            }
        }
        return {0, 0};  // unreachable: the board has an empty cell
    }

    bool IsFull() const {
        std::uint32_t empty = 0;
        for (int x = 0; x < BoardSize; ++x) {
            empty |= b_.Column(Empty, x);
        }
        return empty == 0;
    }

    void Collect(CompactCatalogue& lists) const { gomoku::Collect(b_, lists); }

    std::optional<Point> FiveByTrial(GameState& state, std::uint8_t v) const {
        const std::optional<Point> cell = FirstFiveCell(b_, v);
        if (cell) {
            RecordFive(state, FiveThrough(b_, v, cell->X, cell->Y));
        }
        return cell;
    }

    std::optional<Point> SplitThree(std::uint8_t v) const { return gomoku::SplitThree(b_, v); }

  private:
    const BitBoard& b_;
};

bool NeedsFullWalk(const BitBoard& b) {
    return !b.Plain() || HoldsFive(b);
}

void CopyList(const CompactList& from, RunList& to) {
    for (const CompactList::Run& run : from) {
        to.Append({run.X, run.Y}, run.Dir);
    }
}

}  // namespace

std::optional<Point> ComputerMove(GameState& state, RandomSource& random, RunCatalogue& lists) {
    const BitBoard bits(state.Board);
    if (NeedsFullWalk(bits)) {
        return LiteralComputerMove(state, random, lists);
    }
    lists.Clear();
    CompactCatalogue compact;
    const std::optional<Point> placed = rules::PlayMove(state, FastView(bits), random, compact);
    CopyList(compact.PairRuns, lists.PairRuns);
    CopyList(compact.TripleRuns, lists.TripleRuns);
    CopyList(compact.UserTripleRuns, lists.UserTripleRuns);
    return placed;
}

std::optional<Point> ComputerMove(GameState& state, RandomSource& random) {
    const BitBoard bits(state.Board);
    if (NeedsFullWalk(bits)) {
        RunCatalogue lists;
        return LiteralComputerMove(state, random, lists);
    }
    CompactCatalogue compact;
    return rules::PlayMove(state, FastView(bits), random, compact);
}

}  // namespace gomoku
