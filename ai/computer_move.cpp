#include "ai/computer_move.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ai/bit_board.h"
#include "ai/literal_move.h"
#include "ai/move_rules.h"
#include "ai/pattern_scan.h"
#include "game/five_in_row.h"

// The move is the one the full-board walk of LiteralComputerMove finds, found with column masks:
// on a board that holds no five, a trial stone can only complete a five through its own cell.
// Rules 1 to 4 come from one scan of both colours; the rest is done only when it is needed.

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

    void Append(Point start, std::uint8_t dir) {
        if (size_ < RunList::Capacity) {
            runs_[size_++] = {static_cast<std::int8_t>(start.X), static_cast<std::int8_t>(start.Y),
                              dir};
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
template <class Lists>
void Collect(const BitBoard& b, Lists& lists) {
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
                    lists.PairRuns.Append({x, y}, dir);
                }
                if ((r.triples >> y) & 1u) {
                    lists.TripleRuns.Append({x, y}, dir);
                }
                if ((r.userTriples >> y) & 1u) {
                    lists.UserTripleRuns.Append({x, y}, dir);
                }
            }
        }
    }
}

// The board read from its column masks, for a board without a five and with only the values
// 0, 1 and 2, on which a trial stone can only complete a five through its own cell.
class FastView {
  public:
    FastView(const BitBoard& b, const PatternScan& scan) : b_(b), scan_(scan) {}

    bool IsEmpty(int x, int y) const { return b_.Holds(Empty, x, y); }

    // Which of its five neighbours is empty is read for every stone from the masks, so that
    // only the walk's choice among them waits on the candidate of the moment.
    template <class F>
    void ForEachOwnStone(F&& f) const {
        using rules::Neighbours;
        for (int x = 0; x < BoardSize; ++x) {
            std::uint32_t stones = b_.Column(ComputerStone, x);
            if (stones == 0) {
                continue;
            }
            const std::array<std::uint32_t, 5> open = {
                b_.Along<Neighbours[0], 1>(Empty, x), b_.Along<Neighbours[1], 1>(Empty, x),
                b_.Along<Neighbours[2], 1>(Empty, x), b_.Along<Neighbours[3], 1>(Empty, x),
                b_.Along<Neighbours[4], 1>(Empty, x)};
            for (; stones != 0; stones &= stones - 1) {
                const int y = std::countr_zero(stones);
                f(x, y, [&](std::size_t k) { return ((open[k] >> y) & 1u) != 0; });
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

    std::optional<Point> FiveByTrial(GameState& state, std::uint8_t v) const {
        const std::optional<Point> cell = scan_.FiveCell[v];
        if (cell) {
            RecordFive(state, *FindFiveThrough(state.Board, *cell, v));
        }
        return cell;
    }

    std::optional<Point> SplitThree(std::uint8_t v) const {
        if (const std::optional<Point> start = scan_.SplitThreeStart[v]) {
            return SplitThreeGap(b_, v, *start);
        }
        return std::nullopt;
    }

    // Rules 5 to 7 straight from the masks; from lists only where a list could overflow and
    // drop the run a rule would take.
    std::optional<Point> RunRules() const {
        const std::optional<RunRuleEntry> run = ScanRunRules(b_);
        if (!run) {
            CompactCatalogue lists;
            gomoku::Collect(b_, lists);
            return rules::RunRules(*this, lists);
        }
        if (run->Rule == 0) {
            return std::nullopt;
        }
        return rules::RunRuleCell(run->Rule, *this, rules::RunCells(run->Entry));
    }

  private:
    const BitBoard& b_;
    const PatternScan& scan_;
};

}  // namespace

std::optional<Point> ComputerMove(GameState& state, RandomSource& random, RunCatalogue& lists) {
    const BitBoard bits(state.Board);
    if (!bits.Plain()) {
        return LiteralComputerMove(state, random, lists);
    }
    const PatternScan scan = ScanPatterns(bits);
    if (scan.HoldsFive) {
        return LiteralComputerMove(state, random, lists);
    }
    // The lists of the board the rules saw, whichever rule chose; none on a full board, where
    // the move stops before it would collect them.
    lists.Clear();
    const std::optional<Point> placed = rules::PlayMove(state, FastView(bits, scan), random);
    if (placed) {
        Collect(bits, lists);
    }
    return placed;
}

std::optional<Point> ComputerMove(GameState& state, RandomSource& random) {
    const BitBoard bits(state.Board);
    const PatternScan scan = bits.Plain() ? ScanPatterns(bits) : PatternScan{};
    if (!bits.Plain() || scan.HoldsFive) {
        RunCatalogue lists;
        return LiteralComputerMove(state, random, lists);
    }
    return rules::PlayMove(state, FastView(bits, scan), random);
}

}  // namespace gomoku
