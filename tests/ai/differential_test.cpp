#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/bit_board.h"
#include "ai/computer_move.h"
#include "ai/literal_move.h"
#include "ai/move_rules.h"
#include "ai/pattern_scan.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "support/board_patterns.h"
#include "support/environment.h"
#include "support/positions.h"
#include "support/scripted_random.h"
#include "support/silent_view.h"

// The fast computer player against the reference: the same cell, the same draws, the same
// board and record, the same run lists, on every board of the corpus and every move of whole
// automatic games, and on random boards. GOMOKU_DIFF_POSITIONS, GOMOKU_DIFF_RANDOM_BOARDS and
// GOMOKU_DIFF_GAMES set the sizes (the benchmark command runs the full ones).

namespace gomoku::testing {
namespace {

// Hands out the draws of a generator it does not own, and counts them.
ScriptedRandom Counting(RandomSource& inner) {
    return ScriptedRandom({}, &inner);
}

std::string Record(const GameState& s) {
    std::ostringstream out;
    out << "Winner " << int{s.Winner} << " WinX " << s.WinX << " WinY " << s.WinY << " WinDir "
        << int{s.WinDir} << " GameOver " << int{s.GameOver} << " BlinkHidden "
        << int{s.BlinkHidden};
    return out.str();
}

std::string Runs(const RunList& list) {
    std::ostringstream out;
    out << list.size() << ":";
    for (const RunEntry& e : list) {
        out << " (" << e.X << "," << e.Y << "," << int{e.Dir} << ")";
    }
    return out.str();
}

// The first slot that differs in its direction code, used or free; -1 when none does.
int FirstSlotDifference(const RunList& a, const RunList& b) {
    for (std::size_t i = 0; i < RunList::Capacity; ++i) {
        if (a.Slots()[i].Dir != b.Slots()[i].Dir) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string ListsDifference(const RunCatalogue& fast, const RunCatalogue& ref) {
    const std::pair<const char*, std::pair<const RunList*, const RunList*>> lists[] = {
        {"PairRuns", {&fast.PairRuns, &ref.PairRuns}},
        {"TripleRuns", {&fast.TripleRuns, &ref.TripleRuns}},
        {"UserTripleRuns", {&fast.UserTripleRuns, &ref.UserTripleRuns}},
    };
    for (const auto& [name, pair] : lists) {
        if (!(*pair.first == *pair.second) || FirstSlotDifference(*pair.first, *pair.second) >= 0) {
            return std::string(name) + " fast " + Runs(*pair.first) + "\nreference " +
                   Runs(*pair.second) + "\n";
        }
    }
    return {};
}

struct Played {
    std::optional<Point> cell;
    GameState state;
    std::size_t draws;
};

std::string CellName(const std::optional<Point>& cell) {
    return cell ? "(" + std::to_string(cell->X) + ", " + std::to_string(cell->Y) + ")" : "none";
}

std::string Difference(const char* what, const Played& fast, const Played& ref) {
    std::ostringstream out;
    if (fast.cell != ref.cell) {
        out << what << ": played " << CellName(fast.cell) << ", reference " << CellName(ref.cell)
            << "\n";
    }
    if (fast.draws != ref.draws) {
        out << what << ": " << fast.draws << " draws, reference " << ref.draws << "\n";
    }
    if (!(fast.state.Board == ref.state.Board)) {
        out << what << ": board\n"
            << Picture(fast.state.Board) << "reference\n"
            << Picture(ref.state.Board);
    }
    if (Record(fast.state) != Record(ref.state)) {
        out << what << ": " << Record(fast.state) << "\nreference " << Record(ref.state) << "\n";
    }
    return out.str();
}

// What a position exercised, so that a corpus which stops reaching a case fails loudly.
struct Coverage {
    std::size_t positions = 0;
    std::size_t tried = 0;         // a trial stone's five recorded (rules 1 and 2)
    std::size_t longLine = 0;      // that five part of a line of six or more
    std::size_t longDownLeft = 0;  // the same along code 4
    std::size_t fullList = 0;      // a run list of 1001 runs
    std::size_t noDraw = 0;        // the central block full
    std::size_t fullBoard = 0;     // nothing placed
    std::size_t holdsFive = 0;     // the full-walk path
    std::size_t crowded = 0;       // no five, and a colour with more runs than a list may take

    void Add(const Coverage& o) {
        positions += o.positions;
        tried += o.tried;
        longLine += o.longLine;
        longDownLeft += o.longDownLeft;
        fullList += o.fullList;
        noDraw += o.noDraw;
        fullBoard += o.fullBoard;
        holdsFive += o.holdsFive;
        crowded += o.crowded;
    }
};

// The length of the line of the recorded value through the recorded start cell, on the board
// with the trial stone at `played`.
int RecordedLineLength(GameState s, Point played) {
    s.Board[played.X][played.Y] = s.Winner;
    const Step st = DirectionStep(s.WinDir);
    auto holds = [&](int k) {
        const int x = s.WinX + k * st.dX;
        const int y = s.WinY + k * st.dY;
        return OnBoard(x, y) && s.Board[x][y] == s.Winner;
    };
    int first = 0;
    while (holds(first - 1)) {
        --first;
    }
    int last = 0;
    while (holds(last + 1)) {
        ++last;
    }
    return last - first + 1;
}

void Note(const GameState& position, const Played& ref, const RunCatalogue& lists, Coverage& c) {
    ++c.positions;
    const bool recordChanged = Record(ref.state) != Record(position);
    for (const RunList* list : {&lists.PairRuns, &lists.TripleRuns, &lists.UserTripleRuns}) {
        c.fullList += list->size() == RunList::Capacity ? 1 : 0;
    }
    if (FindFive(position.Board) || !ref.cell) {
        c.holdsFive += FindFive(position.Board) ? 1 : 0;
        c.fullBoard += ref.cell ? 0 : 1;
        return;
    }
    c.noDraw += ref.draws == 0 ? 1 : 0;
    c.crowded += position.Board.CountStones(UserStone) > 250 ||
                         position.Board.CountStones(ComputerStone) > 250
                     ? 1
                     : 0;
    if (recordChanged) {
        ++c.tried;
        if (RecordedLineLength(ref.state, *ref.cell) >= 6) {
            ++c.longLine;
            c.longDownLeft += ref.state.WinDir == DirDownLeft ? 1 : 0;
        }
    }
}

// Plays the position with both players (and with the fast one's short form), each from the
// same draws; returns the differences, empty when there are none.
std::string Compare(const GameState& position, std::uint64_t drawSeed, RunCatalogue& fastLists,
                    RunCatalogue& refLists, Coverage& coverage) {
    auto play = [&](auto&& move) {
        Played p{std::nullopt, position, 0};
        SeededRandom random(drawSeed);
        ScriptedRandom counting = Counting(random);
        p.cell = move(p.state, counting);
        p.draws = counting.Consumed();
        return p;
    };
    const Played ref =
        play([&](GameState& s, RandomSource& r) { return LiteralComputerMove(s, r, refLists); });
    const Played fast =
        play([&](GameState& s, RandomSource& r) { return ComputerMove(s, r, fastLists); });
    const Played shortForm = play([](GameState& s, RandomSource& r) { return ComputerMove(s, r); });
    Note(position, ref, refLists, coverage);
    return Difference("ComputerMove(state, random, lists)", fast, ref) +
           Difference("ComputerMove(state, random)", shortForm, ref) +
           ListsDifference(fastLists, refLists);
}

// Runs job(i) for i in 0..count-1 on all cores; returns the non-empty answers in order of i.
template <class Job>
std::vector<std::string> InParallel(std::size_t count, Job job) {
    std::vector<std::string> answers(count);
    std::atomic<std::size_t> next{0};
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                answers[i] = job(i);
            }
        });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    std::erase_if(answers, [](const std::string& a) { return a.empty(); });
    return answers;
}

void ReportFirst(const std::vector<std::string>& failures) {
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures";
    for (std::size_t i = 0; i < failures.size() && i < 3; ++i) {
        ADD_FAILURE() << failures[i];
    }
}

TEST(FastAgainstReference, CorpusPositions) {
    const std::size_t wanted = FromEnvironment("GOMOKU_DIFF_POSITIONS", 20000);
    const std::size_t batches = (wanted + 99) / 100;  // every batch holds at least 100
    std::vector<Coverage> coverage(batches);
    const std::vector<std::string> failures = InParallel(batches, [&](std::size_t b) {
        RunCatalogue fastLists;
        RunCatalogue refLists;
        const std::vector<Position> batch = CorpusBatch(b);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Lists from the position before stand in the way, as in a real caller's.
            const std::string diff =
                Compare(batch[i].state, batch[i].drawSeed, fastLists, refLists, coverage[b]);
            if (!diff.empty()) {
                return "batch " + std::to_string(b) + " (" + CorpusName(CorpusOf(b)) +
                       ") position " + std::to_string(i) + "\n" + Picture(batch[i].state.Board) +
                       Record(batch[i].state) + "\n" + diff;
            }
        }
        return std::string{};
    });
    ReportFirst(failures);

    Coverage total;
    for (const Coverage& c : coverage) {
        total.Add(c);
    }
    std::printf(
        "%zu positions: %zu tried fives, %zu in long lines (%zu along code 4), "
        "%zu full lists, %zu with a full centre, %zu full boards, %zu holding a five, %zu "
        "without a five but with a colour of over 250 stones\n",
        total.positions, total.tried, total.longLine, total.longDownLeft, total.fullList,
        total.noDraw, total.fullBoard, total.holdsFive, total.crowded);
    EXPECT_GE(total.positions, wanted);
    EXPECT_GT(total.tried, 0u);
    EXPECT_GT(total.longLine, 0u);
    EXPECT_GT(total.longDownLeft, 0u);
    EXPECT_GT(total.fullList, 0u);
    EXPECT_GT(total.noDraw, 0u);
    EXPECT_GT(total.fullBoard, 0u);
    EXPECT_GT(total.holdsFive, 0u);
}

// Boards of any density and mix, most of them far from anything a game reaches: the same
// comparison as on the corpus.
TEST(FastAgainstReference, RandomBoards) {
    const std::size_t boards = FromEnvironment("GOMOKU_DIFF_RANDOM_BOARDS", 20000);
    constexpr std::size_t kBatch = 100;
    const std::size_t batches = (boards + kBatch - 1) / kBatch;
    std::vector<Coverage> coverage(batches);
    const std::vector<std::string> failures = InParallel(batches, [&](std::size_t b) {
        RunCatalogue fastLists;
        RunCatalogue refLists;
        for (std::size_t i = b * kBatch; i < (b + 1) * kBatch && i < boards; ++i) {
            const GameState position = RandomBoardPosition(i);
            const std::string diff =
                Compare(position, 1000003 * i + 7, fastLists, refLists, coverage[b]);
            if (!diff.empty()) {
                return "random board " + std::to_string(i) + "\n" + Picture(position.Board) +
                       Record(position) + "\n" + diff;
            }
        }
        return std::string{};
    });
    ReportFirst(failures);
    Coverage total;
    for (const Coverage& c : coverage) {
        total.Add(c);
    }
    std::printf(
        "%zu random boards: %zu tried fives, %zu full lists, %zu with a full centre, %zu full "
        "boards, %zu holding a five\n",
        total.positions, total.tried, total.fullList, total.noDraw, total.fullBoard,
        total.holdsFive);
    EXPECT_EQ(total.positions, boards);
    EXPECT_GT(total.tried, 0u);
    EXPECT_GT(total.fullBoard, 0u);
    EXPECT_GT(total.holdsFive, 0u);
}

// White nearly everywhere, black on every cell with (x + 2y) % 5 == 0, so that no line holds
// five of either; then a few white stones of the last columns taken off. With more than 250
// white stones the fast player reads rules 5 to 7 from its lists, as a list might drop runs;
// the pairs with an empty end come late in PairRuns.
TEST(FastAgainstReference, CrowdedBoardsWithoutAFive) {
    std::size_t longLists = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        GameState position;
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                position.Board[x][y] = (x + 2 * y) % 5 == 0 ? UserStone : ComputerStone;
            }
        }
        SeededRandom pick(seed);
        const int taken = 1 + static_cast<int>(seed % 8);
        for (int i = 0; i < taken; ++i) {
            const int x = 14 + pick.Draw() % 6;
            const int y = 2 * pick.Draw();
            if (position.Board[x][y] == ComputerStone) {
                position.Board[x][y] = Empty;
            }
        }
        ASSERT_FALSE(FindFive(position.Board));
        ASSERT_GT(position.Board.CountStones(ComputerStone), 250);
        RunCatalogue fastLists;
        RunCatalogue refLists;
        Coverage coverage;
        EXPECT_EQ(Compare(position, seed, fastLists, refLists, coverage), "")
            << "seed " << seed << "\n"
            << Picture(position.Board);
        longLists += refLists.PairRuns.size() > 800 ? 1 : 0;
    }
    EXPECT_EQ(longLists, 40u);
}

// The board's cells as the rules of the run lists read them.
struct PlainView {
    const Board& board;
    bool IsEmpty(int x, int y) const { return OnBoard(x, y) && board[x][y] == Empty; }
};

// The one pass over both colours against the literal player's scans of one colour each: the
// first cell where a stone of each colour makes five, the first gap of a split three of each,
// whether a five stands; and the entry rules 5 to 7 take, against the rules over the lists.
std::string CompareScans(const GameState& position) {
    const BitBoard bits(position.Board);
    if (!bits.Plain()) {
        return {};
    }
    std::ostringstream out;
    const PatternScan scan = ScanPatterns(bits);
    const bool holdsFive = FindFive(position.Board).has_value();
    if (scan.HoldsFive != holdsFive) {
        out << "HoldsFive " << scan.HoldsFive << ", the board " << holdsFive << "\n";
    }
    if (holdsFive) {
        return out.str();
    }
    // The literal scans in the rules' order; the scan looks for each only while those before
    // it found nothing.
    std::optional<Point> want[4];
    std::optional<Point> got[4];
    const char* names[4] = {"white's five", "black's five", "white's split three",
                            "black's split three"};
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t v = i % 2 == 0 ? ComputerStone : UserStone;
        GameState trial = position;
        const std::optional<Point> literal =
            i < 2 ? LiteralFiveByTrial(trial, v) : LiteralSplitThree(position.Board, v);
        want[i] = found ? std::nullopt : literal;
        found = found || (i < 2 && literal);
        if (i < 2) {
            got[i] = scan.FiveCell[v];
        } else if (scan.SplitThreeStart[v]) {
            got[i] = SplitThreeGap(bits, v, *scan.SplitThreeStart[v]);
        }
        if (got[i] != want[i]) {
            out << names[i] << ": " << CellName(got[i]) << ", literal " << CellName(want[i])
                << "\n";
        }
    }
    const std::optional<RunRuleEntry> run = ScanRunRules(bits);
    if (run) {
        RunCatalogue lists;
        lists.Collect(position.Board);
        const PlainView view{position.Board};
        const std::optional<Point> cell = rules::RunRules(view, lists);
        // The entry names the cell its rule plays, and no entry is named when the lists give
        // no cell.
        std::optional<Point> named;
        if (run->Rule != 0) {
            named = rules::RunRuleCell(run->Rule, view, rules::RunCells(run->Entry));
        }
        if (named != cell) {
            out << "rule " << int{run->Rule} << " at (" << run->Entry.X << ", " << run->Entry.Y
                << ", " << int{run->Entry.Dir} << ") plays " << CellName(named) << ", the lists "
                << CellName(cell) << "\n";
        }
    }
    return out.str();
}

TEST(BothColourScans, MatchTheScansOfOneColour) {
    const std::size_t corpus = FromEnvironment("GOMOKU_DIFF_POSITIONS", 20000);
    const std::size_t random = FromEnvironment("GOMOKU_DIFF_RANDOM_BOARDS", 20000);
    const std::size_t corpusBatches = (corpus + 99) / 100;
    const std::size_t randomBatches = (random + 99) / 100;
    std::atomic<std::size_t> compared{0};
    const std::vector<std::string> failures =
        InParallel(corpusBatches + randomBatches, [&](std::size_t b) {
            std::vector<GameState> boards;
            std::string name;
            if (b < corpusBatches) {
                for (const Position& p : CorpusBatch(b)) {
                    boards.push_back(p.state);
                }
                name = "batch " + std::to_string(b) + " position ";
            } else {
                const std::size_t first = (b - corpusBatches) * 100;
                for (std::size_t i = first; i < first + 100 && i < random; ++i) {
                    boards.push_back(RandomBoardPosition(i));
                }
                name = "random board from " + std::to_string(first) + ", board ";
            }
            for (std::size_t i = 0; i < boards.size(); ++i) {
                ++compared;
                const std::string diff = CompareScans(boards[i]);
                if (!diff.empty()) {
                    return name + std::to_string(i) + "\n" + Picture(boards[i].Board) + diff;
                }
            }
            return std::string{};
        });
    ReportFirst(failures);
    EXPECT_GE(compared.load(), corpus + random);
}

// Inside a real automatic game, every move of either colour played by both players from the
// same draws; the fast player's move is the one the game goes on with.
class BothPlayers final : public ComputerPlayer {
  public:
    BothPlayers(SeededRandom& gameRandom, std::atomic<std::size_t>& moves)
        : gameRandom_(gameRandom), moves_(moves) {}

    std::optional<Point> ComputerMove(GameState& s, RandomSource&) override {
        ++move_;
        ++moves_;
        SeededRandom refRandom = gameRandom_;
        ScriptedRandom refCounting = Counting(refRandom);
        Played ref{std::nullopt, s, 0};
        ref.cell = LiteralComputerMove(ref.state, refCounting, refLists_);
        ref.draws = refCounting.Consumed();
        const GameState before = s;
        ScriptedRandom fastCounting = Counting(gameRandom_);
        Played fast{gomoku::ComputerMove(s, fastCounting, fastLists_), s, fastCounting.Consumed()};
        fast.state = s;
        const std::string diff =
            Difference("move", fast, ref) + ListsDifference(fastLists_, refLists_);
        if (!diff.empty() && failure.empty()) {
            failure = "move " + std::to_string(move_) + "\n" + Picture(before.Board) + diff;
        }
        return fast.cell;
    }

    std::string failure;

  private:
    SeededRandom& gameRandom_;
    std::atomic<std::size_t>& moves_;
    int move_ = 0;
    RunCatalogue fastLists_;
    RunCatalogue refLists_;
};

// The game move by move with both players, then once more with each player alone, which must
// end in the same state.
std::string PlayBothWays(std::uint64_t seed, std::atomic<std::size_t>& moves) {
    SilentView view;
    SeededRandom random(seed);
    BothPlayers both(random, moves);
    Game game(view, random, both);
    game.AutoPlay();
    if (!both.failure.empty()) {
        return "seed " + std::to_string(seed) + " " + both.failure;
    }
    FastPlayer fast;
    LiteralPlayer literal;
    for (ComputerPlayer* player : std::initializer_list<ComputerPlayer*>{&fast, &literal}) {
        SeededRandom again(seed);
        Game alone(view, again, *player);
        alone.AutoPlay();
        if (!(alone.State() == game.State())) {
            return "seed " + std::to_string(seed) + ": " +
                   (player == &fast ? "the fast" : "the literal") + " player alone ends\n" +
                   Picture(alone.State().Board) + Record(alone.State()) +
                   "\nboth players move by move\n" + Picture(game.State().Board) +
                   Record(game.State()) + "\n";
        }
    }
    return {};
}

TEST(FastAgainstReference, AutomaticGames) {
    const std::size_t games = FromEnvironment("GOMOKU_DIFF_GAMES", 100);
    std::atomic<std::size_t> moves{0};
    ReportFirst(InParallel(games, [&](std::size_t i) { return PlayBothWays(1 + i, moves); }));
    std::printf("%zu automatic games, %zu moves compared\n", games, moves.load());
    EXPECT_GT(moves.load(), games);
}

// A generator that breaks its promise of 0..9 gets the same answer from both players: the same
// cell off the central block, or the same error and the same state after it.
TEST(FastAgainstReference, DrawsOutsideTheirRange) {
    const std::vector<std::vector<int>> cases = {{10, 14}, {14, 10}, {15, 0}, {0, -6}, {3}};
    for (const std::vector<int>& draws : cases) {
        GameState position;
        position.Board[9][9] = ComputerStone;
        std::string outcome[2];
        GameState after[2] = {position, position};
        RunCatalogue lists[2];
        lists[0].AddRun(2, {1, 1}, DirRight);
        lists[1].AddRun(2, {1, 1}, DirRight);
        for (int fast = 0; fast < 2; ++fast) {
            ScriptedRandom random(draws);
            try {
                const std::optional<Point> played =
                    fast ? ComputerMove(after[fast], random, lists[fast])
                         : LiteralComputerMove(after[fast], random, lists[fast]);
                outcome[fast] = "played " + CellName(played);
            } catch (const std::exception& e) {
                outcome[fast] = std::string("threw ") + e.what();
            }
        }
        EXPECT_EQ(outcome[1], outcome[0]) << draws[0];
        EXPECT_EQ(after[1], after[0]) << draws[0];
        EXPECT_EQ(ListsDifference(lists[1], lists[0]), "") << draws[0];
    }
}

// Trial stones that close a gap in long lines and crossing lines: the five recorded is the
// full walk's, whose middle cell comes first in walk order.
struct TrialCase {
    std::string name;
    std::vector<std::vector<Point>> computerLines;
    std::vector<Point> user;  // blocks the cells that would complete a five earlier in walk order
    FoundFive recorded;
};

void PrintTo(const TrialCase& c, std::ostream* os) {
    *os << c.name;
}

class TrialFive : public ::testing::TestWithParam<TrialCase> {};

TEST_P(TrialFive, RecordsTheFiveOfTheFullWalk) {
    const TrialCase& c = GetParam();
    GameState s;
    for (const auto& line : c.computerLines) {
        for (const Point p : line) {
            s.Board[p.X][p.Y] = ComputerStone;
        }
    }
    for (const Point p : c.user) {
        s.Board[p.X][p.Y] = UserStone;
    }
    ASSERT_FALSE(FindFive(s.Board));
    RunCatalogue refLists;
    RunCatalogue fastLists;
    Coverage unused;
    EXPECT_EQ(Compare(s, 7, fastLists, refLists, unused), "");
    SeededRandom random(7);
    ASSERT_TRUE(ComputerMove(s, random));
    EXPECT_EQ((FoundFive{s.Winner, s.WinX, s.WinY, s.WinDir}), c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TrialFive,
    ::testing::Values(
        TrialCase{"RowOfSix", {Line(3, 7, 1, 0, 6, {7, 7})}, {{2, 7}}, {2, 3, 7, DirRight}},
        TrialCase{
            "ColumnOfNine", {Line(4, 2, 0, 1, 9, {4, 6})}, {{4, 1}, {4, 11}}, {2, 4, 2, DirDown}},
        TrialCase{"DownRightOfSeven", {Line(2, 3, 1, 1, 7, {5, 6})}, {}, {2, 2, 3, DirDownRight}},
        TrialCase{"DownLeftOfSix", {Line(10, 0, -1, 1, 6, {7, 3})}, {}, {2, 9, 1, DirDownLeft}},
        TrialCase{
            "DownLeftOfNine", {Line(10, 0, -1, 1, 9, {6, 4})}, {{1, 9}}, {2, 6, 4, DirDownLeft}},
        TrialCase{"DownLeftAtTheEdge", {Line(4, 0, -1, 1, 5, {0, 4})}, {}, {2, 4, 0, DirDownLeft}},
        TrialCase{"RowBeforeColumnAtOneMiddle",
                  {Line(8, 10, 1, 0, 5, {10, 10}), Line(10, 8, 0, 1, 5, {10, 10})},
                  {},
                  {2, 8, 10, DirRight}},
        TrialCase{"DownLeftBeforeDownRightAtOneMiddle",
                  {Line(12, 8, -1, 1, 5, {10, 10}), Line(8, 8, 1, 1, 5, {10, 10})},
                  {},
                  {2, 12, 8, DirDownLeft}},
        TrialCase{"SmallerMiddleXBeforeCodeOrder",
                  {Line(10, 10, 1, 0, 5, {10, 10}), Line(10, 6, 0, 1, 5, {10, 10})},
                  {{10, 5}},
                  {2, 10, 6, DirDown}},
        TrialCase{"DownLeftMiddleLeftOfTheRow",
                  {Line(10, 10, 1, 0, 5, {10, 10}), Line(10, 10, -1, 1, 5, {10, 10})},
                  {{5, 15}},
                  {2, 10, 10, DirDownLeft}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gomoku::testing
