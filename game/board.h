#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace gomoku {

constexpr int BoardSize = 20;

// Cell values. Black is always 1 and white 2, also when the computer plays both sides.
constexpr std::uint8_t Empty = 0;
constexpr std::uint8_t UserStone = 1;      // black
constexpr std::uint8_t ComputerStone = 2;  // white

// The one error the game raises: a board index outside 0..19.
class RangeError : public std::out_of_range {
  public:
    RangeError() : std::out_of_range("Range check error") {}
};

constexpr bool OnBoard(int x, int y) {
    return x >= 0 && x < BoardSize && y >= 0 && y < BoardSize;
}

// Direction codes of a straight line; each line is named from its end with the smaller Y
// (for a row, the smaller X). 0 means no direction.
constexpr std::uint8_t NoDir = 0;
constexpr std::uint8_t DirRight = 1;      // (+1, 0)
constexpr std::uint8_t DirDownRight = 2;  // (+1, +1)
constexpr std::uint8_t DirDown = 3;       // (0, +1)
constexpr std::uint8_t DirDownLeft = 4;   // (-1, +1)

// A cell, or a start cell of a line.
struct Point {
    std::int32_t X;
    std::int32_t Y;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Step {
    int dX;
    int dY;
};

// The step of a direction code 1..4; {0, 0} for any other code.
constexpr Step DirectionStep(std::uint8_t dir) {
    switch (dir) {
        case DirRight:
            return {1, 0};
        case DirDownRight:
            return {1, 1};
        case DirDown:
            return {0, 1};
        case DirDownLeft:
            return {-1, 1};
        default:
            return {0, 0};
    }
}

// Every board index goes through here, so nothing is read or written off the board.
constexpr std::size_t CheckedIndex(int i) {
    if (i < 0 || i >= BoardSize) {
        throw RangeError();
    }
    return static_cast<std::size_t>(i);
}

// One column of the board. Indexing checks the row before any cell is touched.
class BoardColumn {
  public:
    std::uint8_t& operator[](int y) { return cells_[CheckedIndex(y)]; }
    const std::uint8_t& operator[](int y) const { return cells_[CheckedIndex(y)]; }
    // The column's cells as stored, row 0 first, for readers that take them all at once.
    const std::array<std::uint8_t, BoardSize>& Cells() const { return cells_; }

    friend bool operator==(const BoardColumn&, const BoardColumn&) = default;

  private:
    friend class Board;
    std::array<std::uint8_t, BoardSize> cells_{};
};

// Board[X][Y]: X the column from the left, Y the row from the top; all cells start empty.
class Board {
  public:
    BoardColumn& operator[](int x) { return columns_[CheckedIndex(x)]; }
    const BoardColumn& operator[](int x) const { return columns_[CheckedIndex(x)]; }

    // The columns as stored, column 0 first.
    const std::array<BoardColumn, BoardSize>& Columns() const { return columns_; }

    void Clear() { columns_ = {}; }
    // 1 becomes 2 and 2 becomes 1 on every cell, in one pass over the storage; other values stay.
    void ExchangeStones();
    bool IsFull() const;
    int CountStones(std::uint8_t value) const;

    friend bool operator==(const Board&, const Board&) = default;

  private:
    std::array<BoardColumn, BoardSize> columns_{};
};

}  // namespace gomoku
