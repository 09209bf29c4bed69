#include "game/five_in_row.h"

#include <array>
#include <cstddef>
#include <cstring>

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

// No stone in the column: twenty bytes read as three words.
bool ColumnEmpty(const std::array<std::uint8_t, BoardSize>& cells) {
    static_assert(BoardSize == 20);
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint32_t c = 0;
    std::memcpy(&a, cells.data(), sizeof a);
    std::memcpy(&b, cells.data() + 8, sizeof b);
    std::memcpy(&c, cells.data() + 16, sizeof c);
    return (a | b | c) == 0;
}

}  // namespace

std::optional<FoundFive> FindFive(const Board& board) {
    for (int x = 0; x < BoardSize; ++x) {
        if (ColumnEmpty(board.Columns()[static_cast<std::size_t>(x)].Cells())) {
            continue;
        }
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

// With no five before the stone, each side of it holds at most four stones of its value, so
// every window of five along a line through it contains it. The walk meets first the window whose
// middle cell comes first in walk order, and for one middle cell tries the codes in the order
// 1, 3, 4, 2. The middles of one line run from the third cell to the third from its far end;
// along code 4 the one with the smaller X is at the far end, not at the start.
std::optional<FoundFive> FindFiveThrough(const Board& board, Point cell, std::uint8_t value) {
    auto holds = [&](int x, int y) { return OnBoard(x, y) && Cell(board, x, y) == value; };
    std::optional<FoundFive> best;
    if (value == Empty) {
        return best;
    }
    Point bestMiddle{BoardSize, BoardSize};
    for (const std::uint8_t dir : kTestOrder) {
        const Step s = DirectionStep(dir);
        int before = 0;
        while (before < 4 && holds(cell.X - (before + 1) * s.dX, cell.Y - (before + 1) * s.dY)) {
            ++before;
        }
        int after = 0;
        while (after < 4 && holds(cell.X + (after + 1) * s.dX, cell.Y + (after + 1) * s.dY)) {
            ++after;
        }
        if (before + after + 1 < 5) {
            continue;
        }
        const Point first{cell.X + (2 - before) * s.dX, cell.Y + (2 - before) * s.dY};
        const Point last{cell.X + (after - 2) * s.dX, cell.Y + (after - 2) * s.dY};
        const bool lastFirst = last.X < first.X || (last.X == first.X && last.Y < first.Y);
        const Point middle = lastFirst ? last : first;
        if (middle.X < bestMiddle.X || (middle.X == bestMiddle.X && middle.Y < bestMiddle.Y)) {
            bestMiddle = middle;
            best = FoundFive{value, middle.X - 2 * s.dX, middle.Y - 2 * s.dY, dir};
        }
    }
    return best;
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

bool CheckFiveThrough(GameState& state, Point cell) {
    const std::optional<FoundFive> five =
        FindFiveThrough(state.Board, cell, state.Board[cell.X][cell.Y]);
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
