#pragma once

#include <string_view>

namespace gomoku {

// What game control needs from whoever shows the game.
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
};

}  // namespace gomoku
