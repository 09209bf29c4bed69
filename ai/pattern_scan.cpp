#include "ai/pattern_scan.h"

#include <bit>

namespace gomoku {

namespace {

struct ColumnPatterns {
    std::uint32_t five = 0;                // start cells of a five already there, either colour
    std::array<std::uint32_t, 3> fill{};   // cells where a stone of v closes a line of v to five
    std::array<std::uint32_t, 3> split{};  // stones of v that start a split three
};

// One code's share of a column, for both colours. A five through a cell has a stones on one
// side and 4 - a on the other; a split three is k = -1, 2 and 4 empty with a stone at 1, or
// k = -1, 1 and 4 empty with a stone at 2, and stones at 0 and 3.
template <Step S>
void ScanCode(const BitBoard& b, int x, ColumnPatterns& out) {
    const std::uint32_t eBefore = b.Along<S, -1>(Empty, x);
    const std::uint32_t e1 = b.Along<S, 1>(Empty, x);
    const std::uint32_t e2 = b.Along<S, 2>(Empty, x);
    const std::uint32_t e4 = b.Along<S, 4>(Empty, x);
    for (const std::uint8_t v : {UserStone, ComputerStone}) {
        const std::uint32_t s1 = b.Along<S, 1>(v, x);
        const std::uint32_t s2 = b.Along<S, 2>(v, x);
        const std::uint32_t s3 = b.Along<S, 3>(v, x);
        const std::uint32_t a2 = s1 & s2;
        const std::uint32_t a3 = a2 & s3;
        const std::uint32_t a4 = a3 & b.Along<S, 4>(v, x);
        const std::uint32_t b1 = b.Along<S, -1>(v, x);
        const std::uint32_t b2 = b1 & b.Along<S, -2>(v, x);
        const std::uint32_t b3 = b2 & b.Along<S, -3>(v, x);
        const std::uint32_t b4 = b3 & b.Along<S, -4>(v, x);
        const std::uint32_t own = b.Column(v, x);
        out.five |= own & a4;
        out.fill[v] |= a4 | b4 | (a3 & b1) | (a2 & b2) | (s1 & b3);
        out.split[v] |= own & eBefore & s3 & e4 & ((s1 & e2) | (e1 & s2));
    }
}

ColumnPatterns ScanColumn(const BitBoard& b, int x) {
    ColumnPatterns p;
    ScanCode<StepRight>(b, x, p);
    ScanCode<StepDownRight>(b, x, p);
    ScanCode<StepDown>(b, x, p);
    ScanCode<StepDownLeft>(b, x, p);
    return p;
}

// The split three that the stone at (x, y) starts, in the order of the rules' table.
template <Step S>
std::optional<Point> SplitGapAt(const BitBoard& b, std::uint8_t v, int x, int y) {
    auto holds = [&](std::uint8_t value, int k) {
        return b.Holds(value, x + k * S.dX, y + k * S.dY);
    };
    if (!holds(Empty, -1) || !holds(v, 3) || !holds(Empty, 4)) {
        return std::nullopt;
    }
    if (holds(v, 1) && holds(Empty, 2)) {
        return Point{x + 2 * S.dX, y + 2 * S.dY};
    }
    if (holds(Empty, 1) && holds(v, 2)) {
        return Point{x + S.dX, y + S.dY};
    }
    return std::nullopt;
}

Point SplitGap(const BitBoard& b, std::uint8_t v, int x, int y) {
    if (auto p = SplitGapAt<StepRight>(b, v, x, y)) {
        return *p;
    }
    if (auto p = SplitGapAt<StepDownRight>(b, v, x, y)) {
        return *p;
    }
    if (auto p = SplitGapAt<StepDown>(b, v, x, y)) {
        return *p;
    }
    return *SplitGapAt<StepDownLeft>(b, v, x, y);  // the scan found a shape at this stone
}

}  // namespace

PatternScan ScanPatterns(const BitBoard& b) {
    std::array<std::array<std::uint32_t, BoardSize>, 3> fill{};
    std::array<std::array<std::uint32_t, BoardSize>, 3> split{};
    std::uint32_t fives = 0;
    for (int x = 0; x < BoardSize; ++x) {
        const ColumnPatterns p = ScanColumn(b, x);
        const std::uint32_t empty = b.Column(Empty, x);
        fives |= p.five;
        for (const std::uint8_t v : {UserStone, ComputerStone}) {
            fill[v][static_cast<std::size_t>(x)] = p.fill[v] & empty;
            split[v][static_cast<std::size_t>(x)] = p.split[v];
        }
    }
    PatternScan scan;
    scan.HoldsFive = fives != 0;
    for (const std::uint8_t v : {UserStone, ComputerStone}) {
        for (int x = 0; x < BoardSize; ++x) {
            if (const std::uint32_t cells = fill[v][static_cast<std::size_t>(x)]; cells != 0) {
                scan.FiveCell[v] = Point{x, std::countr_zero(cells)};
                break;
            }
        }
        for (int x = 0; x < BoardSize; ++x) {
            if (const std::uint32_t starts = split[v][static_cast<std::size_t>(x)]; starts != 0) {
                scan.SplitThreeGap[v] = SplitGap(b, v, x, std::countr_zero(starts));
                break;
            }
        }
    }
    return scan;
}

}  // namespace gomoku
