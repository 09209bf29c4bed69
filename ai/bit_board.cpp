#include "ai/bit_board.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gomoku {

namespace {

using Cells = std::array<std::uint8_t, BoardSize>;

struct ColumnMasks {
    std::uint32_t empty;
    std::uint32_t one;
    std::uint32_t two;
    int ones;
    int twos;
};

#if defined(__SSE2__)

// Sixteen cells at a time: rows 0 to 15, and rows 4 to 19. The counts take rows 16 to 19 from
// the last four bytes of the second load.
ColumnMasks MasksOf(const Cells& cells) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data()));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + 4));
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i lastFour = _mm_set_epi32(0x01010101, 0, 0, 0);
    auto rows = [&](std::uint8_t value, int* count) {
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        const __m128i lo = _mm_cmpeq_epi8(low, v);
        const __m128i hi = _mm_cmpeq_epi8(high, v);
        if (count != nullptr) {
            const __m128i c = _mm_add_epi8(_mm_and_si128(lo, ones), _mm_and_si128(hi, lastFour));
            const __m128i sums = _mm_sad_epu8(c, _mm_setzero_si128());
            *count = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
        return static_cast<std::uint32_t>(_mm_movemask_epi8(lo)) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(hi)) << 4;
    };
    ColumnMasks m{};
    m.empty = rows(Empty, nullptr);
    m.one = rows(UserStone, &m.ones);
    m.two = rows(ComputerStone, &m.twos);
    return m;
}

#else

ColumnMasks MasksOf(const Cells& cells) {
    ColumnMasks m{0, 0, 0, 0, 0};
    for (int y = 0; y < BoardSize; ++y) {
        const std::uint8_t v = cells[static_cast<std::size_t>(y)];
        m.empty |= std::uint32_t{v == Empty} << y;
        m.one |= std::uint32_t{v == UserStone} << y;
        m.two |= std::uint32_t{v == ComputerStone} << y;
        m.ones += v == UserStone ? 1 : 0;
        m.twos += v == ComputerStone ? 1 : 0;
    }
    return m;
}

#endif

}  // namespace

// Straight from the board's storage, a column at a time.
BitBoard::BitBoard(const Board& board) {
    std::uint32_t odd = 0;
    for (int x = 0; x < BoardSize; ++x) {
        const ColumnMasks m = MasksOf(board.Columns()[static_cast<std::size_t>(x)].Cells());
        masks_[Empty][x + Pad] = m.empty;
        masks_[UserStone][x + Pad] = m.one;
        masks_[ComputerStone][x + Pad] = m.two;
        odd |= ~(m.empty | m.one | m.two) & AllRows;
        stones_[UserStone] += m.ones;
        stones_[ComputerStone] += m.twos;
    }
    plain_ = odd == 0;
}

}  // namespace gomoku
