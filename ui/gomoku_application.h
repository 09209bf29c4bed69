#pragma once

#include <QApplication>
#include <QUrl>
#include <exception>

namespace gomoku::ui {

// The application object. It carries the program's general error report: an exception that
// leaves an event handler is shown to the user, and event processing goes on.
class GomokuApplication final : public QApplication {
    Q_OBJECT

  public:
    GomokuApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error report: the message with a full stop, in an error box under the application's
    // title. Returns once the user has closed it.
    static void ShowException(const std::exception& error);

    // The error report of an address that the browser could not be started on, with the
    // address to copy.
    static void ShowOpenUrlFailure(const QUrl& url);
};

}  // namespace gomoku::ui
