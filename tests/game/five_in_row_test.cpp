/*
 * Checks the search for five in a row over the whole board, the search through a single cell, and
 * how a result is recorded, repainted and announced. Both tables lay out runs of stones over a
 * stale win record and compare the complete state, so a stray write shows up as well. Where a
 * board holds several fives, the expected one follows from the order in which their middle cells
 * are walked: smaller X first, then smaller Y, then the direction.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "support/board_patterns.h"
#include "support/recording_view.h"
#include "support/scripted_random.h"

namespace gomoku {
namespace {

using testing::Line;
using testing::Place;

// A run of count cells that starts at (x0, y0) and moves by (dx, dy), all set to value. {4, 0, -1,
// 1, 5, 1} covers (4, 0) down to (0, 4).
struct Stones {
    int x0, y0, dx, dy, count;
    std::uint8_t value;
};

// An empty expected means that the board holds no five and the old record must survive.
struct FiveCase {
    std::string name;
    std::vector<Stones> lines;
    std::optional<FoundFive> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FiveCase; failures then show the case name.
void PrintTo(const FiveCase& c, std::ostream* os) {
    *os << c.name;
}

class FindFiveTable : public ::testing::TestWithParam<FiveCase> {};

TEST_P(FindFiveTable, RecordsTheFirstFiveInWalkOrder) {
    GameState s;
    s.WinX = 7;  // a stale record, kept unless a five is found
    s.WinY = 8;
    s.WinDir = DirDown;
    s.Winner = ComputerStone;
    for (const Stones& l : GetParam().lines) {
        Place(s.Board, Line(l.x0, l.y0, l.dx, l.dy, l.count), l.value);
    }
    const GameState before = s;
    const std::optional<FoundFive>& expected = GetParam().expected;

    EXPECT_EQ(FindFive(s.Board), expected);
    EXPECT_EQ(CheckFive(s), expected.has_value());
    // The expected state starts from the copy with the stale record. Without a five it stays equal
    // to that copy, and with one it differs only by what RecordFive writes.
    GameState want = before;
    if (expected) {
        RecordFive(want, *expected);
    }
    EXPECT_EQ(s, want);
}

// A five is named by its first cell but ordered by its middle one, two steps further on. SixInARow
// has middles (5, 7) and (6, 7), so the five from (3, 7) comes first. In
// RowBeforeColumnAtOneMiddle both middles are (5, 10), and the direction decides. Case names
// become part of the test names, so they must be unique within the table and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Boards, FindFiveTable,
    ::testing::Values(
        FiveCase{"Empty", {}, std::nullopt},
        FiveCase{"FourInARow", {{3, 3, 1, 0, 4, 1}}, std::nullopt},
        FiveCase{"BrokenRow", {{3, 3, 1, 0, 2, 1}, {6, 3, 1, 0, 2, 1}}, std::nullopt},
        FiveCase{"MixedColours", {{3, 3, 1, 0, 4, 1}, {7, 3, 1, 0, 1, 2}}, std::nullopt},
        FiveCase{"BottomRowEdge", {{15, 19, 1, 0, 5, 1}}, FoundFive{1, 15, 19, DirRight}},
        FiveCase{"RightColumnEdge", {{19, 0, 0, 1, 5, 2}}, FoundFive{2, 19, 0, DirDown}},
        FiveCase{"DownLeftFromTop", {{4, 0, -1, 1, 5, 1}}, FoundFive{1, 4, 0, DirDownLeft}},
        FiveCase{"DownLeftToCorner", {{19, 15, -1, 1, 5, 1}}, FoundFive{1, 19, 15, DirDownLeft}},
        FiveCase{"DownRightFromCorner", {{0, 0, 1, 1, 5, 1}}, FoundFive{1, 0, 0, DirDownRight}},
        FiveCase{"DownRightToCorner", {{15, 15, 1, 1, 5, 2}}, FoundFive{2, 15, 15, DirDownRight}},
        FiveCase{"SixInARow", {{3, 7, 1, 0, 6, 1}}, FoundFive{1, 3, 7, DirRight}},
        FiveCase{"SixInAColumn", {{4, 10, 0, 1, 6, 1}}, FoundFive{1, 4, 10, DirDown}},
        FiveCase{"SixDownRight", {{2, 3, 1, 1, 6, 2}}, FoundFive{2, 2, 3, DirDownRight}},
        // Along code 4 the five with the smallest middle X is met first: the lower left one.
        FiveCase{"SixDownLeft", {{10, 0, -1, 1, 6, 1}}, FoundFive{1, 9, 1, DirDownLeft}},
        FiveCase{"NineDownLeft", {{10, 0, -1, 1, 9, 1}}, FoundFive{1, 6, 4, DirDownLeft}},
        FiveCase{"RowBeforeColumnAtOneMiddle",
                 {{3, 10, 1, 0, 5, 1}, {5, 8, 0, 1, 5, 1}},
                 FoundFive{1, 3, 10, DirRight}},
        FiveCase{"DownLeftBeforeDownRightAtOneMiddle",
                 {{3, 10, 1, 1, 5, 1}, {7, 10, -1, 1, 5, 1}},
                 FoundFive{1, 7, 10, DirDownLeft}},
        FiveCase{"EarlierMiddleWinsAcrossColours",
                 {{2, 0, 0, 1, 5, 1}, {3, 10, 1, 0, 5, 2}},
                 FoundFive{1, 2, 0, DirDown}}),
    [](const auto& info) { return info.param.name; });

// A stone that completes lines on a board that held no five: the check through it records what
// the whole-board walk records, also where it makes two fives, an overline, or a five whose
// first middle cell in walk order is not on the line's first five.
struct ThroughCase {
    std::string name;
    // These may run across the cell of the stone, because the test empties it first, or stop
    // beside it as in ThreeFivesAtOneStone.
    std::vector<Stones> lines;
    Point stone;
    std::uint8_t value;
};

void PrintTo(const ThroughCase& c, std::ostream* os) {
    *os << c.name;
}

class FiveThroughTable : public ::testing::TestWithParam<ThroughCase> {};

TEST_P(FiveThroughTable, RecordsWhatTheWholeBoardWalkRecords) {
    const ThroughCase& c = GetParam();
    GameState s;
    s.WinX = 7;
    s.WinY = 8;
    s.WinDir = DirDown;
    s.Winner = ComputerStone;
    for (const Stones& l : c.lines) {
        Place(s.Board, Line(l.x0, l.y0, l.dx, l.dy, l.count), l.value);
    }
    s.Board[c.stone.X][c.stone.Y] = Empty;
    // With no five beforehand, every five found later must pass through the stone. Only then do
    // the local search and the whole-board walk have to agree.
    ASSERT_FALSE(FindFive(s.Board)) << "the board must hold no five before the stone";

    // Read as if the stone stood there, without setting it.
    const std::optional<FoundFive> tried = FindFiveThrough(s.Board, c.stone, c.value);
    s.Board[c.stone.X][c.stone.Y] = c.value;
    const std::optional<FoundFive> walked = FindFive(s.Board);
    ASSERT_TRUE(walked);
    EXPECT_EQ(tried, walked);
    // The answer must be the same whether the cell is still empty or already holds the stone.
    EXPECT_EQ(FindFiveThrough(s.Board, c.stone, c.value), walked);

    // The copy gives both checks the same stale record to overwrite, so comparing the two states
    // afterwards covers the record and the board.
    GameState whole = s;
    EXPECT_TRUE(CheckFive(whole));
    EXPECT_TRUE(CheckFiveThrough(s, c.stone));
    EXPECT_EQ(s, whole);
}

// A stone can join at most four on each side, so nine is the longest overline. In
// DownLeftOverlineOfNine the middles run from (8, 2) to (4, 6); the last has the smallest X, so
// the winning five starts at the stone, (6, 4). In ColumnMiddleBeforeRowMiddle the column's middle
// (10, 8) comes before the row's (12, 10).
INSTANTIATE_TEST_SUITE_P(
    Boards, FiveThroughTable,
    ::testing::Values(
        ThroughCase{"RowEnd", {{3, 3, 1, 0, 5, 1}}, {7, 3}, 1},
        ThroughCase{"RowStart", {{3, 3, 1, 0, 5, 2}}, {3, 3}, 2},
        ThroughCase{"DownLeftMiddle", {{4, 0, -1, 1, 5, 1}}, {2, 2}, 1},
        ThroughCase{
            "RowAndColumnAtTheStone", {{3, 10, 1, 0, 5, 1}, {5, 8, 0, 1, 5, 1}}, {5, 10}, 1},
        ThroughCase{"ColumnMiddleBeforeRowMiddle",
                    {{10, 10, 1, 0, 5, 2}, {10, 6, 0, 1, 5, 2}},
                    {10, 10},
                    2},
        ThroughCase{
            "BothDiagonalsAtTheStone", {{3, 10, 1, 1, 5, 1}, {7, 10, -1, 1, 5, 1}}, {5, 12}, 1},
        ThroughCase{"DownLeftMiddleLeftOfTheRow",
                    {{10, 10, 1, 0, 5, 2}, {10, 10, -1, 1, 5, 2}},
                    {10, 10},
                    2},
        ThroughCase{"ThreeFivesAtOneStone",
                    {{0, 0, 1, 1, 4, 1}, {0, 4, 1, 0, 4, 1}, {4, 5, 0, 1, 4, 1}},
                    {4, 4},
                    1},
        ThroughCase{"OverlineOfNineInTheMiddle", {{2, 9, 1, 0, 9, 1}}, {6, 9}, 1},
        ThroughCase{"OverlineOfSix", {{3, 7, 1, 0, 6, 2}}, {5, 7}, 2},
        ThroughCase{"DownLeftOverlineOfNine", {{10, 0, -1, 1, 9, 1}}, {6, 4}, 1},
        ThroughCase{"DownLeftOverlineOfSixFromTheTop", {{10, 0, -1, 1, 6, 2}}, {8, 2}, 2},
        ThroughCase{"ColumnOverlineAtTheEdge", {{19, 12, 0, 1, 8, 1}}, {19, 16}, 1},
        ThroughCase{"DownRightOverlineOfSeven", {{2, 3, 1, 1, 7, 2}}, {5, 6}, 2},
        ThroughCase{
            "NextToFourOfTheOtherColour", {{0, 5, 1, 0, 4, 2}, {5, 5, 1, 0, 4, 1}}, {4, 5}, 1}),
    [](const auto& info) { return info.param.name; });

// The four stones fill (3, 3) to (6, 3). A stone at (8, 3) leaves a gap at 7, while one at (7, 3)
// completes the five.
TEST(FiveThrough, MakesNoFiveOfFourOrOfTheOtherColourOrOfAnEmptyCell) {
    Board board;
    Place(board, Line(3, 3, 1, 0, 4), UserStone);
    EXPECT_EQ(FindFiveThrough(board, {8, 3}, UserStone), std::nullopt);
    EXPECT_EQ(FindFiveThrough(board, {7, 3}, ComputerStone), std::nullopt);
    // Empty cells form long runs of equal values, so a search that only compared neighbours would
    // report a five here.
    EXPECT_EQ(FindFiveThrough(board, {7, 3}, Empty), std::nullopt);
    EXPECT_TRUE(FindFiveThrough(board, {7, 3}, UserStone));
}

// Once the stones are painted away, nothing on the board tells where they were. The record has to
// outlast both the painting and a check that finds no five, or the second PaintLine could not put
// them back.
TEST(PaintLine, HidesAndRestoresTheRecordedFive) {
    GameState s;
    Place(s.Board, Line(4, 0, -1, 1, 5), UserStone);
    ASSERT_TRUE(CheckFive(s));
    const GameState shown = s;

    PaintLine(s, Empty);
    EXPECT_EQ(s.Board.CountStones(Empty), BoardSize * BoardSize);
    EXPECT_FALSE(CheckFive(s));
    EXPECT_EQ(s.WinX, 4);
    EXPECT_EQ(s.WinY, 0);
    EXPECT_EQ(s.WinDir, DirDownLeft);
    EXPECT_EQ(s.Winner, UserStone);

    PaintLine(s, UserStone);
    EXPECT_EQ(s, shown);
    EXPECT_TRUE(CheckFive(s));
    EXPECT_EQ(s, shown);
}

// A cleared record points at (0, 0) with a step of (0, 0), so painting along it would overwrite
// just that cell. The stone is placed there to reveal such a write.
TEST(PaintLine, WritesNothingBeforeTheFirstFive) {
    GameState s;
    s.Board[0][0] = UserStone;
    const GameState before = s;
    PaintLine(s, ComputerStone);
    EXPECT_EQ(s, before);
}

// The view keeps a copy of the watched state with its event, which lets the test look at the
// record as it was during the announcement.
TEST(CheckFive, AnnouncesBeforeRecording) {
    testing::RecordingView view;
    testing::ScriptedRandom random{};
    FastPlayer player;
    Game game(view, random, player);
    view.Watch(game.State());
    Place(game.State().Board, Line(15, 15, 1, 1, 5), ComputerStone);

    ASSERT_TRUE(game.CheckFive(true));
    // This has to be an ASSERT, since the next lines read events[0], which exists only if
    // something was announced.
    ASSERT_EQ(view.Sequence(), "announce");
    EXPECT_EQ(view.events[0].text, "计算机获胜了。");
    EXPECT_EQ(view.events[0].state.WinDir, NoDir);  // not yet recorded while the box is open
    EXPECT_EQ(game.State().Winner, ComputerStone);
    EXPECT_EQ(game.State().WinX, 15);
    EXPECT_EQ(game.State().WinY, 15);
    EXPECT_EQ(game.State().WinDir, DirDownRight);

    const GameState announced = game.State();
    // Dropping the earlier event makes the empty sequence below prove that a check with false
    // announces nothing, though it still returns true and leaves the same record.
    view.Reset();
    EXPECT_TRUE(game.CheckFive(false));
    EXPECT_EQ(view.Sequence(), "");
    EXPECT_EQ(game.State(), announced);

    game.State().Board.Clear();
    Place(game.State().Board, Line(0, 0, 1, 0, 5), UserStone);
    EXPECT_TRUE(game.CheckFive(true));
    // The text depends on whose five it is, so the user's five brings a different message from the
    // computer's above. at() throws if no event came, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(view.events.at(0).text, "您获胜了。");
}

}  // namespace
}  // namespace gomoku
