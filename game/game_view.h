#pragma once

#include <cstdint>
#include <string_view>

#include "game/board.h"
#include "game/game_outcome.h"

namespace gomoku {

// What game control needs from whoever shows the game, and what it tells it of the game's
// course, so that nobody has to find out by comparing boards.
class GameView {
  public:
    virtual ~GameView() = default;

    // Shows the board as it stands; the picture is on the screen when this returns.
    virtual void Redraw() = 0;
    // Shows the text modally and returns once the user has closed it.
    virtual void Announce(std::string_view text) = 0;
    // The 300 ms blink timer; each of its ticks calls Game::BlinkTick.
    virtual void StartBlinkTimer() = 0;
    virtual void StopBlinkTimer() = 0;

    // A stone has been placed on the cell, before the redraw that shows it. The colour is the
    // real one, black (1) or white (2), also for black's stones of an automatic game.
    virtual void StonePlaced(Point cell, std::uint8_t colour) = 0;
    // The game has become open (a new game), won or drawn; once it is won or drawn the board is
    // locked.
    virtual void OutcomeChanged(const GameOutcome& outcome) = 0;
};

}  // namespace gomoku
