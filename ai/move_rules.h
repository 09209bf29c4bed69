#pragma once

#include <cstdint>
#include <optional>

#include "game/board.h"
#include "game/game_state.h"
#include "game/random_source.h"

// The computer player's steps that do not depend on how the board is read, written once for
// both players. A view of the board offers:
//   bool IsEmpty(int x, int y)                   the cell lies on the board and is empty
//   void ForEachStone(std::uint8_t v, F f)       f(x, y) at each stone of v, in walk order
//   bool CentreHasEmptyCell()
//   Point FirstEmptyCell()                       in walk order; the board has one
//   bool IsFull()
//   void Collect(Lists& lists)                   the collection scan into lists, left cleared
//   std::optional<Point> FiveByTrial(GameState&, std::uint8_t v)    rules 1 and 2
//   std::optional<Point> SplitThree(std::uint8_t v)                  rules 3 and 4
// and its lists PairRuns, TripleRuns and UserTripleRuns walk as runs with X, Y and Dir.

namespace gomoku::rules {

constexpr int CentreFirst = 5;
constexpr int CentreLast = 14;

// A random empty cell of the central block, X drawn before Y and both drawn again until the
// cell is empty. With the block full, the first empty cell of the board instead, so that the
// draw cannot loop forever. The drawn cell is read through the board's own check, so that a
// draw off the board raises its error.
template <class View>
Point DefaultMove(const Board& board, const View& view, RandomSource& random) {
    if (view.CentreHasEmptyCell()) {
        for (;;) {
            const int x = CentreFirst + random.Draw();
            const int y = CentreFirst + random.Draw();
            if (board[x][y] == Empty) {
                return {x, y};
            }
        }
    }
    return view.FirstEmptyCell();
}

// Moves the candidate next to each own stone in turn; which neighbour is tried depends on the
// candidate of that moment, so each move of it steers the next.
template <class View>
void NeighbourWalk(const View& view, Point& candidate) {
    static constexpr Step kNeighbour[5] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}};
    view.ForEachStone(ComputerStone, [&](int x, int y) {
        const Step n = kNeighbour[(candidate.X + candidate.Y) % 5];
        if (view.IsEmpty(x + n.dX, y + n.dY)) {
            candidate = {x + n.dX, y + n.dY};
        }
    });
}

// The cell k steps from a run's start cell along its direction.
template <class Run>
Point RunCell(const Run& run, int k) {
    const Step s = DirectionStep(run.Dir);
    return {run.X + k * s.dX, run.Y + k * s.dY};
}

// Rule 5: an own three with at least three of the two cells on either side empty.
template <class View, class List>
std::optional<Point> ExtendThree(const View& view, const List& triples) {
    for (const auto& run : triples) {
        const Point far0 = RunCell(run, -2);
        const Point far1 = RunCell(run, 4);
        if (!OnBoard(far0.X, far0.Y) || !OnBoard(far1.X, far1.Y)) {
            continue;
        }
        auto empty = [&](int k) {
            const Point p = RunCell(run, k);
            return view.IsEmpty(p.X, p.Y);
        };
        const int open = empty(-1) + empty(-2) + empty(3) + empty(4);
        if (open < 3) {
            continue;
        }
        if (empty(-1)) {
            return RunCell(run, -1);
        }
        if (empty(3)) {
            return RunCell(run, 3);
        }
    }
    return std::nullopt;
}

// Rule 6: the user's three with both ends empty is blocked at the end before it.
template <class View, class List>
std::optional<Point> BlockOpenThree(const View& view, const List& userTriples) {
    for (const auto& run : userTriples) {
        const Point before = RunCell(run, -1);
        const Point after = RunCell(run, 3);
        if (view.IsEmpty(before.X, before.Y) && view.IsEmpty(after.X, after.Y)) {
            return before;
        }
    }
    return std::nullopt;
}

// Rule 7: an own pair is extended at the end before it, else at the end after it.
template <class View, class List>
std::optional<Point> ExtendPair(const View& view, const List& pairs) {
    for (const auto& run : pairs) {
        for (const int k : {-1, 2}) {
            const Point end = RunCell(run, k);
            if (view.IsEmpty(end.X, end.Y)) {
                return end;
            }
        }
    }
    return std::nullopt;
}

// One call: the default move, the neighbour walk, the collection scan, the first rule that
// chooses a cell, and the stone on the cell chosen. Nothing on a full board.
template <class View, class Lists>
std::optional<Point> PlayMove(GameState& state, const View& view, RandomSource& random,
                              Lists& lists) {
    if (view.IsFull()) {
        return std::nullopt;
    }
    Point candidate = DefaultMove(state.Board, view, random);
    NeighbourWalk(view, candidate);
    view.Collect(lists);

    std::optional<Point> rule = view.FiveByTrial(state, ComputerStone);
    if (!rule)
        rule = view.FiveByTrial(state, UserStone);
    if (!rule)
        rule = view.SplitThree(ComputerStone);
    if (!rule)
        rule = view.SplitThree(UserStone);
    if (!rule)
        rule = ExtendThree(view, lists.TripleRuns);
    if (!rule)
        rule = BlockOpenThree(view, lists.UserTripleRuns);
    if (!rule)
        rule = ExtendPair(view, lists.PairRuns);
    if (rule) {
        candidate = *rule;
    }
    state.Board[candidate.X][candidate.Y] = ComputerStone;
    return candidate;
}

}  // namespace gomoku::rules
