#include "session_bus.h"

#include <QStandardPaths>
#include <optional>

namespace gomoku::e2e {

bool SessionBus::Start(int timeoutMs, QString& error) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        error = QStringLiteral("dbus-daemon is not installed (scripts/install-deps installs dbus)");
        return false;
    }
    // The address is printed once the bus takes connections.
    if (!daemon_.Start(program, {"--session", "--nofork", "--nosyslog", "--print-address=1"},
                       QProcessEnvironment::systemEnvironment(), error)) {
        return false;
    }
    const std::optional<QString> address = daemon_.ReadLine(timeoutMs);
    if (!address || address->isEmpty()) {
        error = QStringLiteral("dbus-daemon printed no address in time");
        daemon_.Stop();
        return false;
    }
    address_ = *address;
    return true;
}

}  // namespace gomoku::e2e
