#pragma once

#include <QApplication>

namespace gomoku::app {

class FontWarmUp;

// The application object: the program's name, icon and font, the home page opened through the
// browser launcher, and the general error report at the event boundary: an exception that
// leaves an event handler is shown to the user, and event processing goes on.
class GomokuApplication final : public QApplication {
    Q_OBJECT

  public:
    // `fonts`, where given, is waited for before the first font.
    GomokuApplication(int& argc, char** argv, FontWarmUp* fonts = nullptr);
    // The launcher's URL handlers are unset first: Qt warns of every handler object that goes
    // while it is still registered.
    ~GomokuApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace gomoku::app
