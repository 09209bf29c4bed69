#pragma once

#include <optional>

#include "game/board.h"
#include "game/game_state.h"
#include "game/random_source.h"

namespace gomoku {

// The computer's side of a game, handed to game control so that control never reaches up for
// a particular player.
class ComputerPlayer {
  public:
    virtual ~ComputerPlayer() = default;
    // Places one stone of 2 on an empty cell and returns that cell, and changes no other cell
    // (game control checks for a five only through that cell); on a full board places nothing
    // and returns none.
    virtual std::optional<Point> ComputerMove(GameState& state, RandomSource& random) = 0;
};

}  // namespace gomoku
