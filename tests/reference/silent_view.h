#pragma once

#include <string_view>

#include "game/game_view.h"

namespace gomoku::reference {

// A view that shows nothing, for games played without a window.
class SilentView final : public GameView {
  public:
    void Redraw() override {}
    void Announce(std::string_view) override {}
    void StartBlinkTimer() override {}
    void StopBlinkTimer() override {}
};

}  // namespace gomoku::reference
