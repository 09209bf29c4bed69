#pragma once

#include <array>
#include <cstdint>

#include "game/board.h"

namespace gomoku {

// The instructions that the masks are built and read with: plain integer ones, which every
// machine has, or SSE2's, which read sixteen cells or four columns at once. The machine's own
// choice is NativeInstructions; on a machine with SSE2 the plain code is built too, so that the
// tests hold it against the other and against the reference where the SSE2 one is the default.
struct PlainInstructions {};
#if defined(__SSE2__)
struct Sse2Instructions {};
using NativeInstructions = Sse2Instructions;
#else
using NativeInstructions = PlainInstructions;
#endif

// The board as one mask per column and cell value: bit Y of Column(v, X) is set when cell
// (X, Y) holds v (0, 1 or 2). Four columns of nothing on either side let a pattern look four
// cells past an edge without a bounds test: off the board no cell is empty and none holds a
// stone.
class BitBoard {
  public:
    static constexpr int Pad = 4;
    static constexpr std::uint32_t AllRows = (1u << BoardSize) - 1;

    explicit BitBoard(const Board& board) : BitBoard(board, NativeInstructions{}) {}
    // Built with the code for the instructions I, one of those above.
    template <class I>
    BitBoard(const Board& board, I);

    // False when some cell holds a value other than 0, 1 and 2.
    bool Plain() const { return plain_; }

    std::uint32_t Column(std::uint8_t value, int x) const { return masks_[value][x + Pad]; }

    // Column(value, x) at [x], for x from -Pad to BoardSize + Pad - 1: for readers that take
    // several columns at a time.
    const std::uint32_t* Columns(std::uint8_t value) const { return masks_[value].data() + Pad; }

    bool Holds(std::uint8_t value, int x, int y) const {
        return OnBoard(x, y) && ((masks_[value][x + Pad] >> y) & 1u) != 0;
    }

    // For each cell (x, Y) of column x, whether the cell K steps along S holds value, at bit Y.
    // Bits of rows past 19 may be set; a pattern that includes its own cell masks them off.
    template <Step S, int K>
    std::uint32_t Along(std::uint8_t value, int x) const {
        static_assert(K * S.dX >= -Pad && K * S.dX <= Pad);
        const std::uint32_t m = masks_[value][x + K * S.dX + Pad];
        if constexpr (K * S.dY >= 0) {
            return m >> (K * S.dY);
        } else {
            return m << (-K * S.dY);
        }
    }

  private:
    std::array<std::array<std::uint32_t, BoardSize + 2 * Pad>, 3> masks_{};
    bool plain_ = true;
};

inline constexpr Step StepRight = DirectionStep(DirRight);
inline constexpr Step StepDownRight = DirectionStep(DirDownRight);
inline constexpr Step StepDown = DirectionStep(DirDown);
inline constexpr Step StepDownLeft = DirectionStep(DirDownLeft);

}  // namespace gomoku
