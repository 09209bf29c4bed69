#include "app/session_bus.h"

#include <unistd.h>
#include <QByteArray>
#include <QDBusConnection>
#include <QtGlobal>
#include <cctype>
#include <cstring>

namespace gomoku::app {

namespace {

constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// The D-Bus address of $XDG_RUNTIME_DIR/bus, escaped as D-Bus addresses are.
QByteArray RuntimeBusAddress() {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = "/run/user/" + QByteArray::number(getuid());
    }
    const QByteArray path = runtime + "/bus";
    QByteArray address = "unix:path=";
    for (const char c : path) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_/.\\*", c) != nullptr) {
            address += c;
        } else {
            address +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        }
    }
    return address;
}

}  // namespace

SessionBusDefault::SessionBusDefault() {
    if (qEnvironmentVariableIsEmpty(kBusVariable)) {
        qputenv(kBusVariable, RuntimeBusAddress());
        ours_ = true;
    }
}

void SessionBusDefault::Release() {
    if (!ours_) {
        return;
    }
    // Qt keeps the session bus it connects to first, or its failure, for the program's life.
    QDBusConnection::sessionBus();
    qunsetenv(kBusVariable);
    ours_ = false;
}

}  // namespace gomoku::app
