#pragma once

#include <optional>

#include "ai/run_catalogue.h"
#include "game/computer_player.h"
#include "game/game_state.h"
#include "game/random_source.h"

namespace gomoku {

// The straightforward computer player: one full-board CheckFive per trial stone. ComputerMove
// falls back on it for boards that already hold a five, where a trial stone's five need not
// pass through the trial stone; the tests hold the fast player against it.
std::optional<Point> LiteralComputerMove(GameState& state, RandomSource& random,
                                         RunCatalogue& lists);

// Its scans for rules 1 to 4, one colour at a time: the first empty cell where a trial stone of
// value makes five (the trials may record a five, as in a move), and the gap of the first split
// three of value.
std::optional<Point> LiteralFiveByTrial(GameState& state, std::uint8_t value);
std::optional<Point> LiteralSplitThree(const Board& board, std::uint8_t value);

// The literal player handed to game control, with its run lists kept between moves.
class LiteralPlayer final : public ComputerPlayer {
  public:
    std::optional<Point> ComputerMove(GameState& state, RandomSource& random) override {
        return LiteralComputerMove(state, random, lists_);
    }

  private:
    RunCatalogue lists_;
};

}  // namespace gomoku
