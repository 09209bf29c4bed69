/*
 * Turns the board's cell bytes into one bit mask per column and value, which the pattern scans
 * then combine with shifts and ANDs. The constructor takes the columns in turn, and its tag
 * argument picks the MasksOf overload by type, at compile time.
 */
#include "ai/bit_board.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gomoku {

namespace {

using Cells = std::array<std::uint8_t, BoardSize>;

// Bit y stands for row y; a row set in none of the three holds some other value.
struct ColumnMasks {
    std::uint32_t empty;
    std::uint32_t one;
    std::uint32_t two;
};

ColumnMasks MasksOf(const Cells& cells, PlainInstructions) {
    ColumnMasks m{0, 0, 0};
    for (int y = 0; y < BoardSize; ++y) {
        const std::uint8_t v = cells[static_cast<std::size_t>(y)];
        m.empty |= std::uint32_t{v == Empty} << y;
        m.one |= std::uint32_t{v == UserStone} << y;
        m.two |= std::uint32_t{v == ComputerStone} << y;
    }
    return m;
}

#if defined(__SSE2__)

// Sixteen cells at a time: rows 0 to 15, and rows 4 to 19.
ColumnMasks MasksOf(const Cells& cells, Sse2Instructions) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data()));
    // Starting at 4 ends the load on the last of the 20 cells; starting at 16 would read past the
    // array.
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + 4));
    auto rows = [&](std::uint8_t value) {
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        const auto lo = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, v)));
        const auto hi = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, v)));
        // Bit 0 of hi is row 4, so row 17 arrives as bit 13 and moves to 17; rows 4 to 15 are read
        // twice and agree.
        return lo | hi << 4;
    };
    return {rows(Empty), rows(UserStone), rows(ComputerStone)};
}

#endif

}  // namespace

// Straight from the board's storage, a column at a time.
template <class I>
BitBoard::BitBoard(const Board& board, I) {
    std::uint32_t odd = 0;
    for (int x = 0; x < BoardSize; ++x) {
        const ColumnMasks m = MasksOf(board.Columns()[static_cast<std::size_t>(x)].Cells(), I{});
        masks_[Empty][x + Pad] = m.empty;
        masks_[UserStone][x + Pad] = m.one;
        masks_[ComputerStone][x + Pad] = m.two;
        // The complement also sets the bits above the last row, which AllRows clears; otherwise
        // odd would never be zero.
        odd |= ~(m.empty | m.one | m.two) & AllRows;
    }
    plain_ = odd == 0;
}

// The constructor's body is visible only here, so each tag other files use needs its
// instantiation.
template BitBoard::BitBoard(const Board&, PlainInstructions);
#if defined(__SSE2__)
template BitBoard::BitBoard(const Board&, Sse2Instructions);
#endif

}  // namespace gomoku
