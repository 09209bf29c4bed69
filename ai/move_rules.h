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
//   void Collect(Lists& lists)                   the collection scan, into lists the caller cleared
//   std::optional<Point> FiveByTrial(GameState&, std::uint8_t v)    rules 1 and 2
//   std::optional<Point> SplitThree(std::uint8_t v)                  rules 3 and 4
// and its lists PairRuns, TripleRuns and UserTripleRuns walk as runs with X, Y and Dir. A view
// for PlayMoveLazily offers, instead of Collect:
//   std::optional<Point> RunRules()              rules 5 to 7
//   void NeighbourWalk(Point& candidate)         as NeighbourWalk below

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

// The cells of a listed run, counted in steps k along its direction from its start cell.
class RunCells {
  public:
    template <class Run>
    explicit RunCells(const Run& run) : x_(run.X), y_(run.Y), s_(DirectionStep(run.Dir)) {}

    Point At(int k) const { return {x_ + k * s_.dX, y_ + k * s_.dY}; }
    bool On(int k) const { return OnBoard(x_ + k * s_.dX, y_ + k * s_.dY); }
    template <class View>
    bool Empty(const View& view, int k) const {
        return view.IsEmpty(x_ + k * s_.dX, y_ + k * s_.dY);
    }

  private:
    int x_;
    int y_;
    Step s_;
};

// Rule 5: an own three with at least three of the two cells on either side empty.
template <class View, class List>
std::optional<Point> ExtendThree(const View& view, const List& triples) {
    for (const auto& run : triples) {
        const RunCells r(run);
        if (!r.On(-2) || !r.On(4)) {
            continue;
        }
        const bool before = r.Empty(view, -1);
        const bool after = r.Empty(view, 3);
        const int open = before + r.Empty(view, -2) + after + r.Empty(view, 4);
        if (open < 3) {
            continue;
        }
        if (before) {
            return r.At(-1);
        }
        if (after) {
            return r.At(3);
        }
    }
    return std::nullopt;
}

// Rule 6: the user's three with both ends empty is blocked at the end before it.
template <class View, class List>
std::optional<Point> BlockOpenThree(const View& view, const List& userTriples) {
    for (const auto& run : userTriples) {
        const RunCells r(run);
        if (r.Empty(view, -1) && r.Empty(view, 3)) {
            return r.At(-1);
        }
    }
    return std::nullopt;
}

// Rule 7: an own pair is extended at the end before it, else at the end after it.
template <class View, class List>
std::optional<Point> ExtendPair(const View& view, const List& pairs) {
    for (const auto& run : pairs) {
        const RunCells r(run);
        if (r.Empty(view, -1)) {
            return r.At(-1);
        }
        if (r.Empty(view, 2)) {
            return r.At(2);
        }
    }
    return std::nullopt;
}

// Rules 5 to 7 over the lists, in their order.
template <class View, class Lists>
std::optional<Point> RunRules(const View& view, const Lists& lists) {
    std::optional<Point> rule = ExtendThree(view, lists.TripleRuns);
    if (!rule)
        rule = BlockOpenThree(view, lists.UserTripleRuns);
    if (!rule)
        rule = ExtendPair(view, lists.PairRuns);
    return rule;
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
        rule = RunRules(view, lists);
    if (rule) {
        candidate = *rule;
    }
    state.Board[candidate.X][candidate.Y] = ComputerStone;
    return candidate;
}

// PlayMove with each step done only when its result is used: rules 5 to 7 (the view's
// RunRules, which may read the runs from wherever it likes) only when rules 1 to 4 choose
// nothing, and the neighbour walk only when no rule chooses. Neither draws nor changes the
// board, so the draws, the cell and the record are PlayMove's.
template <class View>
std::optional<Point> PlayMoveLazily(GameState& state, const View& view, RandomSource& random) {
    if (view.IsFull()) {
        return std::nullopt;
    }
    Point candidate = DefaultMove(state.Board, view, random);

    std::optional<Point> rule = view.FiveByTrial(state, ComputerStone);
    if (!rule)
        rule = view.FiveByTrial(state, UserStone);
    if (!rule)
        rule = view.SplitThree(ComputerStone);
    if (!rule)
        rule = view.SplitThree(UserStone);
    if (!rule)
        rule = view.RunRules();
    if (rule) {
        candidate = *rule;
    } else {
        view.NeighbourWalk(candidate);
    }
    state.Board[candidate.X][candidate.Y] = ComputerStone;
    return candidate;
}

}  // namespace gomoku::rules
