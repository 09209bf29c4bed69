/*
 * Runs child processes for the tests in two ways: a long-lived helper that is started, spoken to
 * over its pipes and stopped, and a one-shot tool run to its end for its output. A user chosen
 * with RunAsWhenRoot is applied by Start inside the child, so it has to be set first. Limits that
 * cover several waits share one deadline, so that output arriving in pieces does not extend them.
 */
#include "helper_process.h"

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

namespace gomoku::e2e {

HelperProcess::HelperProcess() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void HelperProcess::RunAsWhenRoot(unsigned user, unsigned group) {
    if (geteuid() == 0) {
        runAs_ = {user, group};
    }
}

bool HelperProcess::Start(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment, QString& error) {
    process_.setProcessEnvironment(environment);
    // Runs in the child between fork and exec, so getpid is called in the capture, where it still
    // gives the parent's id.
    process_.setChildProcessModifier([parent = getpid(), runAs = runAs_] {
        // Groups and gid go before setuid, since a process that has given up root may no longer
        // change them. Any failure ends the child, so the program never runs with root's rights
        // left over.
        if (runAs && (setgroups(0, nullptr) != 0 || setgid(runAs->second) != 0 ||
                      setuid(runAs->first) != 0)) {
            _exit(126);
        }
        // After the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before the signal was armed.
        if (getppid() != parent) {
            _exit(127);
        }
    });
    process_.start(program, arguments);
    if (!process_.waitForStarted(10'000)) {
        error = program + QStringLiteral(": ") + process_.errorString();
        return false;
    }
    return true;
}

std::optional<QString> HelperProcess::ReadLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        // The wait also fails when the program ends, so the buffer is looked at once more for a
        // line that came with the end. With a limit of 10000 ms and a fragment after 4000, the
        // next wait gets 6000.
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
            !process_.canReadLine()) {
            return std::nullopt;
        }
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

bool HelperProcess::Write(const QByteArray& data, int timeoutMs) {
    if (process_.write(data) != data.size()) {
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    // write only fills QProcess's buffer; the data counts as written once the buffer has drained
    // into the pipe.
    while (process_.bytesToWrite() > 0) {
        if (!process_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    return true;
}

std::optional<int> HelperProcess::WaitForExit(int timeoutMs) {
    if (!process_.waitForFinished(timeoutMs) || process_.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return process_.exitCode();
}

void HelperProcess::Stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    // SIGTERM can be ignored, SIGKILL cannot; the second wait collects the ended process.
    if (!process_.waitForFinished(5'000)) {
        process_.kill();
        process_.waitForFinished(5'000);
    }
}

std::optional<QByteArray> ToolOutput(const QString& program, const QStringList& arguments,
                                     int timeoutMs, const QProcessEnvironment& environment) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!tool.waitForStarted(timeoutMs)) {
        // Most often a tool that is not installed: say which.
        std::fprintf(stderr, "cannot run %s: %s\n", qPrintable(program),
                     qPrintable(tool.errorString()));
        return std::nullopt;
    }
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        // Matters after a timeout; a tool that ended with an error is already gone.
        tool.kill();
        tool.waitForFinished(1'000);
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

QString MissingTools(const QStringList& tools) {
    QStringList missing;
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            missing.append(tool);
        }
    }
    return missing.isEmpty()
               ? QString()
               : missing.join(u", ") + QStringLiteral(
                                           " not installed (scripts/install-deps installs "
                                           "what the tests need)");
}

bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            // Asks once more, as the condition may have come true since the last answer. With
            // timeoutMs 0, a first no is therefore followed by a second question.
            return condition();
        }
        QThread::msleep(20);
    }
    return true;
}

}  // namespace gomoku::e2e
