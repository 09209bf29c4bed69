/*
 * Drives game control through clicks, menu commands and blink ticks, and checks both the state it
 * leaves and the order in which the view hears of it. The fixture builds one Game on a recording
 * view, a scripted source of draws and the fast player; a test sets stones directly through S(),
 * makes a move, then compares the view's log with a string. Later tests hand Game a player with a
 * fixed list of cells, or run whole automatic games from seeds and hold the notifications against
 * the final board.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "game/cell_pixels.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "support/board_patterns.h"
#include "support/recording_view.h"
#include "support/scripted_random.h"

namespace gomoku {
namespace {

using testing::Line;
using testing::NoFivePattern;
using testing::Place;
using testing::RecordingView;
using testing::ScriptedRandom;

// The pixel at the middle of a cell of the board's client area, along one axis.
constexpr int Pixel(int cell) {
    return CellCentre(cell);
}
// Neighbouring cells lie 25 pixels apart, so the middle of cell 19 is 37 + 19 * 25 = 512.
static_assert(Pixel(0) == 37 && Pixel(19) == 512);

class GameControl : public ::testing::Test {
  protected:
    // Assigns into the object the game was built on, so a new script takes effect in the middle of
    // a test and whatever was left of the old one is gone.
    void UseDraws(std::vector<int> draws) { random = ScriptedRandom(std::move(draws)); }
    GameState& S() { return game.State(); }

    RecordingView view;
    // Starts with no draws: a test in which the computer has to draw must call UseDraws first.
    ScriptedRandom random{};
    FastPlayer player;
    // Built from the three members above, so it has to stay declared after them: members are
    // constructed in the order of declaration and destroyed in reverse.
    Game game{view, random, player};

    // Watching the state gives each recorded event a copy of it, so a test can look at the board
    // as it stood at a certain redraw and not just at the end.
    void SetUp() override { view.Watch(game.State()); }
};

TEST_F(GameControl, NewGameClearsBoardAndLockButKeepsTheRecord) {
    Place(S().Board, Line(0, 0, 1, 0, 5), UserStone);
    // CheckFive also fills in Winner, WinX, WinY and WinDir, which gives the test a record to find
    // again after the new game.
    ASSERT_TRUE(CheckFive(S()));
    S().GameOver = 1;
    S().BlinkHidden = 1;
    const GameState won = S();

    game.UserFirst();
    // Sequence() leaves out the notices about the game itself, such as open, stone and the
    // outcome; Calls() lists them in between the window's calls.
    EXPECT_EQ(view.Sequence(), "stop redraw");
    EXPECT_EQ(view.Calls(), "stop open redraw");
    EXPECT_EQ(S().Board, Board{});
    EXPECT_EQ(S().GameOver, 0);
    EXPECT_EQ(S().BlinkHidden, 0);
    // The old record outlives the new game. Code that reads it has to look at GameOver first, or
    // it takes the last game's five for a present one.
    EXPECT_EQ(S().Winner, won.Winner);
    EXPECT_EQ(S().WinX, won.WinX);
    EXPECT_EQ(S().WinY, won.WinY);
    EXPECT_EQ(S().WinDir, won.WinDir);
}

TEST_F(GameControl, ClickPlaysThenComputerAnswers) {
    struct Case {
        int x, y;
        Point cell;
    } cases[] = {{30, 30, {0, 0}},
                 {10, 10, {0, 0}},
                 {1, 24, {0, 0}},
                 {524, 524, {19, 19}},
                 {112, 37, {3, 0}}};
    for (const Case& c : cases) {
        game.NewGame();
        // Drops the new game's own calls, so that the log holds the click alone.
        view.Reset();
        // Against a single stone the answer comes from two draws, each added to 5: (5 + 3, 5 + 4)
        // is the cell (8, 9) expected below.
        UseDraws({3, 4});
        game.UserMove(c.x, c.y);
        EXPECT_EQ(S().Board[c.cell.X][c.cell.Y], UserStone) << c.x << "," << c.y;
        EXPECT_EQ(S().Board.CountStones(UserStone), 1);
        EXPECT_EQ(S().Board.CountStones(ComputerStone), 1);
        EXPECT_EQ(S().Board[8][9], ComputerStone);
        EXPECT_EQ(S().GameOver, 0);
        ASSERT_EQ(view.Sequence(), "redraw redraw redraw");
        // Each stone is told before the redraw that shows it, the user's first.
        EXPECT_EQ(view.Calls(), "redraw stone " + std::to_string(c.cell.X) + "," +
                                    std::to_string(c.cell.Y) + " 1 redraw stone 8,9 2 redraw");
        // The user's stone is on the screen before the computer answers.
        EXPECT_EQ(view.events[1].state.Board.CountStones(UserStone), 1);
        EXPECT_EQ(view.events[1].state.Board.CountStones(ComputerStone), 0);
        EXPECT_EQ(view.events[2].state.Board, S().Board);
    }
}

TEST_F(GameControl, ClickOffTheCellsRaisesAfterOneRedrawAndChangesNothing) {
    Place(S().Board, {{4, 4}}, UserStone);
    const GameState before = S();
    // Just outside on either side: 0 gives -25 / 25 = -1 and 525 gives 500 / 25 = 20. The ends of
    // int are there because taking 25 from INT_MIN does not fit an int; they must end in the same
    // RangeError as any other pixel off the cells.
    const std::pair<int, int> pixels[] = {
        {0, 100},  {100, 0},   {530, 100},    {100, 530},    {525, 524},        {-5, 30},
        {30, 549}, {30, 2000}, {INT_MIN, 30}, {30, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& [x, y] : pixels) {
        view.Reset();
        EXPECT_THROW(game.UserMove(x, y), RangeError) << x << "," << y;
        EXPECT_EQ(view.Sequence(), "redraw");
        EXPECT_EQ(view.Calls(), "redraw");
        EXPECT_EQ(S(), before);
    }
}

TEST_F(GameControl, ACellIsTheMoveItsPixelsGive) {
    // Two games are played, and each takes two draws for the computer's answer.
    UseDraws({3, 4, 3, 4});
    game.UserMove(Point{3, 0});
    // A copy, since the same view is reset and used again for the move by pixels.
    const RecordingView byCell = view;
    const GameState afterCell = S();
    game.NewGame();
    view.Reset();
    game.UserMove(Pixel(3), Pixel(0));
    EXPECT_EQ(view.Calls(), byCell.Calls());
    EXPECT_EQ(S(), afterCell);

    view.Reset();
    // One coordinate below the range and one just above it; each attempt redraws once before it
    // throws.
    for (const Point off : {Point{-1, 0}, Point{0, 20}}) {
        EXPECT_THROW(game.UserMove(off), RangeError);
    }
    EXPECT_EQ(view.Calls(), "redraw redraw");
    EXPECT_EQ(S(), afterCell);
}

TEST_F(GameControl, ClickOnOccupiedCellOnlyRedraws) {
    Place(S().Board, {{2, 3}}, ComputerStone);
    const GameState before = S();
    game.UserMove(Pixel(2), Pixel(3));
    EXPECT_EQ(view.Sequence(), "redraw");
    EXPECT_EQ(view.Calls(), "redraw");
    EXPECT_EQ(S(), before);
}

// The lock is looked at before anything else, so there is not even the redraw that a click on an
// occupied cell gets.
TEST_F(GameControl, LockedBoardIgnoresEveryClick) {
    S().GameOver = 1;
    const GameState before = S();
    game.UserMove(Pixel(5), Pixel(5));
    game.UserMove(0, 0);  // off the cells: not even the range error
    EXPECT_EQ(view.Sequence(), "");
    EXPECT_EQ(S(), before);
}

TEST_F(GameControl, UserWinIsAnnouncedThenLockedThenBlinks) {
    // Four in a row from (0, 0) to (3, 0); the click on (4, 0) completes the five.
    Place(S().Board, Line(0, 0, 1, 0, 4), UserStone);
    Place(S().Board, Line(0, 1, 1, 0, 3), ComputerStone);
    game.UserMove(Pixel(4), Pixel(0));

    ASSERT_EQ(view.Sequence(), "redraw redraw announce start");
    // Won once the box is closed, with the five that blinks.
    EXPECT_EQ(view.Calls(), "redraw stone 4,0 1 redraw announce won 1 start");
    // Index 4 is the outcome: redraw, stone, redraw and announce come before it. The five is
    // recorded from its first cell, (0, 0), and not from the stone that completed it.
    EXPECT_EQ(view.calls[4].outcome.Five, (FoundFive{UserStone, 0, 0, DirRight}));
    const RecordingView::Event& box = view.events[2];
    EXPECT_EQ(box.text, "您获胜了。");
    EXPECT_EQ(box.state.GameOver, 0);  // the lock and the record come after the box is closed
    EXPECT_EQ(box.state.WinDir, NoDir);
    EXPECT_EQ(view.events[3].state.GameOver, 1);
    EXPECT_EQ(S().Board.CountStones(ComputerStone), 3);  // no answer to a winning move
    EXPECT_EQ((FoundFive{S().Winner, S().WinX, S().WinY, S().WinDir}),
              (FoundFive{UserStone, 0, 0, DirRight}));
    EXPECT_TRUE(view.timerRunning);

    const Board shown = S().Board;
    view.Reset();
    // Hiding the five takes its stones off the board itself, which is why the cells read Empty;
    // the next tick puts them back from the record.
    game.BlinkTick();
    EXPECT_EQ(S().BlinkHidden, 1);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(S().Board[x][0], Empty);
    }
    EXPECT_EQ(S().Board.CountStones(UserStone), 0);
    game.BlinkTick();
    EXPECT_EQ(S().BlinkHidden, 0);
    EXPECT_EQ(S().Board, shown);
    EXPECT_EQ(view.Sequence(), "redraw redraw");
    EXPECT_EQ(view.Calls(), "redraw redraw");  // a blink places no stone
    EXPECT_EQ(view.events[0].state.BlinkHidden, 1);

    game.UserMove(Pixel(10), Pixel(10));
    EXPECT_EQ(S().Board, shown);
}

TEST_F(GameControl, ComputerWinIsAnnouncedAndItsFiveBlinksWhite) {
    // White holds (6, 8) to (9, 8), and the click far away in the corner leaves that four open, so
    // the answer completes it at (5, 8).
    Place(S().Board, Line(6, 8, 1, 0, 4), ComputerStone);
    Place(S().Board, {{0, 0}, {1, 0}, {3, 0}}, UserStone);
    UseDraws({0, 0});
    game.UserMove(Pixel(19), Pixel(19));

    ASSERT_EQ(view.Sequence(), "redraw redraw redraw announce start");
    EXPECT_EQ(view.Calls(), "redraw stone 19,19 1 redraw stone 5,8 2 redraw announce won 2 start");
    // A computer win has one more stone and redraw in the log than a user win, which moves the
    // outcome from index 4 to 6.
    EXPECT_EQ(view.calls[6].outcome.Five, (FoundFive{ComputerStone, 5, 8, DirRight}));
    EXPECT_EQ(view.events[3].text, "计算机获胜了。");
    EXPECT_EQ(view.events[3].state.Board[5][8], ComputerStone);  // redrawn before the box
    EXPECT_EQ(S().GameOver, 1);
    EXPECT_EQ((FoundFive{S().Winner, S().WinX, S().WinY, S().WinDir}),
              (FoundFive{ComputerStone, 5, 8, DirRight}));

    game.BlinkTick();
    EXPECT_EQ(S().Board[7][8], Empty);
    game.BlinkTick();
    for (int x = 5; x < 10; ++x) {
        EXPECT_EQ(S().Board[x][8], ComputerStone);
    }
}

// The hardest moment for a new game: the five is off the board and the next tick would put it
// back. Stopping the timer and clearing BlinkHidden keep the old stones out of the new game.
TEST_F(GameControl, NewGameWhileTheFiveIsHiddenLeavesNoTrace) {
    Place(S().Board, Line(0, 0, 1, 0, 4), UserStone);
    game.UserMove(Pixel(4), Pixel(0));
    game.BlinkTick();
    ASSERT_EQ(S().BlinkHidden, 1);
    game.UserFirst();
    EXPECT_EQ(S().Board, Board{});
    EXPECT_FALSE(view.timerRunning);
    EXPECT_EQ(S().BlinkHidden, 0);
    EXPECT_EQ(S().GameOver, 0);
}

TEST_F(GameControl, ComputerFirstPlacesOneWhiteStoneFromTwoDraws) {
    Place(S().Board, {{1, 1}}, UserStone);
    // Gives (5 + 3, 5 + 9) = (8, 14). The stone at (1, 1) must be gone by then, hence 399 empty
    // cells.
    UseDraws({3, 9});
    game.ComputerFirst();
    EXPECT_EQ(random.Consumed(), 2u);
    EXPECT_EQ(S().Board[8][14], ComputerStone);
    EXPECT_EQ(S().Board.CountStones(Empty), 399);
    EXPECT_EQ(S().GameOver, 0);
    EXPECT_EQ(view.Sequence(), "stop redraw redraw");
    EXPECT_EQ(view.Calls(), "stop open redraw stone 8,14 2 redraw");
}

TEST_F(GameControl, BoardFilledByTheComputerIsADraw) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            S().Board[x][y] = NoFivePattern(x, y);
        }
    }
    // Two holes: the user fills the first, which leaves the computer a single cell whatever it
    // would prefer.
    S().Board[0][0] = Empty;
    S().Board[19][19] = Empty;
    game.UserMove(Pixel(0), Pixel(0));
    EXPECT_EQ(S().Board[19][19], ComputerStone);
    ASSERT_EQ(view.Sequence(), "redraw redraw redraw announce");
    EXPECT_EQ(view.Calls(), "redraw stone 0,0 1 redraw stone 19,19 2 redraw announce drawn");
    EXPECT_EQ(view.events[3].text, "和棋。");
    EXPECT_EQ(S().GameOver, 1);
    // A draw locks the board as a win does, but there is no five to blink, so the timer stays off
    // and the record is not touched.
    EXPECT_FALSE(view.timerRunning);
    EXPECT_EQ(S().WinDir, NoDir);
}

TEST_F(GameControl, BoardFilledByTheUserIsADraw) {
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            S().Board[x][y] = NoFivePattern(x, y);
        }
    }
    // With one hole the user's own stone fills the board, and the draw is announced without asking
    // the computer for a move.
    S().Board[19][19] = Empty;
    game.UserMove(Pixel(19), Pixel(19));
    EXPECT_EQ(S().Board[19][19], UserStone);
    EXPECT_EQ(view.Sequence(), "redraw redraw announce");
    EXPECT_EQ(view.Calls(), "redraw stone 19,19 1 redraw announce drawn");
    EXPECT_EQ(view.events.back().text, "和棋。");
    EXPECT_EQ(S().GameOver, 1);
    EXPECT_FALSE(view.timerRunning);
}

// Plays the listed cells in turn, then nothing, as on a full board; keeps the board it was
// shown each time.
class ListedPlayer final : public ComputerPlayer {
  public:
    explicit ListedPlayer(std::vector<Point> cells) : cells_(std::move(cells)) {}

    std::optional<Point> ComputerMove(GameState& state, RandomSource&) override {
        // Stored before the stone is placed, so seen holds the board as the player found it, and
        // its size is the number of this call: call 1 plays cells_[0].
        seen.push_back(state.Board);
        if (seen.size() > cells_.size()) {
            return std::nullopt;
        }
        const Point cell = cells_[seen.size() - 1];
        // Writes ComputerStone whichever side it plays for; when it plays black, the exchange of
        // colours around the call turns the stone into a black one.
        state.Board[cell.X][cell.Y] = ComputerStone;
        return cell;
    }

    std::vector<Board> seen;

  private:
    std::vector<Point> cells_;
};

TEST(HandedPlayer, PlaysWhiteAndBlackOfTheAutomaticGameWithTheColoursExchangedForBlack) {
    RecordingView view;
    ScriptedRandom random{0, 0};  // black's first stone at (5, 5)
    // White and black take turns in the list, white first, as black's opening stone comes from the
    // draws. Black adds (5, 6) to (5, 9) to its (5, 5) and wins downwards on the eighth call, when
    // white has four stones.
    ListedPlayer player({{10, 0}, {5, 6}, {11, 0}, {5, 7}, {12, 0}, {5, 8}, {13, 0}, {5, 9}});
    Game game(view, random, player);
    game.AutoPlay();

    ASSERT_EQ(player.seen.size(), 8u);
    EXPECT_EQ(player.seen[0][5][5], UserStone);      // white sees black as the opponent
    EXPECT_EQ(player.seen[1][5][5], ComputerStone);  // black sees its own stones as 2
    EXPECT_EQ(player.seen[1][10][0], UserStone);
    const GameState& s = game.State();
    EXPECT_EQ((FoundFive{s.Winner, s.WinX, s.WinY, s.WinDir}),
              (FoundFive{UserStone, 5, 5, DirDown}));
    EXPECT_EQ(s.Board.CountStones(UserStone), 5);
    EXPECT_EQ(s.Board.CountStones(ComputerStone), 4);
    EXPECT_EQ(s.GameOver, 1);
}

TEST(HandedPlayer, AnswersTheUsersClickAndAMoveWithoutACellEndsInADraw) {
    RecordingView view;
    ScriptedRandom random{};
    ListedPlayer player({{3, 3}});
    Game game(view, random, player);
    view.Watch(game.State());
    game.UserMove(Pixel(0), Pixel(0));
    ASSERT_EQ(player.seen.size(), 1u);
    EXPECT_EQ(player.seen[0][0][0], UserStone);
    EXPECT_EQ(game.State().Board[3][3], ComputerStone);
    EXPECT_EQ(game.State().GameOver, 0);

    view.Reset();
    // The list is used up, so this call returns no cell. Game control takes that as a draw,
    // although most of the board is still empty.
    game.UserMove(Pixel(1), Pixel(0));
    EXPECT_EQ(player.seen.size(), 2u);
    ASSERT_EQ(view.Sequence(), "redraw redraw announce");
    EXPECT_EQ(view.Calls(), "redraw stone 1,0 1 redraw announce drawn");
    EXPECT_EQ(view.events.back().text, "和棋。");
    EXPECT_EQ(game.State().GameOver, 1);
    EXPECT_FALSE(view.timerRunning);
}

TEST(SwapSides, ExchangesColoursAndTwiceIsTheIdentity) {
    Board board;
    Place(board, {{0, 0}, {3, 7}}, UserStone);
    Place(board, {{19, 19}}, ComputerStone);
    const Board original = board;
    SwapSides(board);
    EXPECT_EQ(board[0][0], ComputerStone);
    EXPECT_EQ(board[3][7], ComputerStone);
    EXPECT_EQ(board[19][19], UserStone);
    // Three stones on 400 cells leave 397 empty, so the exchange neither adds nor drops a stone.
    EXPECT_EQ(board.CountStones(Empty), 397);
    SwapSides(board);
    EXPECT_EQ(board, original);
    Board empty;
    SwapSides(empty);
    EXPECT_EQ(empty, Board{});
}

class AutoPlayGames : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(AutoPlayGames, PlaysToAFiveSilentlyAndLocks) {
    RecordingView view;
    SeededRandom random(GetParam());
    FastPlayer player;
    Game game(view, random, player);
    view.Watch(game.State());
    game.AutoPlay();
    const GameState& s = game.State();

    EXPECT_EQ(view.Sequence().find("announce"), std::string::npos);
    ASSERT_GE(view.events.size(), 3u);
    // The 19 characters are "stop redraw redraw " with its last space, so at least one more event
    // has to follow the opening.
    EXPECT_EQ(view.Sequence().substr(0, 19), "stop redraw redraw ");
    const Board& opening = view.events[2].state.Board;  // the first redraw after the new game
    ASSERT_EQ(opening.CountStones(UserStone), 1);
    EXPECT_EQ(opening.CountStones(ComputerStone), 0);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (opening[x][y] == UserStone) {
                EXPECT_TRUE(x >= 5 && x <= 14 && y >= 5 && y <= 14) << x << "," << y;
            }
        }
    }

    EXPECT_EQ(s.GameOver, 1);
    EXPECT_EQ(s.BlinkHidden, 0);
    // Every stone is told once, black and white by turns, in its real colour, black's placed
    // while the colours were exchanged too; then the outcome, last but for the blink.
    std::vector<const RecordingView::Event*> stones;
    for (const RecordingView::Event& e : view.calls) {
        if (e.what == "stone") {
            stones.push_back(&e);
        }
    }
    // As many notices as occupied cells: together with the checks below, no stone is left out or
    // told twice.
    ASSERT_EQ(static_cast<int>(stones.size()), BoardSize * BoardSize - s.Board.CountStones(Empty));
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const RecordingView::Event& e = *stones[i];
        EXPECT_EQ(e.colour, i % 2 == 0 ? UserStone : ComputerStone) << i;
        EXPECT_EQ(e.state.Board[e.cell.X][e.cell.Y], e.colour) << i;
        EXPECT_EQ(s.Board[e.cell.X][e.cell.Y], e.colour) << i;
    }
    const int black = s.Board.CountStones(UserStone);
    const int white = s.Board.CountStones(ComputerStone);
    const std::optional<FoundFive> five = FindFive(s.Board);
    // A full board without a five is a valid end too; the checks after this branch need a five.
    if (!five) {
        EXPECT_TRUE(s.Board.IsFull());
        EXPECT_FALSE(view.timerRunning);
        EXPECT_EQ(view.calls.back().outcome.State, GameOutcome::Kind::Drawn);
        return;
    }
    EXPECT_EQ(view.events.back().what, "start");
    ASSERT_EQ(view.calls[view.calls.size() - 2].what, "outcome");
    EXPECT_EQ(view.calls[view.calls.size() - 2].outcome,
              (GameOutcome{GameOutcome::Kind::Won, *five}));
    EXPECT_EQ(stones.back()->colour, five->Value);
    EXPECT_EQ((FoundFive{s.Winner, s.WinX, s.WinY, s.WinDir}), *five);
    // Black opens, so the counts are equal after white's stone and black is one ahead after its
    // own. White's last stone has been redrawn when the blink starts.
    if (s.Winner == ComputerStone) {
        EXPECT_EQ(black, white);
        EXPECT_EQ(view.events[view.events.size() - 2].state.Board, s.Board);
    } else {
        EXPECT_EQ(black, white + 1);
        // Black's winning stone is found before it is redrawn.
        EXPECT_NE(view.events[view.events.size() - 2].state.Board, s.Board);
    }
}

// The end of the range is left out: seeds 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeds, AutoPlayGames, ::testing::Range<std::uint64_t>(1, 41));

// Each game has its own view, player and source of draws, so nothing but the seed is common to
// both.
TEST(AutoPlay, SameSeedSameGame) {
    RecordingView v1, v2;
    SeededRandom r1(7), r2(7);
    FastPlayer p1, p2;
    Game g1(v1, r1, p1), g2(v2, r2, p2);
    g1.AutoPlay();
    g2.AutoPlay();
    EXPECT_EQ(g1.State(), g2.State());
}

}  // namespace
}  // namespace gomoku
