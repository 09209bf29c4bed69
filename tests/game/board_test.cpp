/*
 * Pins the starting values of a game state, the column-first indexing of the board, the range
 * check on both indices and the unit steps of the line directions. Each test builds its own board
 * or state, so none depends on another having run. The off-board cells are parameters of one
 * fixture, and each pair runs as a test of its own.
 */
#include <gtest/gtest.h>

#include <utility>

#include "game/board.h"
#include "game/game_state.h"

namespace gomoku {
namespace {

TEST(GameState, StartsEmptyWithRecordCleared) {
    const GameState s;
    EXPECT_EQ(s.Board.CountStones(Empty), BoardSize * BoardSize);
    EXPECT_EQ(s.BlinkHidden, 0);
    EXPECT_EQ(s.WinX, 0);
    EXPECT_EQ(s.WinY, 0);
    EXPECT_EQ(s.WinDir, NoDir);
    EXPECT_EQ(s.Winner, 0);
    EXPECT_EQ(s.GameOver, 0);
}

TEST(Board, FirstIndexIsTheColumn) {
    Board board;
    board[19][0] = UserStone;  // the top right cell
    board[0][19] = ComputerStone;
    EXPECT_EQ(board[19][0], UserStone);
    EXPECT_EQ(board[0][19], ComputerStone);
    EXPECT_EQ(board[0][0], Empty);
    // 398 is the 400 cells of the 20 by 20 board less two stones; had both writes landed on one
    // cell, 399 would be left.
    EXPECT_EQ(board.CountStones(Empty), 398);
}

struct OffBoard {
    int x;
    int y;
};

class BoardRange : public ::testing::TestWithParam<OffBoard> {};

TEST_P(BoardRange, RaisesBeforeTouchingAnyCell) {
    Board board;
    board[5][5] = UserStone;
    const Board before = board;
    const auto [x, y] = GetParam();
    try {
        board[x][y] = ComputerStone;
        FAIL() << "no range error";
    } catch (const RangeError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
    // as_const selects the read access of a const board, which has to raise just as the write
    // does.
    EXPECT_THROW((void)std::as_const(board)[x][y], RangeError);
    EXPECT_EQ(board, before);
}

// {0, -1} and {0, 20} have a valid column, so they pass only if the row index is checked too.
INSTANTIATE_TEST_SUITE_P(Cells, BoardRange,
                         ::testing::Values(OffBoard{20, 0}, OffBoard{0, -1}, OffBoard{-1, 0},
                                           OffBoard{0, 20}, OffBoard{-1, 20}));

TEST(Directions, StepsWalkTheFourLines) {
    // Code 4 from (4, 0) runs down to the left edge; code 2 from (15, 15) ends in the corner.
    const Step down_left = DirectionStep(DirDownLeft);
    EXPECT_EQ(4 + 4 * down_left.dX, 0);
    EXPECT_EQ(0 + 4 * down_left.dY, 4);
    const Step down_right = DirectionStep(DirDownRight);
    EXPECT_EQ(15 + 4 * down_right.dX, 19);
    EXPECT_EQ(15 + 4 * down_right.dY, 19);
    EXPECT_EQ(DirectionStep(DirRight).dX, 1);
    EXPECT_EQ(DirectionStep(DirRight).dY, 0);
    EXPECT_EQ(DirectionStep(DirDown).dX, 0);
    EXPECT_EQ(DirectionStep(DirDown).dY, 1);
    EXPECT_EQ(DirectionStep(NoDir).dX, 0);
    EXPECT_EQ(DirectionStep(NoDir).dY, 0);
}

}  // namespace
}  // namespace gomoku
