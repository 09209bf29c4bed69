#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/board.h"

namespace gomoku::testing {

void Place(Board& board, std::initializer_list<Point> cells, std::uint8_t value);
void Place(Board& board, const std::vector<Point>& cells, std::uint8_t value);

// Cells (x0 + k*dx, y0 + k*dy) for k in 0..count-1.
std::vector<Point> Line(int x0, int y0, int dx, int dy, int count);
// The same without the cell gap.
std::vector<Point> Line(int x0, int y0, int dx, int dy, int count, Point gap);

std::vector<Point> Join(std::initializer_list<std::vector<Point>> parts);

// Stones in runs of at most two along every line: a board of them holds no five, and nothing
// for the computer player's rules to do.
std::uint8_t NoFivePattern(int x, int y);

// The board as twenty rows of '.', 'x' (1), 'o' (2) or '?' (anything else).
std::string Picture(const Board& board);

}  // namespace gomoku::testing
