#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/board.h"
#include "game/game_state.h"
#include "game/random_source.h"

// The computer player's steps that do not depend on how the board is read, written once for
// both players over a view of the board (BoardView below).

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

// The five neighbours that the neighbour walk may step to, in the order it picks them.
inline constexpr Step Neighbours[5] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}};

// Moves the candidate next to each own stone in turn; which neighbour is tried depends on the
// candidate of that moment, so each move of it steers the next.
template <class View>
void NeighbourWalk(const View& view, Point& candidate) {
    view.ForEachOwnStone([&](int x, int y, const auto& open) {
        const auto k = static_cast<std::size_t>((candidate.X + candidate.Y) % 5);
        if (open(k)) {
            candidate = {x + Neighbours[k].dX, y + Neighbours[k].dY};
        }
    });
}

// The cells of a run, counted in steps k along its direction from its start cell.
class RunCells {
  public:
    RunCells(Point start, std::uint8_t dir) : x_(start.X), y_(start.Y), s_(DirectionStep(dir)) {}
    template <class Run>
    explicit RunCells(const Run& run) : RunCells({run.X, run.Y}, run.Dir) {}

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

// Rules 5 to 7, by their numbers: whether the rule takes a run of its list, and the cell it
// then plays.
//   5: an own three with at least three of the two cells on either side empty;
//   6: the user's three with both ends empty;
//   7: an own pair with an empty end.
template <class View>
bool TakesRun(int rule, const View& view, const RunCells& r) {
    switch (rule) {
        case 5:
            return r.On(-2) && r.On(4) &&
                   r.Empty(view, -2) + r.Empty(view, -1) + r.Empty(view, 3) + r.Empty(view, 4) >= 3;
        case 6:
            return r.Empty(view, -1) && r.Empty(view, 3);
        case 7:
            return r.Empty(view, -1) || r.Empty(view, 2);
        default:
            return false;
    }
}

// The end before the run where it is empty, else the one after it; rule 6 takes only runs
// whose end before is empty. Of a three that rule 5 takes, three of the four cells counted are
// empty, so one of its ends is.
template <class View>
Point RunRuleCell(int rule, const View& view, const RunCells& r) {
    if (rule == 6 || r.Empty(view, -1)) {
        return r.At(-1);
    }
    return r.At(rule == 5 ? 3 : 2);
}

// The cell of the first run of the list that the rule takes.
template <class View, class List>
std::optional<Point> FirstRunTaken(int rule, const View& view, const List& runs) {
    for (const auto& run : runs) {
        const RunCells r(run);
        if (TakesRun(rule, view, r)) {
            return RunRuleCell(rule, view, r);
        }
    }
    return std::nullopt;
}

// Rules 5 to 7 over the lists, in their order.
template <class View, class Lists>
std::optional<Point> RunRules(const View& view, const Lists& lists) {
    std::optional<Point> rule = FirstRunTaken(5, view, lists.TripleRuns);
    if (!rule)
        rule = FirstRunTaken(6, view, lists.UserTripleRuns);
    if (!rule)
        rule = FirstRunTaken(7, view, lists.PairRuns);
    return rule;
}

// What the steps read of a board.
template <class V>
concept BoardView = requires(const V& view, GameState& state, std::uint8_t value, Point& cell) {
    // The cell lies on the board and is empty.
    { view.IsEmpty(0, 0) } -> std::same_as<bool>;
    // f(x, y, open) at each stone of 2, in walk order; open(k) says whether Neighbours[k] of it
    // lies on the board and is empty.
    view.ForEachOwnStone([](int, int, const auto&) {});
    { view.CentreHasEmptyCell() } -> std::same_as<bool>;
    // In walk order; the board has one.
    { view.FirstEmptyCell() } -> std::same_as<Point>;
    { view.IsFull() } -> std::same_as<bool>;
    // Rules 1 and 2, then 3 and 4, for one colour; then 5 to 7.
    { view.FiveByTrial(state, value) } -> std::same_as<std::optional<Point>>;
    { view.SplitThree(value) } -> std::same_as<std::optional<Point>>;
    { view.RunRules() } -> std::same_as<std::optional<Point>>;
};

// One call: the default move, the first rule that chooses a cell, else the neighbour walk, and
// the stone on the cell chosen. Nothing on a full board. Each step is done only when its result
// is used: rules 5 to 7 only when rules 1 to 4 choose nothing, the walk only when no rule
// chooses; neither draws nor changes the board.
template <BoardView View>
std::optional<Point> PlayMove(GameState& state, const View& view, RandomSource& random) {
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
        NeighbourWalk(view, candidate);
    }
    state.Board[candidate.X][candidate.Y] = ComputerStone;
    return candidate;
}

}  // namespace gomoku::rules
