#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "game/board.h"

namespace gomoku {

// Where the cells lie in the board's client area, in logical pixels: the one map between a
// pixel and a cell, for the game's clicks, the picture and the keys.
constexpr int BoardOrigin = 25;  // the first grid line, the left and top edge of cell 0
constexpr int CellPixels = 25;

// The cell index under a pixel as the game reads a click: truncated toward zero, so the margin
// pixels 1..24 still fall on cell 0. Far-off pixels are clamped just off the board rather than
// overflowing, so that the board's own check reports them.
constexpr int CellIndex(std::int32_t pixel) {
    const std::int64_t index = (std::int64_t{pixel} - BoardOrigin) / CellPixels;
    return static_cast<int>(std::clamp<std::int64_t>(index, -1, BoardSize));
}

constexpr Point CellAt(std::int32_t x, std::int32_t y) {
    return {CellIndex(x), CellIndex(y)};
}

// The cell whose square holds the pixel; none in the margins.
constexpr std::optional<Point> SquareHolding(std::int32_t x, std::int32_t y) {
    const Point cell = CellAt(x, y);
    if (x < BoardOrigin || y < BoardOrigin || !OnBoard(cell.X, cell.Y)) {
        return std::nullopt;
    }
    return cell;
}

// The first pixel of a cell's square along one axis, and the middle one.
constexpr int CellEdge(int index) {
    return BoardOrigin + index * CellPixels;
}
constexpr int CellCentre(int index) {
    return CellEdge(index) + CellPixels / 2;
}

}  // namespace gomoku
