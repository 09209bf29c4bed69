#include "game/five_in_row.h"

#include <array>
#include <cstddef>

namespace gomoku {

namespace {

// The order in which the four lines through one middle cell are tried.
constexpr std::array<std::uint8_t, 4> kTestOrder = {DirRight, DirDown, DirDownLeft, DirDownRight};

// A cell already known to lie on the board, read from the storage: the walk reads each cell
// several hundred times per move of the literal player.
std::uint8_t Cell(const Board& board, int x, int y) {
    return board.Columns()[static_cast<std::size_t>(x)].Cells()[static_cast<std::size_t>(y)];
}

bool FiveThrough(const Board& board, int x, int y, Step step, std::uint8_t value) {
    if (!OnBoard(x - 2 * step.dX, y - 2 * step.dY) || !OnBoard(x + 2 * step.dX, y + 2 * step.dY)) {
        return false;
    }
    for (int k = -2; k <= 2; ++k) {
        if (k != 0 && Cell(board, x + k * step.dX, y + k * step.dY) != value) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<FoundFive> FindFive(const Board& board) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const std::uint8_t value = Cell(board, x, y);
            if (value == Empty) {
                continue;
            }
            for (const std::uint8_t dir : kTestOrder) {
                const Step step = DirectionStep(dir);
                if (FiveThrough(board, x, y, step, value)) {
                    return FoundFive{value, x - 2 * step.dX, y - 2 * step.dY, dir};
                }
            }
        }
    }
    return std::nullopt;
}

void RecordFive(GameState& state, const FoundFive& five) {
    state.Winner = five.Value;
    state.WinX = five.X;
    state.WinY = five.Y;
    state.WinDir = five.Dir;
}

bool CheckFive(GameState& state) {
    const std::optional<FoundFive> five = FindFive(state.Board);
    if (!five) {
        return false;
    }
    RecordFive(state, *five);
    return true;
}

void PaintLine(GameState& state, std::uint8_t value) {
    const Step step = DirectionStep(state.WinDir);
    if (step.dX == 0 && step.dY == 0) {
        return;
    }
    for (int k = 0; k < 5; ++k) {
        state.Board[state.WinX + k * step.dX][state.WinY + k * step.dY] = value;
    }
}

}  // namespace gomoku
