// The computer player, the five check and whole automatic games, each beside the same work done
// by the straightforward reference in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "ai/literal_move.h"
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
    benchmark::Shutdown();
    return 0;
}
