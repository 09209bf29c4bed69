/*
 * Checks how a RunCatalogue turns a board into lists of runs, each entry a start cell plus a
 * direction number. The table cases place both sides' stones, call Collect once and compare the
 * three lists entry by entry, so order and duplicates count as much as content. The remaining
 * tests fill the lists directly through AddRun and AddUserRun, to reach unknown kinds, a full list
 * and Clear without needing a board for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/run_catalogue.h"
#include "support/board_patterns.h"

namespace gomoku {
namespace {

using Runs = std::vector<RunEntry>;

// Copies the used entries into a vector, so that a comparison covers length and order, and a
// failure prints both sides.
Runs Listed(const RunList& list) {
    return Runs(list.begin(), list.end());
}

struct CatalogueCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    std::vector<Point> computer;
    std::vector<Point> user;
    // Expected entries as {X, Y, direction}: 1 is right, 2 down-right, 3 down, 4 down-left.
    Runs pairs;
    Runs triples;
    Runs userTriples;
};

void PrintTo(const CatalogueCase& c, std::ostream* os) {
    *os << c.name;
}

class CollectTable : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CollectTable, ListsRunsInWalkOrder) {
    const CatalogueCase& c = GetParam();
    Board board;
    testing::Place(board, c.computer, ComputerStone);
    testing::Place(board, c.user, UserStone);
    RunCatalogue lists;
    lists.Collect(board);
    EXPECT_EQ(Listed(lists.PairRuns), c.pairs);
    EXPECT_EQ(Listed(lists.TripleRuns), c.triples);
    EXPECT_EQ(Listed(lists.UserTripleRuns), c.userTriples);
    // The slot after the last run is free, so a reader stops there.
    EXPECT_EQ(lists.PairRuns.Slots()[c.pairs.size()].Dir, NoDir);
}

// Lower X comes first, then lower Y, then lower direction: DownLeftThree lists {9, 6, 4} before
// {10, 5, 4}, though the line starts at its top stone, (10, 5). Longer lines give overlapping
// runs: four stones in a column make three pairs and two triples.
INSTANTIATE_TEST_SUITE_P(
    Boards, CollectTable,
    ::testing::Values(
        CatalogueCase{"Scattered", {{3, 3}, {5, 3}}, {{3, 4}, {4, 4}}, {}, {}, {}},
        CatalogueCase{
            "RowOfThree", {{3, 4}, {4, 4}, {5, 4}}, {}, {{3, 4, 1}, {4, 4, 1}}, {{3, 4, 1}}, {}},
        CatalogueCase{"DownLeftThree",
                      {{8, 7}, {9, 6}, {10, 5}},
                      {},
                      {{9, 6, 4}, {10, 5, 4}},
                      {{10, 5, 4}},
                      {}},
        CatalogueCase{"CornerDiagonal",
                      {{0, 0}, {1, 1}, {2, 2}},
                      {},
                      {{0, 0, 2}, {1, 1, 2}},
                      {{0, 0, 2}},
                      {}},
        CatalogueCase{
            "UserFour", {}, {{2, 9}, {3, 9}, {4, 9}, {5, 9}}, {}, {}, {{2, 9, 1}, {3, 9, 1}}},
        CatalogueCase{"UserPairsOnly", {}, {{2, 2}, {3, 2}, {8, 8}, {8, 9}}, {}, {}, {}},
        CatalogueCase{"PairStoppedByUser", {{6, 6}, {7, 6}}, {{8, 6}}, {{6, 6, 1}}, {}, {}},
        CatalogueCase{"RightEdgeColumn", {{19, 3}, {19, 4}}, {}, {{19, 3, 3}}, {}, {}},
        CatalogueCase{"LeftEdgeNoDownLeft", {{0, 3}, {1, 2}}, {}, {{1, 2, 4}}, {}, {}},
        CatalogueCase{"StoneInTwoLines",
                      {{5, 5}, {6, 5}, {5, 6}},
                      {},
                      {{5, 5, 1}, {5, 5, 3}, {6, 5, 4}},
                      {},
                      {}},
        CatalogueCase{"ComputerFourTwiceInTriples",
                      {{10, 2}, {10, 3}, {10, 4}, {10, 5}},
                      {},
                      {{10, 2, 3}, {10, 3, 3}, {10, 4, 3}},
                      {{10, 2, 3}, {10, 3, 3}},
                      {}}),
    [](const auto& info) { return info.param.name; });

TEST(RunCatalogue, AddsOnlyKnownKinds) {
    RunCatalogue lists;
    for (std::uint8_t kind : {0, 1, 4, 255}) {
        lists.AddRun(kind, {1, 1}, DirRight);
        lists.AddUserRun(kind, {1, 1}, DirRight);
    }
    lists.AddUserRun(2, {1, 1}, DirRight);  // there is no list of the user's pairs
    lists.AddRun(2, {1, 1}, NoDir);
    lists.AddUserRun(3, {1, 1}, NoDir);
    // Comparing with a fresh catalogue shows that none of the rejected calls left a trace in any
    // list.
    EXPECT_EQ(lists, RunCatalogue{});

    lists.AddRun(2, {1, 2}, DirDown);
    lists.AddRun(3, {3, 4}, DirDownLeft);
    lists.AddUserRun(3, {5, 6}, DirDownRight);
    EXPECT_EQ(Listed(lists.PairRuns), (Runs{{1, 2, 3}}));
    EXPECT_EQ(Listed(lists.TripleRuns), (Runs{{3, 4, 4}}));
    EXPECT_EQ(Listed(lists.UserTripleRuns), (Runs{{5, 6, 2}}));
}

TEST(RunCatalogue, FullListDropsFurtherRunsAndClearFreesEverySlot) {
    RunCatalogue lists;
    for (int i = 0; i < 1005; ++i) {
        // Run 1000 gets X = 1000 % 20 = 0 and Y = 50 % 20 = 10, while run 1004 would be {4, 10,
        // 1}, so an overwritten slot is noticeable.
        lists.AddRun(2, {i % 20, i / 20 % 20}, DirRight);
    }
    ASSERT_EQ(lists.PairRuns.size(), RunList::Capacity);
    EXPECT_EQ(lists.PairRuns.Slots()[1000], (RunEntry{0, 10, 1}));  // run 1000, not a later one
    EXPECT_TRUE(lists.TripleRuns.size() == 0);

    lists.Clear();
    EXPECT_EQ(lists.PairRuns.size(), 0u);
    // Walks the whole storage, not just the used part: readers stop at the first NoDir, so a stale
    // entry further on could come back once the list refills up to it.
    for (const RunEntry& slot : lists.PairRuns.Slots()) {
        ASSERT_EQ(slot.Dir, NoDir);
    }
}

}  // namespace
}  // namespace gomoku
