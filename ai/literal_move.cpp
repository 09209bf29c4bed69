#include "ai/literal_move.h"

#include <cstddef>
#include <optional>

#include "ai/move_rules.h"
#include "game/five_in_row.h"

namespace gomoku {

// Rules 1 and 2: the first empty cell where a stone of value makes five.
std::optional<Point> LiteralFiveByTrial(GameState& state, std::uint8_t value) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            std::uint8_t& cell = state.Board[x][y];
            if (cell != Empty) {
                continue;
            }
            cell = value;
            const bool five = CheckFive(state);
            cell = Empty;
            if (five) {
                return Point{x, y};
            }
        }
    }
    return std::nullopt;
}

// Rules 3 and 4: three of value in four adjacent cells with one gap, both outer cells empty.
// At each stone the gap at step 2 is tried before the gap at step 1, direction by direction.
std::optional<Point> LiteralSplitThree(const Board& board, std::uint8_t value) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (board[x][y] != value) {
                continue;
            }
            for (std::uint8_t dir = DirRight; dir <= DirDownLeft; ++dir) {
                const rules::RunCells r({x, y}, dir);
                if (!r.On(-1) || !r.On(4)) {
                    continue;
                }
                auto is = [&](int k, std::uint8_t v) {
                    const Point c = r.At(k);
                    return board[c.X][c.Y] == v;
                };
                if (!is(-1, Empty) || !is(3, value) || !is(4, Empty)) {
                    continue;
                }
                if (is(1, value) && is(2, Empty)) {
                    return r.At(2);
                }
                if (is(1, Empty) && is(2, value)) {
                    return r.At(1);
                }
            }
        }
    }
    return std::nullopt;
}

namespace {

// The board read cell by cell through its checked index, with the run lists of the board as
// the move found it.
class LiteralView {
  public:
    LiteralView(const Board& board, const RunCatalogue& lists) : board_(board), lists_(lists) {}

    bool IsEmpty(int x, int y) const { return OnBoard(x, y) && board_[x][y] == Empty; }

    template <class F>
    void ForEachOwnStone(F&& f) const {
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                if (board_[x][y] == ComputerStone) {
                    f(x, y, [&](std::size_t k) {
                        return IsEmpty(x + rules::Neighbours[k].dX, y + rules::Neighbours[k].dY);
                    });
                }
            }
        }
    }

    bool CentreHasEmptyCell() const {
        for (int x = rules::CentreFirst; x <= rules::CentreLast; ++x) {
            for (int y = rules::CentreFirst; y <= rules::CentreLast; ++y) {
                if (board_[x][y] == Empty) {
                    return true;
                }
            }
        }
        return false;
    }

    Point FirstEmptyCell() const {
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                if (board_[x][y] == Empty) {
                    return {x, y};
                }
            }
        }
        return {0, 0};  // unreachable: the board has an empty cell
    }

    bool IsFull() const { return board_.IsFull(); }
    std::optional<Point> FiveByTrial(GameState& state, std::uint8_t value) const {
        return LiteralFiveByTrial(state, value);
    }
    std::optional<Point> SplitThree(std::uint8_t value) const {
        return LiteralSplitThree(board_, value);
    }
    std::optional<Point> RunRules() const { return rules::RunRules(*this, lists_); }

  private:
    const Board& board_;
    const RunCatalogue& lists_;
};

}  // namespace

std::optional<Point> LiteralComputerMove(GameState& state, RandomSource& random,
                                         RunCatalogue& lists) {
    lists.Clear();
    // Collected whichever rule chooses, so that the lists are always those of the move; none on
    // a full board, where nothing is played.
    if (!state.Board.IsFull()) {
        lists.Collect(state.Board);
    }
    return rules::PlayMove(state, LiteralView(state.Board, lists), random);
}

}  // namespace gomoku
