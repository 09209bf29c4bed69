/*
 * Each callback becomes an Event that passes through Log, which stamps it with the watched state
 * and files it in calls and, unless it is a stone or an outcome, in events too. Sequence and Calls
 * turn those two lists into text.
 */
#include "support/recording_view.h"

#include <utility>

namespace gomoku::testing {

void RecordingView::StartBlinkTimer() {
    timerRunning = true;
    Log(Event{.what = "start"});
}

void RecordingView::StopBlinkTimer() {
    timerRunning = false;
    Log(Event{.what = "stop"});
}

void RecordingView::StonePlaced(Point cell, std::uint8_t colour) {
    Log(Event{.what = "stone", .cell = cell, .colour = colour});
}

void RecordingView::OutcomeChanged(const GameOutcome& outcome) {
    Log(Event{.what = "outcome", .outcome = outcome});
}

std::string RecordingView::Sequence() const {
    std::string out;
    for (const Event& e : events) {
        out += (out.empty() ? "" : " ") + e.what;
    }
    return out;
}

std::string RecordingView::Calls() const {
    std::string out;
    for (const Event& e : calls) {
        std::string call = e.what;
        if (e.what == "stone") {
            call += " " + std::to_string(e.cell.X) + "," + std::to_string(e.cell.Y) + " " +
                    std::to_string(e.colour);
        } else if (e.what == "outcome") {
            // The result replaces the word "outcome" instead of following it: a win whose
            // Five.Value is 1 reads "won 1".
            switch (e.outcome.State) {
                case GameOutcome::Kind::Open:
                    call = "open";
                    break;
                case GameOutcome::Kind::Won:
                    call = "won " + std::to_string(e.outcome.Five.Value);
                    break;
                case GameOutcome::Kind::Drawn:
                    call = "drawn";
                    break;
            }
        }
        out += (out.empty() ? "" : " ") + call;
    }
    return out;
}

void RecordingView::Log(Event event) {
    // Copied at once, since the watched state may change after the call; with nothing watched the
    // event holds a default state.
    event.state = watched_ ? *watched_ : GameState{};
    if (event.what != "stone" && event.what != "outcome") {
        events.push_back(event);
    }
    // The move comes last because the copy for events is taken from the same object.
    calls.push_back(std::move(event));
}

}  // namespace gomoku::testing
