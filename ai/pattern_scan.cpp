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

// One column.
struct ScalarOps {
    using Word = std::uint32_t;
    static Word And(Word a, Word b) { return a & b; }
    static Word Or(Word a, Word b) { return a | b; }
    template <Step S, int K>
    static Word Along(const BitBoard& b, std::uint8_t value, int x) {
        return Along<S, K>(b.Columns(value), x);
    }
    template <Step S, int K>
    static Word Along(const std::uint32_t* columns, int x) {
        const Word m = columns[x + K * S.dX];
        constexpr int dy = K * S.dY;
        if constexpr (dy > 0) {
            return m >> dy;
        } else if constexpr (dy < 0) {
            return m << -dy;
        } else {
            return m;
        }
    }
    static Word Zero() { return 0; }
    static bool IsZero(Word w) { return w == 0; }
    // The set bits of the first n columns from `columns`.
    static int Count(const std::uint32_t* columns, int n) {
        int count = 0;
        for (int x = 0; x < n; ++x) {
            count += std::popcount(columns[x]);
        }
        return count;
    }
    static void Store(Word w, std::uint32_t* to) { *to = w; }
    static constexpr int Lanes = 1;
};
static_assert(ScalarOps::Lanes == 1);

#if defined(__SSE2__)

// Four neighbouring columns in the lanes of one register.
struct VectorOps {
    using Word = __m128i;
    static Word And(Word a, Word b) { return _mm_and_si128(a, b); }
    static Word Or(Word a, Word b) { return _mm_or_si128(a, b); }
    template <Step S, int K>
    static Word Along(const BitBoard& b, std::uint8_t value, int x) {
        return Along<S, K>(b.Columns(value), x);
    }
    template <Step S, int K>
    static Word Along(const std::uint32_t* columns, int x) {
        const Word m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x + K * S.dX));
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
    static bool IsZero(Word w) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xFFFF;
    }
    // The set bits of the first n columns from `columns`, n a multiple of four and below 64: the
    // byte sums of the bit counts stay below 256.
    static int Count(const std::uint32_t* columns, int n) {
        const __m128i m1 = _mm_set1_epi8(0x55);
        const __m128i m2 = _mm_set1_epi8(0x33);
        const __m128i m4 = _mm_set1_epi8(0x0F);
        __m128i bytes = _mm_setzero_si128();
        for (int x = 0; x < n; x += Lanes) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x));
            v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), m1));
            v = _mm_add_epi8(_mm_and_si128(v, m2), _mm_and_si128(_mm_srli_epi16(v, 2), m2));
            v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi16(v, 4)), m4);
            bytes = _mm_add_epi8(bytes, v);
        }
        const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
        return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    static void Store(Word w, std::uint32_t* to) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w);
    }
    static constexpr int Lanes = 4;
};

using Ops = VectorOps;

#else

using Ops = ScalarOps;

#endif

using Word = Ops::Word;

struct Patterns {
    Word fives = Ops::Zero();
    // Plain arrays: a vector type's alignment does not carry into std::array's argument.
    Word fill[3] = {Ops::Zero(), Ops::Zero(), Ops::Zero()};
    Word split[3] = {Ops::Zero(), Ops::Zero(), Ops::Zero()};
};

// What a group of columns still has to be searched for: everything; once a cell where black
// makes five has been found, the fives and the cells where white makes five (rule 1 still comes
// first); once a cell where white makes five has been found, only the fives already there.
enum class Need { All, WhiteFillAndFives, Fives };

template <Step S, std::uint8_t V, bool Fill, bool Split>
void ScanColour(const BitBoard& b, int x, Word eBefore, Word e1, Word e2, Word e4, Patterns& p) {
    const Word s1 = Ops::Along<S, 1>(b, V, x);
    const Word s2 = Ops::Along<S, 2>(b, V, x);
    const Word s3 = Ops::Along<S, 3>(b, V, x);
    const Word a2 = Ops::And(s1, s2);
    const Word a3 = Ops::And(a2, s3);
    const Word a4 = Ops::And(a3, Ops::Along<S, 4>(b, V, x));
    const Word own = Ops::Along<S, 0>(b, V, x);
    p.fives = Ops::Or(p.fives, Ops::And(own, a4));
    if constexpr (Fill) {
        const Word b1 = Ops::Along<S, -1>(b, V, x);
        const Word b2 = Ops::And(b1, Ops::Along<S, -2>(b, V, x));
        const Word b3 = Ops::And(b2, Ops::Along<S, -3>(b, V, x));
        const Word b4 = Ops::And(b3, Ops::Along<S, -4>(b, V, x));
        const Word fill =
            Ops::Or(Ops::Or(Ops::Or(a4, b4), Ops::Or(Ops::And(a3, b1), Ops::And(a2, b2))),
                    Ops::And(s1, b3));
        p.fill[V] = Ops::Or(p.fill[V], fill);
    }
    if constexpr (Split) {
        const Word frame = Ops::And(Ops::And(own, eBefore), Ops::And(s3, e4));
        const Word inner = Ops::Or(Ops::And(s1, e2), Ops::And(e1, s2));
        p.split[V] = Ops::Or(p.split[V], Ops::And(frame, inner));
    }
}

template <Step S, Need N>
void ScanCode(const BitBoard& b, int x, Patterns& p) {
    const Word eBefore = Ops::Along<S, -1>(b, Empty, x);
    const Word e1 = Ops::Along<S, 1>(b, Empty, x);
    const Word e2 = Ops::Along<S, 2>(b, Empty, x);
    const Word e4 = Ops::Along<S, 4>(b, Empty, x);
    ScanColour<S, UserStone, N == Need::All, N == Need::All>(b, x, eBefore, e1, e2, e4, p);
    ScanColour<S, ComputerStone, N != Need::Fives, N == Need::All>(b, x, eBefore, e1, e2, e4, p);
}

template <Need N>
void ScanGroup(const BitBoard& b, int x, Patterns& p) {
    ScanCode<StepRight, N>(b, x, p);
    ScanCode<StepDownRight, N>(b, x, p);
    ScanCode<StepDown, N>(b, x, p);
    ScanCode<StepDownLeft, N>(b, x, p);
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

}  // namespace

Point SplitThreeGap(const BitBoard& b, std::uint8_t v, Point start) {
    const int x = start.X;
    const int y = start.Y;
    if (auto p = SplitGapAt<StepRight>(b, v, x, y)) {
        return *p;
    }
    if (auto p = SplitGapAt<StepDownRight>(b, v, x, y)) {
        return *p;
    }
    if (auto p = SplitGapAt<StepDown>(b, v, x, y)) {
        return *p;
    }
    return SplitGapAt<StepDownLeft>(b, v, x, y).value();  // the scan found a shape at this stone
}

namespace {

// Every row of the board's columns, none of the columns past its edges.
constexpr std::array<std::uint32_t, BoardSize + 2 * BitBoard::Pad> kOnBoardColumns = [] {
    std::array<std::uint32_t, BoardSize + 2 * BitBoard::Pad> on{};
    for (int x = 0; x < BoardSize; ++x) {
        on[static_cast<std::size_t>(x + BitBoard::Pad)] = BitBoard::AllRows;
    }
    return on;
}();

// The start cells in column x (or four columns from x) of the entries that rules 5 to 7 take,
// one code at a time: an own three with its four counted cells on the board and three or four
// of them empty; the user's three with both ends empty; an own pair with an empty end.
template <class O, Step S>
typename O::Word ExtendableThrees(const BitBoard& b, int x) {
    using W = typename O::Word;
    const std::uint32_t* on = kOnBoardColumns.data() + BitBoard::Pad;
    const W n1 = O::template Along<S, -1>(b, Empty, x);
    const W n2 = O::template Along<S, -2>(b, Empty, x);
    const W f1 = O::template Along<S, 3>(b, Empty, x);
    const W f2 = O::template Along<S, 4>(b, Empty, x);
    const W triples = O::And(O::And(O::template Along<S, 0>(b, ComputerStone, x),
                                    O::template Along<S, 1>(b, ComputerStone, x)),
                             O::template Along<S, 2>(b, ComputerStone, x));
    const W counted = O::And(O::template Along<S, -2>(on, x), O::template Along<S, 4>(on, x));
    const W threeOpen =
        O::Or(O::And(O::And(n1, n2), O::Or(f1, f2)), O::And(O::And(f1, f2), O::Or(n1, n2)));
    return O::And(O::And(triples, counted), threeOpen);
}

template <class O, Step S>
typename O::Word OpenUserThrees(const BitBoard& b, int x) {
    return O::And(
        O::And(O::And(O::template Along<S, 0>(b, UserStone, x),
                      O::template Along<S, 1>(b, UserStone, x)),
               O::template Along<S, 2>(b, UserStone, x)),
        O::And(O::template Along<S, -1>(b, Empty, x), O::template Along<S, 3>(b, Empty, x)));
}

template <class O, Step S>
typename O::Word ExtendablePairs(const BitBoard& b, int x) {
    return O::And(
        O::And(O::template Along<S, 0>(b, ComputerStone, x),
               O::template Along<S, 1>(b, ComputerStone, x)),
        O::Or(O::template Along<S, -1>(b, Empty, x), O::template Along<S, 2>(b, Empty, x)));
}

// Each rule as a type that the scans take.
struct ExtendableThreesRule {
    template <class O, Step S>
    static typename O::Word Of(const BitBoard& b, int x) {
        return ExtendableThrees<O, S>(b, x);
    }
};
struct OpenUserThreesRule {
    template <class O, Step S>
    static typename O::Word Of(const BitBoard& b, int x) {
        return OpenUserThrees<O, S>(b, x);
    }
};
struct ExtendablePairsRule {
    template <class O, Step S>
    static typename O::Word Of(const BitBoard& b, int x) {
        return ExtendablePairs<O, S>(b, x);
    }
};

template <class Rule, class O>
typename O::Word AnyCode(const BitBoard& b, int x) {
    return O::Or(
        O::Or(Rule::template Of<O, StepRight>(b, x), Rule::template Of<O, StepDownRight>(b, x)),
        O::Or(Rule::template Of<O, StepDown>(b, x), Rule::template Of<O, StepDownLeft>(b, x)));
}

// The rule's first entry in list order: the first start column, its first row, then the first
// code at that cell.
template <class Rule>
std::optional<RunEntry> FirstEntry(const BitBoard& b, std::uint32_t groups,
                                   const std::array<std::uint32_t, BoardSize>& starts) {
    if (groups == 0) {
        return std::nullopt;
    }
    for (int x = std::countr_zero(groups) * Ops::Lanes;; ++x) {
        const std::uint32_t any = starts[static_cast<std::size_t>(x)];
        if (any == 0) {
            continue;
        }
        const int y = std::countr_zero(any);
        auto at = [&](std::uint32_t mask) { return ((mask >> y) & 1u) != 0; };
        std::uint8_t dir = DirDownLeft;
        if (at(Rule::template Of<ScalarOps, StepRight>(b, x))) {
            dir = DirRight;
        } else if (at(Rule::template Of<ScalarOps, StepDownRight>(b, x))) {
            dir = DirDownRight;
        } else if (at(Rule::template Of<ScalarOps, StepDown>(b, x))) {
            dir = DirDown;
        }
        return RunEntry{x, y, dir};
    }
}

// The rule's masks, a group of columns at a time up to the first group where one is set, which
// holds the first entry; the groups without a stone of `stones` are passed over, as every run
// starts at one.
template <class Rule>
std::optional<RunEntry> ScanRule(const BitBoard& b, std::uint8_t stones) {
    std::array<std::uint32_t, BoardSize> starts;
    for (int x = 0; x < BoardSize; x += Ops::Lanes) {
        if (Ops::IsZero(Ops::Along<StepDown, 0>(b, stones, x))) {
            continue;
        }
        const Word m = AnyCode<Rule, Ops>(b, x);
        if (!Ops::IsZero(m)) {
            Ops::Store(m, &starts[static_cast<std::size_t>(x)]);
            return FirstEntry<Rule>(b, 1u << (x / Ops::Lanes), starts);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<RunRuleEntry> ScanRunRules(const BitBoard& b) {
    // A list of 1001 slots holds every run while no colour has more than 250 stones, as one
    // stone starts at most four runs of a list.
    constexpr int kStonesThatFit = static_cast<int>(RunList::Capacity - 1) / 4;
    if (Ops::Count(b.Columns(ComputerStone), BoardSize) > kStonesThatFit ||
        Ops::Count(b.Columns(UserStone), BoardSize) > kStonesThatFit) {
        return std::nullopt;
    }
    if (const auto e = ScanRule<ExtendableThreesRule>(b, ComputerStone)) {
        return RunRuleEntry{5, *e};
    }
    if (const auto e = ScanRule<OpenUserThreesRule>(b, UserStone)) {
        return RunRuleEntry{6, *e};
    }
    if (const auto e = ScanRule<ExtendablePairsRule>(b, ComputerStone)) {
        return RunRuleEntry{7, *e};
    }
    return RunRuleEntry{};
}

namespace {

// Every column; or, with SkipEmpty, every column but those with no stone within four columns,
// where nothing can be found, and past a cell where a stone makes five only what a rule before
// it could still find.
// Bit g set where the columns of group g, from column g * Lanes, hold something.
struct Groups {
    std::array<std::uint32_t, 3> fill{};
    std::array<std::uint32_t, 3> split{};
};

// The first column of the first group in `groups` whose mask is not zero.
int FirstColumn(std::uint32_t groups, const std::array<std::uint32_t, BoardSize>& masks) {
    if (groups == 0) {
        return -1;
    }
    for (int x = std::countr_zero(groups) * Ops::Lanes;; ++x) {
        if (masks[static_cast<std::size_t>(x)] != 0) {
            return x;
        }
    }
}

template <bool SkipEmpty>
void Scan(const BitBoard& b, ColumnPatterns& out, Groups& groups) {
    static_assert(BoardSize % Ops::Lanes == 0);
    Word fives = Ops::Zero();
    for (int x = 0; x < BoardSize; x += Ops::Lanes) {
        const auto i = static_cast<std::size_t>(x);
        if constexpr (SkipEmpty) {
            Word near = Ops::Zero();
            for (const std::uint8_t v : {UserStone, ComputerStone}) {
                near = Ops::Or(near, Ops::Or(Ops::Along<StepRight, -4>(b, v, x),
                                             Ops::Or(Ops::Along<StepDown, 0>(b, v, x),
                                                     Ops::Along<StepRight, 4>(b, v, x))));
            }
            if (Ops::IsZero(near)) {
                for (const std::uint8_t v : {UserStone, ComputerStone}) {
                    Ops::Store(Ops::Zero(), &out.Fill[v][i]);
                    Ops::Store(Ops::Zero(), &out.Split[v][i]);
                }
                continue;
            }
        }
        Patterns p;
        if (!SkipEmpty || (groups.fill[UserStone] == 0 && groups.fill[ComputerStone] == 0)) {
            ScanGroup<Need::All>(b, x, p);
        } else if (groups.fill[ComputerStone] == 0) {
            ScanGroup<Need::WhiteFillAndFives>(b, x, p);
        } else {
            ScanGroup<Need::Fives>(b, x, p);
        }
        fives = Ops::Or(fives, p.fives);
        const Word empty = Ops::Along<StepDown, 0>(b, Empty, x);
        for (const std::uint8_t v : {UserStone, ComputerStone}) {
            const Word fill = Ops::And(p.fill[v], empty);
            Ops::Store(fill, &out.Fill[v][i]);
            Ops::Store(p.split[v], &out.Split[v][i]);
            if constexpr (SkipEmpty) {
                const std::uint32_t group = 1u << (x / Ops::Lanes);
                groups.fill[v] |= Ops::IsZero(fill) ? 0 : group;
                groups.split[v] |= Ops::IsZero(p.split[v]) ? 0 : group;
            }
        }
    }
    std::array<std::uint32_t, Ops::Lanes> lanes{};
    Ops::Store(fives, lanes.data());
    out.Fives = 0;
    for (const std::uint32_t lane : lanes) {
        out.Fives |= lane;
    }
}

// With everything inlined, as the branches keep the loop small enough for its registers.
[[gnu::flatten]] void ScanSkipping(const BitBoard& b, ColumnPatterns& out, Groups& groups) {
    Scan<true>(b, out, groups);
}

}  // namespace

void ScanColumns(const BitBoard& b, ColumnPatterns& out) {
    Groups unused;
    Scan<false>(b, out, unused);
}

PatternScan ScanPatterns(const BitBoard& b) {
    ColumnPatterns columns;
    Groups groups;
    ScanSkipping(b, columns, groups);
    PatternScan scan;
    scan.HoldsFive = columns.Fives != 0;
    auto first = [](std::uint32_t set, const std::array<std::uint32_t, BoardSize>& masks) {
        const int x = FirstColumn(set, masks);
        return x < 0 ? std::nullopt
                     : std::optional<Point>(
                           Point{x, std::countr_zero(masks[static_cast<std::size_t>(x)])});
    };
    scan.FiveCell[ComputerStone] = first(groups.fill[ComputerStone], columns.Fill[ComputerStone]);
    if (scan.FiveCell[ComputerStone]) {
        return scan;
    }
    scan.FiveCell[UserStone] = first(groups.fill[UserStone], columns.Fill[UserStone]);
    if (scan.FiveCell[UserStone]) {
        return scan;
    }
    for (const std::uint8_t v : {ComputerStone, UserStone}) {
        scan.SplitThreeStart[v] = first(groups.split[v], columns.Split[v]);
    }
    return scan;
}

}  // namespace gomoku
