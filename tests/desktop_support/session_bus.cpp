#include "session_bus.h"

#include <optional>

namespace gomoku::e2e {

bool SessionBus::Start(int timeoutMs, QString& error) {
    error = MissingTools({"dbus-daemon"});
    if (!error.isEmpty()) {
        return false;
    }
    // The address is printed once the bus takes connections.
    if (!daemon_.Start(QStringLiteral("dbus-daemon"),
                       {"--session", "--nofork", "--nosyslog", "--print-address=1"},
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
