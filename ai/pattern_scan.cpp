#include "ai/pattern_scan.h"

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gomoku {

namespace {

// A five through a cell has a stones on one side of it and 4 - a on the other. A split three is
// k = -1, 2 and 4 empty with a stone at 1, or k = -1, 1 and 4 empty with a stone at 2, and
// stones at 0 and 3. Written once over Ops, so that it runs on one column or on four.

#if defined(__SSE2__)

// Four neighbouring columns in the lanes of one register.
struct Ops {
    using Word = __m128i;
    static Word And(Word a, Word b) { return _mm_and_si128(a, b); }
    static Word Or(Word a, Word b) { return _mm_or_si128(a, b); }
    template <Step S, int K>
    static Word Along(const BitBoard& b, std::uint8_t value, int x) {
        const Word m =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.Columns(value) + x + K * S.dX));
        constexpr int dy = K * S.dY;
        if constexpr (dy > 0) {
            return _mm_srli_epi32(m, dy);
        } else if constexpr (dy < 0) {
            return _mm_slli_epi32(m, -dy);
        } else {
            return m;
        }
    }
    static Word Zero() { return _mm_setzero_si128(); }
    static void Store(Word w, std::uint32_t* to) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w);
    }
    static constexpr int Lanes = 4;
};

#else

struct Ops {
    using Word = std::uint32_t;
    static Word And(Word a, Word b) { return a & b; }
    static Word Or(Word a, Word b) { return a | b; }
    template <Step S, int K>
    static Word Along(const BitBoard& b, std::uint8_t value, int x) {
        return b.Along<S, K>(value, x);
    }
    static Word Zero() { return 0; }
    static void Store(Word w, std::uint32_t* to) { *to = w; }
    static constexpr int Lanes = 1;
};

#endif

using Word = Ops::Word;

struct Patterns {
    Word fives = Ops::Zero();
    // Plain arrays: a vector type's alignment does not carry into std::array's argument.
    Word fill[3] = {Ops::Zero(), Ops::Zero(), Ops::Zero()};
    Word split[3] = {Ops::Zero(), Ops::Zero(), Ops::Zero()};
};

template <Step S, std::uint8_t V>
void ScanColour(const BitBoard& b, int x, Word eBefore, Word e1, Word e2, Word e4, Patterns& p) {
    const Word s1 = Ops::Along<S, 1>(b, V, x);
    const Word s2 = Ops::Along<S, 2>(b, V, x);
    const Word s3 = Ops::Along<S, 3>(b, V, x);
    const Word a2 = Ops::And(s1, s2);
    const Word a3 = Ops::And(a2, s3);
    const Word a4 = Ops::And(a3, Ops::Along<S, 4>(b, V, x));
    const Word b1 = Ops::Along<S, -1>(b, V, x);
    const Word b2 = Ops::And(b1, Ops::Along<S, -2>(b, V, x));
    const Word b3 = Ops::And(b2, Ops::Along<S, -3>(b, V, x));
    const Word b4 = Ops::And(b3, Ops::Along<S, -4>(b, V, x));
    const Word own = Ops::Along<S, 0>(b, V, x);
    p.fives = Ops::Or(p.fives, Ops::And(own, a4));
    const Word fill = Ops::Or(Ops::Or(Ops::Or(a4, b4), Ops::Or(Ops::And(a3, b1), Ops::And(a2, b2))),
                              Ops::And(s1, b3));
    p.fill[V] = Ops::Or(p.fill[V], fill);
    const Word frame = Ops::And(Ops::And(own, eBefore), Ops::And(s3, e4));
    const Word inner = Ops::Or(Ops::And(s1, e2), Ops::And(e1, s2));
    p.split[V] = Ops::Or(p.split[V], Ops::And(frame, inner));
}

template <Step S>
void ScanCode(const BitBoard& b, int x, Patterns& p) {
    const Word eBefore = Ops::Along<S, -1>(b, Empty, x);
    const Word e1 = Ops::Along<S, 1>(b, Empty, x);
    const Word e2 = Ops::Along<S, 2>(b, Empty, x);
    const Word e4 = Ops::Along<S, 4>(b, Empty, x);
    ScanColour<S, UserStone>(b, x, eBefore, e1, e2, e4, p);
    ScanColour<S, ComputerStone>(b, x, eBefore, e1, e2, e4, p);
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

void ScanColumns(const BitBoard& b, ColumnPatterns& out) {
    static_assert(BoardSize % Ops::Lanes == 0);
    Word fives = Ops::Zero();
    for (int x = 0; x < BoardSize; x += Ops::Lanes) {
        Patterns p;
        ScanCode<StepRight>(b, x, p);
        ScanCode<StepDownRight>(b, x, p);
        ScanCode<StepDown>(b, x, p);
        ScanCode<StepDownLeft>(b, x, p);
        fives = Ops::Or(fives, p.fives);
        const Word empty = Ops::Along<StepDown, 0>(b, Empty, x);
        for (const std::uint8_t v : {UserStone, ComputerStone}) {
            Ops::Store(Ops::And(p.fill[v], empty), &out.Fill[v][static_cast<std::size_t>(x)]);
            Ops::Store(p.split[v], &out.Split[v][static_cast<std::size_t>(x)]);
        }
    }
    std::array<std::uint32_t, Ops::Lanes> lanes{};
    Ops::Store(fives, lanes.data());
    out.Fives = 0;
    for (const std::uint32_t lane : lanes) {
        out.Fives |= lane;
    }
}

PatternScan ScanPatterns(const BitBoard& b) {
    ColumnPatterns columns;
    ScanColumns(b, columns);
    PatternScan scan;
    scan.HoldsFive = columns.Fives != 0;
    for (const std::uint8_t v : {UserStone, ComputerStone}) {
        for (int x = 0; x < BoardSize; ++x) {
            if (const std::uint32_t cells = columns.Fill[v][static_cast<std::size_t>(x)]; cells) {
                scan.FiveCell[v] = Point{x, std::countr_zero(cells)};
                break;
            }
        }
        for (int x = 0; x < BoardSize; ++x) {
            if (const std::uint32_t starts = columns.Split[v][static_cast<std::size_t>(x)];
                starts) {
                scan.SplitThreeGap[v] = SplitGap(b, v, x, std::countr_zero(starts));
                break;
            }
        }
    }
    return scan;
}

}  // namespace gomoku
