#pragma once

#include <QByteArray>
#include <QString>

namespace gomoku::app {

// One line of standard error, in the locale's encoding.
QByteArray Line(const QString& sentence);

// Writes the sentence as a line of standard error.
void Say(const QString& sentence);

// Writes the text to standard error and ends the program with status 1 at once: Qt is half
// made, or its display is gone, and nothing of it may run any more, its exit handlers included.
// Of two threads that end the program together, the first says why.
[[noreturn]] void End(const QByteArray& text);

// A thread could not start, with the system's reason where it is known.
QString ThreadSentence(const QString& reason);

// Too little memory to start, naming the limit of the address space where there is one. The
// line is written without allocating, as it may follow an allocation that failed.
void SayNoMemory();
[[noreturn]] void EndNoMemory();

}  // namespace gomoku::app
