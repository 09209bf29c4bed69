#pragma once

#include "ai/literal_move.h"
#include "ai/run_catalogue.h"
#include "game/five_in_row.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/random_source.h"

namespace gomoku::reference {

// Game::AutoPlay's loop without a view, with move(state, random) playing white, and black
// between two exchanges of the colours. Returns whether it ended on a five (false: the board
// filled).
template <class Move>
bool AutoPlayWith(GameState& state, RandomSource& random, Move&& move) {
    state.GameOver = 0;
    state.Board.Clear();
    state.BlinkHidden = 0;
    const int firstX = 5 + random.Draw();
    const int firstY = 5 + random.Draw();
    state.Board[firstX][firstY] = UserStone;
    bool five = false;
    for (;;) {
        if (CheckFive(state)) {
            five = true;
            break;
        }
        if (!move(state, random)) {
            break;
        }
        if (CheckFive(state)) {
            five = true;
            break;
        }
        SwapSides(state.Board);
        const bool placed = static_cast<bool>(move(state, random));
        SwapSides(state.Board);
        if (!placed) {
            break;
        }
    }
    state.GameOver = 1;
    return five;
}

// A whole automatic game played by the literal player.
inline bool ReferenceAutoPlay(GameState& state, RandomSource& random) {
    RunCatalogue lists;
    return AutoPlayWith(state, random, [&lists](GameState& s, RandomSource& r) {
        return LiteralComputerMove(s, r, lists);
    });
}

}  // namespace gomoku::reference
