#pragma once

#include <unistd.h>

#include <QFile>
#include <QString>

namespace gomoku::e2e {

// An X display number that nothing answers: no socket in the file system or the abstract
// namespace, no lock. The first from `from` on.
inline int UnusedXDisplayNumber(int from) {
    QFile unixSockets(QStringLiteral("/proc/net/unix"));
    const QString sockets = unixSockets.open(QIODevice::ReadOnly)
                                ? QString::fromLatin1(unixSockets.readAll())
                                : QString();
    for (int n = from;; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (!QFile::exists(socket) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !sockets.contains(u'@' + socket + u'\n')) {
            return n;
        }
    }
}

inline QString UnusedXDisplay() {
    return QStringLiteral(":%1").arg(UnusedXDisplayNumber(4000 + getpid() % 1000));
}

}  // namespace gomoku::e2e
