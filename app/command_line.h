#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <optional>

namespace gomoku::app {

// The program's name, as its sentences on standard error begin.
inline constexpr char kProgram[] = "kestrova-gomoku";

// The command line as Qt reads it, in the locale's encoding.
QStringList Arguments(int argc, char** argv);

// The value of one of Qt's own options (-name value, or --name value), the last one given, as Qt
// takes it; empty when it is not given.
QString QtOption(const QStringList& arguments, QLatin1StringView name);

// Answers --help and --version on standard output, before any window and without a display.
// Returns the exit status when the command line was such a question (1 when the answer could not
// be written), nothing when the game is to start. Every other argument is left to Qt (-platform,
// -display, -style, ...) or ignored.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace gomoku::app
