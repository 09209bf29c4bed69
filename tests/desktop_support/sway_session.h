#pragma once

#include <QImage>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "helper_process.h"

namespace gomoku::e2e {

// A headless sway of the test's own, with one output at the given scale and a pointer plugged
// into its seat, so that the compositor's cursor commands reach its clients as a mouse would.
// Its windows have no borders or title bars.
class SwaySession {
  public:
    // Starts sway and the pointer (the program built from virtual_pointer.cpp); false, with the
    // reason in error, when a tool is missing or does not come up in time.
    bool Start(int scale, const QString& virtualPointer, QString& error);
    void Stop();
    ~SwaySession() { Stop(); }

    // For a client of this compositor: its display, and a runtime folder of its own.
    QProcessEnvironment ClientEnvironment() const;

    // swaymsg with these arguments; its output, or nothing when the command failed.
    std::optional<QByteArray> Message(const QStringList& arguments) const;

    // The window of a process in the compositor's tree; nothing while it has none.
    std::optional<QJsonObject> WindowOf(qint64 pid) const;

    // A screen grab of an area in logical pixels, at the output's device pixels.
    QImage Grab(const QRect& area) const;

  private:
    std::unique_ptr<QTemporaryDir> runtime_;  // sway's own
    std::unique_ptr<QTemporaryDir> clientRuntime_;
    QString display_;
    QString ipc_;
    HelperProcess sway_;
    HelperProcess pointer_;
};

// A rectangle of the compositor's tree ("rect", "window_rect", ...).
QRect JsonRect(const QJsonObject& rect);

}  // namespace gomoku::e2e
