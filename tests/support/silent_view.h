#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "game/game_view.h"

namespace gomoku::testing {

// A view that shows nothing, for games played without a window. It counts what it was asked
// to do, and stops a game that redraws more often than redrawLimit allows.
class SilentView final : public GameView {
  public:
    explicit SilentView(int redrawLimit = 0) : redrawLimit_(redrawLimit) {}

    void Redraw() override {
        if (++redraws > redrawLimit_ && redrawLimit_ > 0) {
            throw std::runtime_error("the game redrew more often than its stones allow");
        }
    }
    void Announce(std::string_view) override { ++announcements; }
    void StartBlinkTimer() override { timerRunning = true; }
    void StopBlinkTimer() override { timerRunning = false; }
    void StonePlaced(Point, std::uint8_t) override {}
    void OutcomeChanged(const GameOutcome&) override {}

    int redraws = 0;
    int announcements = 0;
    bool timerRunning = false;

  private:
    int redrawLimit_;
};

}  // namespace gomoku::testing
