#pragma once

#include <optional>

#include "ai/bit_board.h"
#include "ai/run_catalogue.h"
#include "game/computer_player.h"
#include "game/game_state.h"
#include "game/random_source.h"

namespace gomoku {

// Places one computer stone (2) on an empty cell and returns that cell; on a full board places
// nothing and returns none. Trial stones may leave the record naming a five that was only
// tried, as the blink reads the record only after a real five has been found.
std::optional<Point> ComputerMove(GameState& state, RandomSource& random);

// The same, with the run lists of this move left in lists for whoever wants to look at them.
std::optional<Point> ComputerMove(GameState& state, RandomSource& random, RunCatalogue& lists);

// Both, with the code for the given instructions (see BitBoard) rather than the machine's own.
template <class I>
std::optional<Point> ComputerMoveWith(GameState& state, RandomSource& random, RunCatalogue& lists);
template <class I>
std::optional<Point> ComputerMoveWith(GameState& state, RandomSource& random);

// ComputerMove, as the program hands it to game control.
class FastPlayer final : public ComputerPlayer {
  public:
    std::optional<Point> ComputerMove(GameState& state, RandomSource& random) override {
        return gomoku::ComputerMove(state, random);
    }
};

}  // namespace gomoku
