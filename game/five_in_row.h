#pragma once

#include <cstdint>
#include <optional>

#include "game/board.h"
#include "game/game_state.h"

namespace gomoku {

struct FoundFive {
    std::uint8_t Value;  // 1 or 2
    std::int32_t X;      // start cell
    std::int32_t Y;
    std::uint8_t Dir;

    friend bool operator==(const FoundFive&, const FoundFive&) = default;
};

// The first five on the board: middle cells column by column, and for one middle cell the row,
// the column, the rising diagonal, then the falling one. A longer line counts as a five.
std::optional<FoundFive> FindFive(const Board& board);

// The five that FindFive records once a stone of value stands at cell, on a board that held no
// five before: every five then passes through that cell. The cell is read as holding value,
// whatever the board holds there, so a trial stone need not be set. None when it makes no five.
std::optional<FoundFive> FindFiveThrough(const Board& board, Point cell, std::uint8_t value);

// Writes a found five into the record: Winner, then WinX and WinY, then WinDir.
void RecordFive(GameState& state, const FoundFive& five);

// The silent check: records the first five and says whether there was one; changes nothing
// otherwise.
bool CheckFive(GameState& state);

// The same after a stone at cell on a board that held no five before it: only the four lines
// through the cell are read.
bool CheckFiveThrough(GameState& state, Point cell);

// Writes value into the five cells of the recorded line; nothing when no line is recorded.
void PaintLine(GameState& state, std::uint8_t value);

}  // namespace gomoku
