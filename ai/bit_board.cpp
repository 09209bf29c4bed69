#include "ai/bit_board.h"

namespace gomoku {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101;

// Bit i of the result is bit 0 of byte i.
constexpr std::uint32_t GatherLowBits(std::uint64_t w) {
    return static_cast<std::uint32_t>(((w & kLowBits) * 0x0102040810204080) >> 56);
}

}  // namespace

// Eight cells at a time: with values 0..2 bit 0 of a byte says 1 and bit 1 says 2.
BitBoard::BitBoard(const Board& board) {
    std::uint64_t odd = 0;
    for (int x = 0; x < BoardSize; ++x) {
        const BoardColumn& column = board[x];
        for (int y0 = 0; y0 < BoardSize; y0 += 8) {
            const int count = BoardSize - y0 < 8 ? BoardSize - y0 : 8;
            std::uint64_t w = 0;
            for (int i = 0; i < count; ++i) {
                w |= std::uint64_t{column[y0 + i]} << (8 * i);
            }
            const std::uint64_t one = w & kLowBits;
            const std::uint64_t two = (w >> 1) & kLowBits;
            odd |= (w & ~(kLowBits | kLowBits << 1)) | (one & two);
            const std::uint32_t rows = (1u << count) - 1;
            masks_[Empty][x + Pad] |= (GatherLowBits(~(one | two)) & rows) << y0;
            masks_[UserStone][x + Pad] |= GatherLowBits(one) << y0;
            masks_[ComputerStone][x + Pad] |= GatherLowBits(two) << y0;
        }
    }
    plain_ = odd == 0;
}

}  // namespace gomoku
