#include "app/browser_launcher.h"

#include <QProcess>

namespace gomoku::app {

BrowserLauncher::BrowserLauncher(QObject* parent) : QObject(parent) {}

BrowserLauncher::~BrowserLauncher() {
    // Only the shell in between ends: xdg-open and its browser are not its to close.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->kill();
        process->waitForFinished();
    }
}

void BrowserLauncher::Open(const QUrl& url) {
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this,
            [this, process, url](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status != QProcess::NormalExit || exitCode != 0) {
                    emit Failed(url);
                }
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, url](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) {
                    process->deleteLater();
                    emit Failed(url);
                }
            });
    // A shell in between, which does not replace itself with xdg-open ("; exit"), so that the
    // game can end while a browser that xdg-open waits for runs on. The address is an argument,
    // never part of the command.
    process->start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("xdg-open \"$1\"; exit $?"),
                    QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded)});
}

}  // namespace gomoku::app
