#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace gomoku::e2e {

// A program that serves a test or a benchmark (a display server, a session bus, a compositor, the
// program measured). It ends with this process, also when this process is killed on a timeout.
class HelperProcess {
  public:
    HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    ~HelperProcess() { Stop(); }

    // From the next Start on, runs the program as this user and group when this process is
    // root (for programs that refuse to run as root).
    void RunAsWhenRoot(unsigned user, unsigned group);

    // Starts the program; its standard error goes to ours, its standard output is read with
    // ReadLine. False, with the reason in error, when it cannot be started.
    bool Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment, QString& error);

    // The next line that it prints, without its end; nothing when it ends first or is silent
    // for timeoutMs.
    std::optional<QString> ReadLine(int timeoutMs);

    // Writes to its standard input; false when that did not go through within timeoutMs.
    bool Write(const QByteArray& data, int timeoutMs);

    // Its exit status once it has ended by itself within timeoutMs; nothing while it runs on,
    // or when it crashed.
    std::optional<int> WaitForExit(int timeoutMs);

    // Asks it to end, and kills it if it has not within a few seconds.
    void Stop();

    bool Running() const { return process_.state() != QProcess::NotRunning; }
    qint64 ProcessId() const { return process_.processId(); }

  private:
    QProcess process_;
    std::optional<std::pair<unsigned, unsigned>> runAs_;
};

// Runs a command-line tool to its end, at most timeoutMs; its standard output, or nothing when it
// could not run, failed or took too long.
std::optional<QByteArray> ToolOutput(
    const QString& program, const QStringList& arguments, int timeoutMs = 10'000,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Which of these tools are not installed, as a reason for a failure; empty when all are.
QString MissingTools(const QStringList& tools);

// Asks until the answer is yes, at most timeoutMs; the last answer.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs);

}  // namespace gomoku::e2e
