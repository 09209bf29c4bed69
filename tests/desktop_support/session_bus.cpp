/*
 * Starts a session bus as a helper process, keeps the address it prints and hands that address to
 * other programs through their environment. Start has to succeed before DesktopEnvironment is
 * called, because the address is stored only as its last step.
 */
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
    // The 1 in --print-address=1 is standard output, the pipe that ReadLine reads; ReadLine also
    // strips the line end, which must not get into the address.
    const std::optional<QString> address = daemon_.ReadLine(timeoutMs);
    if (!address || address->isEmpty()) {
        error = QStringLiteral("dbus-daemon printed no address in time");
        daemon_.Stop();
        return false;
    }
    address_ = *address;
    return true;
}

QProcessEnvironment DesktopEnvironment(const QString& home, const SessionBus& bus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder :
         {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        env.insert(QLatin1String(folder), home);
    }
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    return env;
}

}  // namespace gomoku::e2e
