#include "support/recording_view.h"

#include <utility>

namespace gomoku::testing {

void RecordingView::StartBlinkTimer() {
    timerRunning = true;
    Log("start", {});
}

void RecordingView::StopBlinkTimer() {
    timerRunning = false;
    Log("stop", {});
}

std::string RecordingView::Sequence() const {
    std::string out;
    for (const Event& e : events) {
        out += (out.empty() ? "" : " ") + e.what;
    }
    return out;
}

void RecordingView::Log(std::string what, std::string text) {
    events.push_back({std::move(what), std::move(text), watched_ ? *watched_ : GameState{}});
}

}  // namespace gomoku::testing
