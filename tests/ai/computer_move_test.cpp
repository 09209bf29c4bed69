/*
 * Checks the cell ComputerMove picks, the draws it takes, the game state it leaves and the run
 * lists it hands back. Stones are placed on a fresh GameState, a ScriptedRandom feeds fixed draws,
 * and the result is compared with a separately built expectation. The table covers the order of
 * the rules, and the single tests cover the recorded five, a full centre, a full board and the
 * lists. Since ComputerMove changes the state it is given, expectations are built or copied before
 * the call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "game/five_in_row.h"
#include "support/board_patterns.h"
#include "support/scripted_random.h"

namespace gomoku {
namespace {

using testing::Join;
using testing::Line;
using testing::NoFivePattern;
using testing::ScriptedRandom;

struct MoveCase {
    std::string name;
    std::vector<Point> computer;
    std::vector<Point> user;
    // Must be exactly the draws the move consumes, rejected ones included: OccupiedDrawIsRepeated
    // lists four because (5, 5) is taken and a second pair is needed.
    std::vector<int> draws;
    Point move;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class ComputerMoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ComputerMoveTable, PlaysTheRuleOfHighestPriority) {
    const MoveCase& c = GetParam();
    GameState s;
    testing::Place(s.Board, c.computer, ComputerStone);
    testing::Place(s.Board, c.user, UserStone);
    // A five already standing would also be found by the FindFive calls below and spoil the
    // expected record.
    ASSERT_FALSE(FindFive(s.Board)) << "a position the computer is never asked about";
    GameState want = s;
    want.Board[c.move.X][c.move.Y] = ComputerStone;
    // Trials of rules 1 and 2 may record the five they tried; nothing else changes.
    std::optional<FoundFive> tried = FindFive(want.Board);
    // The computer's own five comes first; only without one is a user stone tried in the same
    // cell. In BlockFive a user stone at (10, 1) completes (10, 1) to (10, 5). The computer stone
    // is then put back, because this board is compared as a whole.
    if (!tried) {
        want.Board[c.move.X][c.move.Y] = UserStone;
        tried = FindFive(want.Board);
        want.Board[c.move.X][c.move.Y] = ComputerStone;
    }
    if (tried) {
        RecordFive(want, *tried);
    }

    ScriptedRandom random(c.draws);
    EXPECT_EQ(ComputerMove(s, random), std::optional<Point>(c.move));
    EXPECT_EQ(random.Consumed(), c.draws.size());
    EXPECT_EQ(s, want) << "expected the move (" << c.move.X << ", " << c.move.Y << ")";
}

// Without a rule that applies, the expected cell starts at 5 plus each draw, so {3, 4} gives (8,
// 9). The walk cases shift it by the remainder of x + y divided by 5. In WalkSteersItself, (5, 5)
// has remainder 0 and becomes (4, 3) at stone (3, 3); its sum 7 leaves 2, so stone (10, 12) gives
// (10, 13). Names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Positions, ComputerMoveTable,
    ::testing::Values(
        MoveCase{"DefaultCell", {}, {{1, 1}, {2, 1}}, {3, 4}, {8, 9}},
        MoveCase{"OccupiedDrawIsRepeated", {}, {{5, 5}}, {0, 0, 1, 1}, {6, 6}},
        MoveCase{"WalkRemainder0", {{0, 0}}, {{12, 12}}, {0, 0}, {1, 0}},
        MoveCase{"WalkRemainder1", {{0, 0}}, {{12, 12}}, {0, 1}, {1, 1}},
        MoveCase{"WalkRemainder2", {{0, 0}}, {{12, 12}}, {0, 2}, {0, 1}},
        MoveCase{"WalkRemainder3OffBoard", {{0, 0}}, {{12, 12}}, {0, 3}, {5, 8}},
        MoveCase{"WalkRemainder4OffBoard", {{0, 0}}, {{12, 12}}, {0, 4}, {5, 9}},
        MoveCase{"WalkRemainder3", {{10, 10}}, {}, {0, 3}, {9, 10}},
        MoveCase{"WalkRemainder4", {{10, 10}}, {}, {0, 4}, {10, 9}},
        MoveCase{"WalkSteersItself", {{3, 3}, {10, 12}}, {{15, 1}}, {0, 0}, {10, 13}},
        MoveCase{"WinBeforeBlock",
                 Line(4, 10, 1, 0, 4),
                 Join({{{3, 10}}, Line(10, 2, 0, 1, 4)}),
                 {0, 0},
                 {8, 10}},
        MoveCase{"FirstWinningCellInWalkOrder", Line(6, 8, 1, 0, 4), {}, {0, 0}, {5, 8}},
        MoveCase{"BlockFive", {}, Line(10, 2, 0, 1, 4), {0, 0}, {10, 1}},
        MoveCase{"OwnSplitThreeBeforeUsers",
                 {{4, 7}, {5, 7}, {7, 7}},
                 {{10, 4}, {10, 6}, {10, 7}},
                 {0, 0},
                 {6, 7}},
        MoveCase{"BlockSplitThree", {}, {{10, 4}, {10, 6}, {10, 7}}, {0, 0}, {10, 5}},
        MoveCase{"ExtendThreeBeforeBlockingOpenThree",
                 Line(3, 15, 1, 0, 3),
                 Line(10, 5, 0, 1, 3),
                 {0, 0},
                 {2, 15}},
        MoveCase{
            "ExtendThreeAfterWhenBeforeTaken", Line(6, 10, 1, 0, 3), {{5, 10}}, {0, 0}, {9, 10}},
        MoveCase{"ExtendThreeDownLeft", {{8, 7}, {9, 6}, {10, 5}}, {}, {0, 0}, {11, 4}},
        MoveCase{"BlockOpenThreeAtSmallerX", {}, Line(6, 6, 1, 0, 3), {0, 0}, {5, 6}},
        MoveCase{"OpenThreeAtLeftEdgeIgnored", {}, Line(0, 5, 1, 0, 3), {2, 3}, {7, 8}},
        MoveCase{"OpenThreeAtRightEdgeIgnored", {}, Line(17, 5, 1, 0, 3), {2, 3}, {7, 8}},
        MoveCase{"CornerThreeFallsToPair", Line(0, 0, 1, 1, 3), {}, {0, 0}, {3, 3}},
        MoveCase{"ExtendPairAfter", {{10, 10}, {11, 10}}, {{9, 10}}, {2, 3}, {12, 10}},
        MoveCase{
            "BlockedPairLeavesDefault", {{10, 10}, {11, 10}}, {{9, 10}, {12, 10}}, {2, 3}, {7, 8}}),
    [](const auto& info) { return info.param.name; });

// A blocking move still leaves the user as Winner in the record, although the cell played holds a
// computer stone.
TEST(ComputerMove, TrialsLeaveTheTriedFiveRecorded) {
    struct Case {
        std::vector<Point> computer, user;
        FoundFive recorded;
    } cases[] = {
        {Line(6, 8, 1, 0, 4), {}, {ComputerStone, 5, 8, DirRight}},
        {{}, Line(10, 2, 0, 1, 4), {UserStone, 10, 1, DirDown}},  // the prevented five
    };
    for (const Case& c : cases) {
        GameState s;
        testing::Place(s.Board, c.computer, ComputerStone);
        testing::Place(s.Board, c.user, UserStone);
        ScriptedRandom random{0, 0};
        ASSERT_TRUE(ComputerMove(s, random));
        EXPECT_EQ((FoundFive{s.Winner, s.WinX, s.WinY, s.WinDir}), c.recorded);
    }
}

TEST(ComputerMove, FullCentreTakesNoDrawAndStillPlaysAnEmptyCell) {
    GameState s;
    // Draws 0 to 9 reach just 5 to 14 on each axis, so this fills every cell a draw could name.
    for (int x = 5; x <= 14; ++x) {
        for (int y = 5; y <= 14; ++y) {
            s.Board[x][y] = NoFivePattern(x, y);
        }
    }
    ASSERT_FALSE(FindFive(s.Board));
    Board want = s.Board;
    ScriptedRandom random{};  // any draw would throw
    const std::optional<Point> played = ComputerMove(s, random);
    ASSERT_TRUE(played);
    // Looked up in the copy taken before the move, as the state already holds the new stone.
    EXPECT_EQ(want[played->X][played->Y], Empty);
    want[played->X][played->Y] = ComputerStone;
    EXPECT_EQ(s.Board, want);
}

TEST(ComputerMove, LastEmptyCellAndFullBoard) {
    GameState s;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            s.Board[x][y] = NoFivePattern(x, y);
        }
    }
    ASSERT_FALSE(FindFive(s.Board));
    // Emptied after the check, so the corner is the single cell left; the move below fills it and
    // yields the full board for the second half.
    s.Board[0][0] = Empty;
    ScriptedRandom random{};
    EXPECT_EQ(ComputerMove(s, random), std::optional<Point>({0, 0}));
    EXPECT_EQ(s.Board[0][0], ComputerStone);

    const GameState full = s;
    RunCatalogue lists;
    lists.AddRun(2, {1, 1}, DirRight);  // stale lists are cleared even when nothing is played
    EXPECT_FALSE(ComputerMove(s, random, lists));
    EXPECT_EQ(s, full);
    EXPECT_EQ(lists, RunCatalogue{});
}

TEST(ComputerMove, HandsBackTheListsOfItsPosition) {
    GameState s;
    testing::Place(s.Board, Line(3, 4, 1, 0, 3), ComputerStone);
    testing::Place(s.Board, Line(10, 5, 0, 1, 3), UserStone);
    // Collected before the move, because ComputerMove adds a stone to this same board.
    RunCatalogue expected;
    expected.Collect(s.Board);
    RunCatalogue lists;
    ScriptedRandom random{0, 0};
    ASSERT_TRUE(ComputerMove(s, random, lists));
    EXPECT_EQ(lists, expected);  // taken before the move, trial stones gone
    // Keeps the comparison from passing on two empty lists: the computer's three is the one entry,
    // and the user's belongs to UserTripleRuns.
    EXPECT_EQ(lists.TripleRuns.size(), 1u);
}

}  // namespace
}  // namespace gomoku
