#pragma once

#include <QString>
#include <optional>

#include "app/platform_order.h"

namespace gomoku::app {

// What asking the displays of Qt's order came to.
struct DisplayChoice {
    enum class Verdict {
        QtsOwn,    // Qt's own choice is safe: a display answers, or each fails at once
        Instead,   // a display that Qt would try first never answers: Qt is to try `platforms`
        None,      // no display answers, and one of them would keep Qt waiting for ever
        NoThread,  // the probe's thread could not start; `reason` is the system's
    };
    Verdict verdict;
    QString platforms;
    QString reason;
};

// Asks the displays in Qt's order whether they take a connection and answer its first request,
// each on a thread of its own for at most a few seconds, until one answers or a platform needs
// no display. A display that is not there fails at once and is Qt's to report; one whose socket
// takes the connection but never answers would keep Qt waiting for ever, so the next platform is
// taken, as Qt would take it after a failure.
DisplayChoice ProbeDisplays(const PlatformOrder& order);

}  // namespace gomoku::app
