#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "helper_process.h"

namespace gomoku::e2e {

// A D-Bus session bus of the test's own, so that a program under test finds one, as on a
// desktop, and nothing reaches the user's.
class SessionBus {
  public:
    // Starts dbus-daemon; false, with the reason in error, when it does not come up in timeoutMs.
    bool Start(int timeoutMs, QString& error);
    void Stop() { daemon_.Stop(); }

    // The value for DBUS_SESSION_BUS_ADDRESS.
    const QString& Address() const { return address_; }

  private:
    HelperProcess daemon_;
    QString address_;
};

// The environment of a desktop's own process (a compositor, a window manager): this one's, with
// home and every XDG folder in `home` and the session bus `bus`.
QProcessEnvironment DesktopEnvironment(const QString& home, const SessionBus& bus);

}  // namespace gomoku::e2e
