/*
 * Launches Xvfb as a child process and turns the display number it prints into the name that
 * clients connect with.
 */
#include "x_server.h"

#include <optional>

namespace gomoku::e2e {

QString XServer::Start(const QString& program, int timeoutMs, QString& error,
                       const QString& screen) {
    // -displayfd picks a free display and writes its number once the server is ready.
    if (!server_.Start(program,
                       {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                       QProcessEnvironment::systemEnvironment(), error)) {
        return {};
    }
    const std::optional<QString> number = server_.ReadLine(timeoutMs);
    // A timeout and an early exit both leave number empty, so isNumber stays false and one branch
    // covers them together with unreadable text.
    bool isNumber = false;
    if (number) {
        number->toInt(&isNumber);
    }
    if (!isNumber) {
        error = number ? QStringLiteral("Xvfb printed \"%1\", not a display number").arg(*number)
                : server_.Running() ? QStringLiteral("Xvfb gave no display number in time")
                                    : QStringLiteral("Xvfb ended before it was ready");
        server_.Stop();
        return {};
    }
    // The printed number 99 becomes ":99".
    return u':' + *number;
}

}  // namespace gomoku::e2e
