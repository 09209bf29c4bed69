#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/random_source.h"

namespace gomoku::testing {

// Hands out a fixed list of draws and fails the test loudly when asked for more.
class ScriptedRandom final : public RandomSource {
  public:
    ScriptedRandom(std::initializer_list<int> draws) : draws_(draws) {}
    explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}

    int Draw() override {
        if (next_ == draws_.size()) {
            throw std::logic_error("ScriptedRandom ran out of draws");
        }
        return draws_[next_++];
    }
    std::size_t Consumed() const { return next_; }

  private:
    std::vector<int> draws_;
    std::size_t next_ = 0;
};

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
    void StartBlinkTimer() override {
        timerRunning = true;
        Log("start", {});
    }
    void StopBlinkTimer() override {
        timerRunning = false;
        Log("stop", {});
    }

    // The kinds of the logged calls, in order, e.g. "redraw redraw announce start".
    std::string Sequence() const {
        std::string out;
        for (const Event& e : events) {
            out += (out.empty() ? "" : " ") + e.what;
        }
        return out;
    }
    void Reset() { events.clear(); }

    std::vector<Event> events;
    bool timerRunning = false;

  private:
    void Log(std::string what, std::string text) {
        events.push_back({std::move(what), std::move(text), watched_ ? *watched_ : GameState{}});
    }

    const GameState* watched_;
};

inline void Place(Board& board, std::initializer_list<Point> cells, std::uint8_t value) {
    for (const Point& p : cells) {
        board[p.X][p.Y] = value;
    }
}

// Cells (x0 + k*dx, y0 + k*dy) for k in 0..count-1.
inline std::vector<Point> Line(int x0, int y0, int dx, int dy, int count) {
    std::vector<Point> cells;
    for (int k = 0; k < count; ++k) {
        cells.push_back({x0 + k * dx, y0 + k * dy});
    }
    return cells;
}

inline void Place(Board& board, const std::vector<Point>& cells, std::uint8_t value) {
    for (const Point& p : cells) {
        board[p.X][p.Y] = value;
    }
}

}  // namespace gomoku::testing
