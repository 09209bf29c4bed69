#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "ai/computer_move.h"
#include "counting_new.h"
#include "support/board_patterns.h"
#include "support/positions.h"

namespace gomoku::testing {
namespace {

// Counts the allocations that f makes.
template <class F>
std::size_t AllocationsOf(F&& f) {
    StartCountingAllocations();
    f();
    return StopCountingAllocations();
}

TEST(ComputerMoveAllocation, TheCounterSeesAnAllocation) {
    const std::size_t seen = AllocationsOf([] {
        int* volatile p = new int(1);  // volatile: the compiler may not leave the pair out
        delete p;
    });
    EXPECT_EQ(seen, 1u);
}

// Every family of the corpus, the full-walk path for boards with a five included.
TEST(ComputerMoveAllocation, NoHeapAllocationInAMove) {
    for (std::uint64_t b = 0; b < 20; ++b) {
        const Corpus kind = CorpusOf(b);
        const std::vector<Position> batch = CorpusBatch(b);
        RunCatalogue lists;
        for (const Position& p : batch) {
            GameState a = p.state;
            GameState c = p.state;
            SeededRandom random(p.drawSeed);
            SeededRandom again(p.drawSeed);
            const std::size_t n = AllocationsOf([&] {
                ComputerMove(a, random);
                ComputerMove(c, again, lists);
            });
            ASSERT_EQ(n, 0u) << CorpusName(kind) << "\n" << Picture(p.state.Board);
        }
    }
}

}  // namespace
}  // namespace gomoku::testing
