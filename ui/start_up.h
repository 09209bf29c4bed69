#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace gomoku::ui {

// Answers --help and --version on standard output, before any window and without a display.
// Returns the exit status when the command line was such a question, nothing when the game is
// to start. Every other argument is left to Qt (-platform, -display, -style, ...) or ignored.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// The one sentence, naming the program and what is missing, for a start on a display that Qt
// could not open. Reads the Qt options among the arguments and the environment.
QString NoDisplaySentence(const QStringList& arguments);

// Made just before the application object: if Qt cannot open any display while that object is
// made, its fatal error becomes NoDisplaySentence on standard error and exit status 1, instead
// of an abort with Qt's advice to reinstall. Qt still chooses the platform itself, with its
// fallbacks. Its other messages wait and are handed on by Started().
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
