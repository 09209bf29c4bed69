#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace gomoku::app {

// What one of Qt's English log lines means to start-up.
enum class QtMessage {
    ThreadFailed,            // a QThread did not start; the detail is the system's reason
    XConnectionBroke,        // Qt is about to leave on its own: the X server has gone
    WaylandConnectionBroke,  // ... the compositor has gone
    PluginNotLoaded,         // a platform plugin was there but did not load; the detail is its name
    PluginNotFound,          // a platform plugin that is not installed; the detail is its name
    XDisplayFailed,          // the X plugin could not connect to its display
    WaylandDisplayFailed,    // the Wayland plugin could not connect to its display
    LoaderReason,            // the library loader's reason that a platform plugin did not load
    PlatformList,            // a line of Qt's fatal error: the platforms there are (the whole line)
};

struct QtMessageMatch {
    QtMessage meaning;
    QString detail;
};

// The meaning of a line that Qt logged with this type in this category (null where Qt gave
// none), from one table of Qt's texts; nothing for any other line.
std::optional<QtMessageMatch> MatchQtMessage(QtMsgType type, const char* category,
                                             QStringView message);

}  // namespace gomoku::app
