#include "game/board.h"

namespace gomoku {

bool Board::IsFull() const {
    return CountStones(Empty) == 0;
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
