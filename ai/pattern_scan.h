#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ai/bit_board.h"
#include "game/board.h"

namespace gomoku {

// What rules 1 to 4 look for, for both colours at once, and whether a five already stands: one
// pass over the columns of the masks, without a branch on what a column holds.
struct PatternScan {
    bool HoldsFive = false;
    // Indexed by the stone value 1 or 2: the first empty cell in walk order where a stone of that
    // value makes five.
    std::array<std::optional<Point>, 3> FiveCell;
    // The same for the gap of a split three, at the first stone in walk order that starts one,
    // with the gap at step 2 tried before the gap at step 1, code by code.
    std::array<std::optional<Point>, 3> SplitThreeGap;
};

// Meaningful for boards of the values 0, 1 and 2 only (BitBoard::Plain). A five that already
// stands sets HoldsFive; the cells then answer as if it were not there.
PatternScan ScanPatterns(const BitBoard& b);

}  // namespace gomoku
