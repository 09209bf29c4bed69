#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ai/bit_board.h"
#include "ai/run_catalogue.h"
#include "game/board.h"

namespace gomoku {

// What rules 1 to 4 look for in each column, for both colours, and the fives already there.
struct ColumnPatterns {
    std::uint32_t Fives = 0;  // start cells, in any column, of a five of either colour
    // Indexed by the stone value 1 or 2, then by the column: the empty cells where a stone of
    // that value makes five, and the stones of that value that start a split three. Left as
    // they are until ScanColumns fills them; row 0 is never used.
    std::array<std::array<std::uint32_t, BoardSize>, 3> Fill;
    std::array<std::array<std::uint32_t, BoardSize>, 3> Split;
};

// Each scan is built for the machine's own instructions and, where they are not the plain ones,
// for the plain ones too (see BitBoard); both give the same answers.

// Every column, without a branch on what a column holds. Meaningful for boards of the values 0,
// 1 and 2 only (BitBoard::Plain).
template <class I = NativeInstructions>
void ScanColumns(const BitBoard& b, ColumnPatterns& out);

// The cells that rules 1 to 4 choose, for both colours, and whether a five already stands. Each
// cell is looked for only while the rules before it in their order (1: white makes five, 2:
// black makes five, 3 and 4: the split threes of white and of black) have found none, and is
// none otherwise.
struct PatternScan {
    bool HoldsFive = false;
    // Indexed by the stone value 1 or 2: the first empty cell in walk order where a stone of that
    // value makes five. A five already there does not count.
    std::array<std::optional<Point>, 3> FiveCell;
    // The first stone of that value in walk order that starts a split three.
    std::array<std::optional<Point>, 3> SplitThreeStart;
};

// The same scan, passing over the columns with no stone within four columns of them.
template <class I = NativeInstructions>
PatternScan ScanPatterns(const BitBoard& b);

// The gap that rules 3 and 4 play for the split three of value that starts at start: the gap at
// step 2 before the gap at step 1, code by code. Put off until a rule asks, as most moves are
// chosen before.
Point SplitThreeGap(const BitBoard& b, std::uint8_t value, Point start);

// The entry that rules 5 to 7 take from their lists: the first rule, in that order, that takes
// one, and its first entry in list order (start column, then row, then code) that it accepts:
// an own three with its four counted cells on the board and three of them empty (rule 5), the
// user's three with both ends empty (rule 6), an own pair with an empty end (rule 7). Found from
// the masks, as if the lists held every run; none where a colour has more than 250 stones, as
// the lists may then drop the run a rule would take.
struct RunRuleEntry {
    std::uint8_t Rule = 0;  // 5, 6 or 7; 0 when no rule takes an entry
    RunEntry Entry;
};

template <class I = NativeInstructions>
std::optional<RunRuleEntry> ScanRunRules(const BitBoard& b);

}  // namespace gomoku
