#include "game/board.h"

namespace gomoku {

bool Board::IsFull() const {
    return CountStones(Empty) == 0;
}

// Branch-free, so that the compiler may take many cells at a time: v - 1 is below 2 only for
// the two stone values, and v ^ 3 exchanges them.
void Board::ExchangeStones() {
    for (BoardColumn& column : columns_) {
        for (std::uint8_t& v : column.cells_) {
            const auto stone = static_cast<std::uint8_t>(static_cast<std::uint8_t>(v - 1) < 2);
            v = static_cast<std::uint8_t>(v ^ (stone * 3));
        }
    }
}

int Board::CountStones(std::uint8_t value) const {
    int count = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            count += (*this)[x][y] == value ? 1 : 0;
        }
    }
    return count;
}

}  // namespace gomoku
