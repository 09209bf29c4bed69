// The computer player, the five check and whole automatic games, each beside the same work done
// by the straightforward reference in the same run; then the computer's move beside its floor,
// on the positions of automatic games and on dense boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ai/bit_board.h"
#include "ai/computer_move.h"
#include "ai/literal_move.h"
#include "ai/pattern_scan.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "median_table.h"
#include "support/positions.h"
#include "support/scripted_random.h"
#include "support/silent_view.h"

namespace gomoku::bench {
namespace {

using testing::ScriptedRandom;
using testing::SilentView;

struct NamedPosition {
    std::string label;
    GameState state;
};

// The first seed from 1 on whose automatic game reaches `stones` stones without a five.
GameState AutoGame(int stones, std::uint64_t& seed) {
    for (;; ++seed) {
        if (auto s = testing::AutoGamePosition(seed, stones)) {
            return *s;
        }
    }
}

std::vector<NamedPosition> MovePositions() {
    std::vector<NamedPosition> out;
    std::uint64_t seed = 1;
    out.push_back({"opening", AutoGame(6, seed)});
    for (const int stones : {44, 60, 76}) {
        ++seed;
        out.push_back({"mid-game", AutoGame(stones, seed)});
    }
    out.push_back({"late game", testing::RandomLegalPosition(2024, 220)});
    out.push_back({"rules 1 and 2 worst case", testing::SparseGridPosition()});
    return out;
}

std::string Stones(const GameState& s) {
    return std::to_string(BoardSize * BoardSize - s.Board.CountStones(Empty)) + " stones";
}

void Move(benchmark::State& st, const GameState& position, bool useReference) {
    // Started again for every iteration, so that each one does the same work without paying for
    // a generator's seeding.
    ScriptedRandom draws(testing::DrawsOf(7, 4096));
    RunCatalogue lists;
    for (auto _ : st) {
        GameState s = position;
        draws.Restart();
        const std::optional<Point> placed =
            useReference ? LiteralComputerMove(s, draws, lists) : ComputerMove(s, draws);
        benchmark::DoNotOptimize(placed);
        benchmark::DoNotOptimize(s);
    }
}

void Check(benchmark::State& st, GameState position) {
    for (auto _ : st) {
        benchmark::DoNotOptimize(CheckFive(position));
        benchmark::ClobberMemory();
    }
}

constexpr std::uint64_t kGameSeeds = 8;

// The loop of the automatic-play command without a window, seeds 1 to 8 by turns.
void WholeGame(benchmark::State& st, bool useReference) {
    SilentView view;
    FastPlayer fast;
    LiteralPlayer literal;
    ComputerPlayer& player = useReference ? static_cast<ComputerPlayer&>(literal) : fast;
    std::uint64_t game = 0;
    for (auto _ : st) {
        SeededRandom random(1 + game++ % kGameSeeds);
        Game g(view, random, player);
        g.AutoPlay();
        benchmark::DoNotOptimize(g.State());
    }
}

// Both players must play the same games, or the comparison means nothing.
int AutoGameMoves() {
    SilentView view;
    FastPlayer fast;
    LiteralPlayer literal;
    int stones = 0;
    for (std::uint64_t seed = 1; seed <= kGameSeeds; ++seed) {
        SeededRandom a(seed);
        Game g(view, a, fast);
        g.AutoPlay();
        SeededRandom b(seed);
        Game r(view, b, literal);
        r.AutoPlay();
        const GameState& s = r.State();
        if (!(s == g.State())) {
            std::fprintf(stderr, "seed %llu: the two players' automatic games differ\n",
                         static_cast<unsigned long long>(seed));
            return -1;
        }
        stones += BoardSize * BoardSize - s.Board.CountStones(Empty);
    }
    return stones;
}

// The floor of a move: the column masks, and for both colours the cells where a stone makes
// five, the fives already there and the split threes, over every column without a branch. A
// move does at least this much before it knows which rule chooses.
std::uint32_t Floor(const Board& board) {
    const BitBoard b(board);
    ColumnPatterns p;
    ScanColumns(b, p);
    return p.Fives ^ p.Fill[UserStone][7] ^ p.Split[ComputerStone][11] ^ (b.Plain() ? 0 : 1);
}

// Records every position the player is handed, as it sees it (for black, colours exchanged).
class RecordingPlayer final : public ComputerPlayer {
  public:
    std::optional<Point> ComputerMove(GameState& state, RandomSource& random) override {
        seen.push_back(state);
        return player_.ComputerMove(state, random);
    }

    std::vector<GameState> seen;

  private:
    FastPlayer player_;
};

// The positions of whole automatic games, seeds from 1 on, until there are `count`.
std::vector<GameState> AutoGamePositions(std::size_t count) {
    SilentView view;
    RecordingPlayer player;
    for (std::uint64_t seed = 1; player.seen.size() < count; ++seed) {
        SeededRandom random(seed);
        Game game(view, random, player);
        game.AutoPlay();
    }
    player.seen.resize(count);
    return player.seen;
}

std::vector<GameState> DenseBoards(int count) {
    std::vector<GameState> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(testing::DenseBoardPosition(1000 + static_cast<std::uint64_t>(i),
                                                  200 + (i * 200) / count));
    }
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds per call of f, from `runs` calls in a row.
template <class F>
double PerCall(int runs, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        f();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / runs;
}

struct FloorFigures {
    double move;   // median over the positions of each one's median
    double floor;  // the same for the floor
    double ratio;  // median over the positions of move / floor
};

// Each position's move and floor timed by turns, `rounds` times; a position's figure is the
// median of its rounds, and the figures of the set are medians over its positions.
FloorFigures MoveBesideFloor(const std::vector<GameState>& positions, int rounds) {
    constexpr int kRuns = 32;
    std::vector<double> moves;
    std::vector<double> floors;
    std::vector<double> ratios;
    ScriptedRandom draws(testing::DrawsOf(7, 1 << 14));
    for (const GameState& p : positions) {
        std::vector<double> m;
        std::vector<double> f;
        for (int r = 0; r < rounds; ++r) {
            f.push_back(PerCall(kRuns, [&] { benchmark::DoNotOptimize(Floor(p.Board)); }));
            m.push_back(PerCall(kRuns, [&] {
                GameState s = p;
                draws.Restart();
                benchmark::DoNotOptimize(ComputerMove(s, draws));
                benchmark::DoNotOptimize(s);
            }));
        }
        moves.push_back(Median(m));
        floors.push_back(Median(f));
        ratios.push_back(moves.back() / floors.back());
    }
    return {Median(moves), Median(floors), Median(ratios)};
}

// printf pads by bytes; "µ" takes two bytes and one column.
std::string Pad(const std::string& text, std::size_t width) {
    std::size_t columns = 0;
    for (const unsigned char c : text) {
        columns += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return text + std::string(columns < width ? width - columns : 0, ' ');
}

void PrintFloorTable(int rounds) {
    constexpr double kTarget = 1.5;
    const std::vector<std::pair<std::string, std::vector<GameState>>> sets = {
        {"positions of automatic games (seeds 1 on)", AutoGamePositions(2150)},
        {"dense boards (200-399 stones)", DenseBoards(200)},
    };
    std::printf(
        "\nComputer move beside its floor (masks, fives and split threes of both colours, "
        "branch-free): medians over the positions of %d rounds each\n\n",
        rounds);
    std::printf("%-48s%-12s%-12s%-14s%-12s\n", "positions", "move", "floor", "move / floor",
                "target");
    for (const auto& [name, positions] : sets) {
        const FloorFigures f = MoveBesideFloor(positions, rounds);
        char label[96];
        std::snprintf(label, sizeof label, "%zu %s", positions.size(), name.c_str());
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2fx", f.ratio);
        std::printf("%-48s%s%s%-14s<= %.1fx    %s\n", label, Pad(Duration(f.move), 12).c_str(),
                    Pad(Duration(f.floor), 12).c_str(), ratio, kTarget,
                    f.ratio <= kTarget ? "met" : "MISSED");
    }
}

}  // namespace
}  // namespace gomoku::bench

int main(int argc, char** argv) {
    using namespace gomoku;
    using namespace gomoku::bench;
    benchmark::Initialize(&argc, argv);

    const int gameStones = AutoGameMoves();
    if (gameStones < 0) {
        return 1;
    }

    std::vector<MedianTable::Row> rows;
    int mid = 0;
    for (const NamedPosition& p : MovePositions()) {
        std::string label = "ComputerMove " + p.label;
        if (p.label == "mid-game") {
            label += " " + std::string(1, static_cast<char>('A' + mid++));
        }
        label += " (" + Stones(p.state) + ")";
        const bool midGame = p.label == "mid-game";
        benchmark::RegisterBenchmark(label.c_str(), Move, p.state, false);
        benchmark::RegisterBenchmark((label + " reference").c_str(), Move, p.state, true);
        rows.push_back(
            {label, label, label + " reference", midGame ? 5e-6 : 0, midGame ? 100.0 : 0});
    }
    std::uint64_t midSeed = 3;
    const std::vector<NamedPosition> boards = {
        {"empty board", GameState{}},
        {"mid-game", AutoGame(60, midSeed)},
        {"full board", testing::FullBoardPosition()},
    };
    for (const NamedPosition& p : boards) {
        const std::string label = "CheckFive " + p.label + " (" + Stones(p.state) + ")";
        benchmark::RegisterBenchmark(label.c_str(), Check, p.state);
        rows.push_back({label, label, "", 0, 0});
    }
    const std::string game = "automatic game (seeds 1-8, " +
                             std::to_string(gameStones / static_cast<int>(kGameSeeds)) +
                             " stones on average)";
    benchmark::RegisterBenchmark(game.c_str(), WholeGame, false);
    benchmark::RegisterBenchmark((game + " reference").c_str(), WholeGame, true);
    rows.push_back({game, game, game + " reference", 1e-3, 0});

    MedianTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    table.Print("Computer player and game core", rows);
    PrintFloorTable(std::max(1, table.Repetitions(rows.front().benchmark)));
    benchmark::Shutdown();
    return 0;
}
