/*
 * Checks how a five is found on the board, recorded in the game state, painted over and announced.
 * The table test places lines of stones and compares the search result and the whole state with
 * the expected five. The PaintLine tests rely on the record an earlier CheckFive left, since
 * painting takes its position from there. The last test goes through Game, where a recording view
 * shows the state at the moment of the announcement.
 */
#include <gtest/gtest.h>

#include <optional>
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

// The arguments of Line plus the stone value to place: {10, 0, -1, 1, 6, 1} puts value 1 on six
// cells from (10, 0) to (5, 5).
struct Stones {
    int x0, y0, dx, dy, count;
    std::uint8_t value;
};

// The name becomes part of the test's name, so it must be unique and free of spaces; no expected
// value means that no five may be found.
struct FiveCase {
    std::string name;
    std::vector<Stones> lines;
    std::optional<FoundFive> expected;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of FiveCase.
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
    GameState want = before;
    if (expected) {
        // Without a five, want stays equal to before, so the stale record must survive; comparing
        // whole states also catches a changed board.
        RecordFive(want, *expected);
    }
    EXPECT_EQ(s, want);
}

// The walk goes by the middle stone. In SixDownLeft the fives starting at (10, 0) and (9, 1) have
// middles (8, 2) and (7, 3), and the smaller X wins, giving (9, 1). In NineDownLeft the middles
// run from X 8 down to 4, giving (6, 4).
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

TEST(PaintLine, HidesAndRestoresTheRecordedFive) {
    GameState s;
    Place(s.Board, Line(4, 0, -1, 1, 5), UserStone);
    ASSERT_TRUE(CheckFive(s));
    const GameState shown = s;

    PaintLine(s, Empty);
    EXPECT_EQ(s.Board.CountStones(Empty), BoardSize * BoardSize);
    // A failed search must leave the record alone, because the second PaintLine needs it to put
    // the stones back.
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

TEST(PaintLine, WritesNothingBeforeTheFirstFive) {
    GameState s;
    // This lone stone would reveal a write to the corner cell.
    s.Board[0][0] = UserStone;
    const GameState before = s;
    PaintLine(s, ComputerStone);
    EXPECT_EQ(s, before);
}

TEST(CheckFive, AnnouncesBeforeRecording) {
    testing::RecordingView view;
    // With no draws to hand out, a request for a random number would throw.
    testing::ScriptedRandom random{};
    FastPlayer player;
    Game game(view, random, player);
    // Possible only now, because the game needs the view before its state exists.
    view.Watch(game.State());
    Place(game.State().Board, Line(15, 15, 1, 1, 5), ComputerStone);

    ASSERT_TRUE(game.CheckFive(true));
    ASSERT_EQ(view.Sequence(), "announce");
    EXPECT_EQ(view.events[0].text, "计算机获胜了。");
    EXPECT_EQ(view.events[0].state.WinDir, NoDir);  // not yet recorded while the box is open
    EXPECT_EQ(game.State().Winner, ComputerStone);
    EXPECT_EQ(game.State().WinX, 15);
    EXPECT_EQ(game.State().WinY, 15);
    EXPECT_EQ(game.State().WinDir, DirDownRight);

    const GameState announced = game.State();
    view.Reset();
    EXPECT_TRUE(game.CheckFive(false));
    EXPECT_EQ(view.Sequence(), "");
    EXPECT_EQ(game.State(), announced);

    // Clears only the stones; the computer's win is still recorded, yet the text must name the new
    // winner.
    game.State().Board.Clear();
    Place(game.State().Board, Line(0, 0, 1, 0, 5), UserStone);
    EXPECT_TRUE(game.CheckFive(true));
    // at() throws if nothing was logged, where plain indexing would be undefined.
    EXPECT_EQ(view.events.at(0).text, "您获胜了。");
}

}  // namespace
}  // namespace gomoku
