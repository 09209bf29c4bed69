#pragma once

#include "app/session_bus.h"

namespace gomoku::app {

class PlatformOrder;

// Made just before the application object, and kept for the program's life. While that object
// is made, Qt's messages wait: a fatal error becomes one sentence on standard error naming what
// failed (the displays that do not open, or the platform plugin that does not load, followed
// by Qt's lines that explain it) and exit status 1, instead of an abort with Qt's advice to
// reinstall. Started() hands the waiting messages on. At any time, a thread that cannot start
// and a lost connection to the display end the program with a sentence and status 1, where Qt
// would hang or leave with its own words. Without a session bus, D-Bus is kept from starting
// one for the display. Only one lives at a time: Qt's message handler is one for the process.
class StartUpGuard {
  public:
    explicit StartUpGuard(const PlatformOrder& order);
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
    ~StartUpGuard() { Started(); }

    // The application object is made: Qt's messages go their usual way again.
    void Started();

  private:
    SessionBusDefault bus_;
};

}  // namespace gomoku::app
