/*
 * Drives and observes graphical programs on an X display of their own. RunOnPrivateDisplay starts
 * an XServer, points the environment at it and runs the test inside a QGuiApplication.
 * VisibleWindowOf and WindowGeometry find a window through xdotool, GrabScreen copies pixels from
 * the screen, and ReadStones turns a board picture into cells. A failed tool run comes back as an
 * empty optional or string.
 */
#include "x_tools.h"

#include <QColor>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <cstdio>

#include "x_server.h"

namespace gomoku::e2e {

std::optional<QString> RunTool(const QString& program, const QStringList& arguments,
                               int timeoutMs) {
    QProcess tool;
    tool.start(program, arguments);
    // waitForFinished is also false when the program cannot be started, so a missing tool gives
    // nothing too.
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished(1'000);
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

std::optional<QString> XDoTool(const QStringList& arguments) {
    return RunTool(QStringLiteral("xdotool"), arguments);
}

std::optional<Rect> WindowGeometry(const QString& window) {
    const std::optional<QString> shell = XDoTool({"getwindowgeometry", "--shell", window});
    if (!shell) {
        return std::nullopt;
    }
    Rect frame;
    for (const QString& line : shell->split(u'\n')) {
        const QStringList kv = line.split(u'=');
        // Only KEY=VALUE lines count. A field with no line keeps its 0, and toInt makes 0 of text
        // that is no number.
        if (kv.size() != 2) {
            continue;
        }
        const int value = kv[1].toInt();
        if (kv[0] == u"X")
            frame.x = value;
        if (kv[0] == u"Y")
            frame.y = value;
        if (kv[0] == u"WIDTH")
            frame.width = value;
        if (kv[0] == u"HEIGHT")
            frame.height = value;
    }
    return frame;
}

QString VisibleWindowOf(qint64 pid) {
    const std::optional<QString> windows =
        XDoTool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    // The search prints one window id per line; the first is taken, and a failed search gives an
    // empty string.
    return windows ? windows->split(u'\n').first() : QString();
}

QImage GrabScreen(const Rect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x, area.y, area.width, area.height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QProcessEnvironment ProgramEnvironment(int scale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A factor inherited from the caller's environment must not reach a program meant to run at
    // scale 1.
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (scale != 1) {
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    }
    return env;
}

int RunOnPrivateDisplay(int argc, char** argv, const std::string& screen,
                        const std::function<int()>& test) {
    constexpr int kSkipped = 77;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::puts("SKIP: Xvfb is not installed (scripts/install-deps installs it)");
        return kSkipped;
    }
    XServer server;
    std::string error;
    const std::string display = server.Start(xvfb.toStdString(), 20'000, error, screen);
    if (display.empty()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", error.c_str());
        return 1;
    }
    // The programs under test inherit these.
    qputenv("DISPLAY", display.c_str());
    // Set before QGuiApplication is built, since its constructor picks the platform and connects
    // to the display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    int result = 1;
    {
        // The inner scope destroys the application, and with it the display connection, before the
        // server is stopped.
        QGuiApplication app(argc, argv);
        result = test();
    }
    server.Stop();
    return result;
}

Stones ReadStones(const QImage& board, int scale) {
    const QColor boardColour(200, 200, 0);
    Stones stones;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            // The cell's centre, cut down to a whole pixel: x = 3 gives 112.5, so 112 at scale 1
            // and 225 at scale 2.
            const QColor c = board.pixelColor(static_cast<int>((37.5 + 25 * x) * scale),
                                              static_cast<int>((37.5 + 25 * y) * scale));
            if (c == QColor(Qt::black)) {
                stones.black.append({x, y});
            } else if (c == QColor(Qt::white)) {
                stones.white.append({x, y});
            } else if (c != boardColour) {
                ++stones.other;
            }
        }
    }
    return stones;
}

}  // namespace gomoku::e2e
