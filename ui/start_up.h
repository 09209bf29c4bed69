#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace gomoku::ui {

// Answers --help and --version on standard output, before any window and without a display.
// Returns the exit status when the command line was such a question (1 when the answer could not
// be written), nothing when the game is to start. Every other argument is left to Qt (-platform,
// -display, -style, ...) or ignored.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// The one sentence, naming the program and what is missing, for a start on a display that Qt
// could not open. Reads the Qt options among the arguments and the environment.
QString NoDisplaySentence(const QStringList& arguments);

// What start-up must have before the application object is made: a thread that starts, since Qt
// waits for threads of its own that never come otherwise, and a display that answers within a
// few seconds, since Qt waits for its first answer for ever. Returns 1, after one sentence on
// standard error, when a thread cannot start; ends the program with status 1 and the sentence
// of a display that does not open when the display does not answer in time.
std::optional<int> CheckStartUp(int argc, char** argv);

// Made just before the application object, and kept for the program's life. While that object
// is made, Qt's messages wait: a fatal error becomes one sentence on standard error naming what
// failed (the display that does not open, or the platform plugin that does not load, followed
// by Qt's lines that explain it) and exit status 1, instead of an abort with Qt's advice to
// reinstall. Started() hands the waiting messages on. At any time, a thread that cannot start
// and a lost connection to the display end the program with a sentence and status 1, where Qt
// would hang or leave with its own words. Without a session bus, D-Bus is kept from starting
// one for the display: the game needs no bus.
class StartUpGuard {
  public:
    StartUpGuard(int argc, char** argv);
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
    ~StartUpGuard() { Started(); }

    // The application object is made: Qt's messages go their usual way again.
    void Started();
};

}  // namespace gomoku::ui
