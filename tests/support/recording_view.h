#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_outcome.h"
#include "game/game_state.h"
#include "game/game_view.h"

namespace gomoku::testing {

// Logs every call of game control on its view together with the state at that moment.
class RecordingView final : public GameView {
  public:
    struct Event {
        std::string what{};  // "redraw", "announce", "start", "stop", "stone", "outcome"
        std::string text{};  // the announced text
        GameState state{};
        Point cell{-1, -1};       // a stone's cell
        std::uint8_t colour = 0;  // and its colour
        GameOutcome outcome{};    // the outcome told
    };

    explicit RecordingView(const GameState* watched = nullptr) : watched_(watched) {}
    void Watch(const GameState& state) { watched_ = &state; }

    void Redraw() override { Log(Event{.what = "redraw"}); }
    void Announce(std::string_view text) override {
        Log(Event{.what = "announce", .text = std::string(text)});
    }
    void StartBlinkTimer() override;
    void StopBlinkTimer() override;
    void StonePlaced(Point cell, std::uint8_t colour) override;
    void OutcomeChanged(const GameOutcome& outcome) override;

    // The kinds of the logged redraws, announcements and timer calls, in order, e.g.
    // "redraw redraw announce start".
    std::string Sequence() const;
    // Every call in order, stones and outcomes among them, e.g.
    // "redraw stone 4,0 1 redraw announce won 1 start".
    std::string Calls() const;
    void Reset() {
        events.clear();
        calls.clear();
    }

    std::vector<Event> events;  // the redraws, announcements and timer calls
    std::vector<Event> calls;   // every call
    bool timerRunning = false;

  private:
    void Log(Event event);

    const GameState* watched_;
};

}  // namespace gomoku::testing
