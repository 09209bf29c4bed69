#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/game_view.h"

namespace gomoku::testing {

// Logs every call of game control on its view together with the state at that moment.
class RecordingView final : public GameView {
  public:
    struct Event {
        std::string what;  // "redraw", "announce", "start", "stop"
        std::string text;  // the announced text
        GameState state;
    };

    explicit RecordingView(const GameState* watched = nullptr) : watched_(watched) {}
    void Watch(const GameState& state) { watched_ = &state; }

    void Redraw() override { Log("redraw", {}); }
    void Announce(std::string_view text) override { Log("announce", std::string(text)); }
    void StartBlinkTimer() override;
    void StopBlinkTimer() override;

    // The kinds of the logged calls, in order, e.g. "redraw redraw announce start".
    std::string Sequence() const;
    void Reset() { events.clear(); }

    std::vector<Event> events;
    bool timerRunning = false;

  private:
    void Log(std::string what, std::string text);

    const GameState* watched_;
};

}  // namespace gomoku::testing
