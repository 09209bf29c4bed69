/*
 * Drives and inspects programs on an X display for the desktop tests. Window lookups go through
 * xdotool and parse its text, while pictures come from Qt's primary screen and so need a live
 * QGuiApplication. The private display has to be set up before that object exists, because Qt
 * reads the environment when it is constructed. The picture functions at the end work on images
 * alone.
 */
#include "x_tools.h"

#include <QColor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

#include "helper_process.h"
#include "x_server.h"

namespace gomoku::e2e {

std::optional<QString> RunTool(const QString& program, const QStringList& arguments,
                               int timeoutMs) {
    const std::optional<QByteArray> output = ToolOutput(program, arguments, timeoutMs);
    if (!output) {
        return std::nullopt;
    }
    // Without the trailing newline, one-line answers compare directly and splitting by line gives
    // no empty last entry.
    return QString::fromUtf8(*output).trimmed();
}

std::optional<QString> XDoTool(const QStringList& arguments) {
    return RunTool(QStringLiteral("xdotool"), arguments);
}

std::optional<Rect> WindowGeometry(const QString& window) {
    const std::optional<QString> shell = XDoTool({"getwindowgeometry", "--shell", window});
    if (!shell) {
        return std::nullopt;
    }
    // Fields start at 0 and keep that value when their line is absent; lines with other keys are
    // ignored. "WIDTH=550" splits into two parts and sets width to 550.
    Rect frame;
    for (const QString& line : shell->split(u'\n')) {
        const QStringList kv = line.split(u'=');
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
    // Splitting an empty string still yields one empty entry, so first() is valid when the output
    // is empty.
    return windows ? windows->split(u'\n').first() : QString();
}

QImage GrabScreen(const Rect& area) {
    // Window 0 stands for the whole screen, so the area is in screen coordinates.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x, area.y, area.width, area.height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage GrabWindow(const QString& window, const Rect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.toULongLong(), area.x, area.y, area.width, area.height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QProcessEnvironment ProgramEnvironment(int scale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // An inherited factor would otherwise scale the program even when scale is 1.
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (scale != 1) {
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    }
    return env;
}

bool UsePrivateDisplay(XServer& server, const QString& screen) {
    const QString missing = MissingTools({"Xvfb", "xdotool"});
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(missing));
        return false;
    }
    // Started before the application object, which needs the display; the process's blocking
    // calls need no event loop.
    QString error;
    const QString display = server.Start(QStringLiteral("Xvfb"), 20'000, error, screen);
    if (display.isEmpty()) {
        std::fprintf(stderr, "FAIL: cannot start Xvfb: %s\n", qPrintable(error));
        return false;
    }
    // The programs under test inherit these.
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    return true;
}

int RunOnPrivateDisplay(int argc, char** argv, const QString& screen,
                        const std::function<int()>& test) {
    // Declared before app and so destroyed after it, which keeps the server object alive while Qt
    // shuts down its connection.
    XServer server;
    if (!UsePrivateDisplay(server, screen)) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    return test();
}

Stones ReadStones(const QImage& board, int scale) {
    const QColor boardColour(200, 200, 0);
    Stones stones;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            // Centres lie 25 logical pixels apart, starting at 37.5. Scaling comes before
            // truncation: cell 10 is read at 287 for scale 1 and at 575 for scale 2. A position
            // outside the picture gives an invalid colour, which counts as other.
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

QString FirstMoveFault(const QImage& board, int scale, const QPoint& cell) {
    const Stones stones = ReadStones(board, scale);
    // List equality demands exactly one black stone, on cell; the white stone may be anywhere.
    if (stones.black == QList<QPoint>{cell} && stones.white.size() == 1 && stones.other == 0) {
        return {};
    }
    QStringList black;
    for (const QPoint& p : stones.black) {
        black.append(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()));
    }
    return QStringLiteral("black stones at [%1], %2 white, %3 cells of another colour")
        .arg(black.join(u", "))
        .arg(stones.white.size())
        .arg(stones.other);
}

int FineBlocks(const QImage& picture, const QRect& area) {
    int fine = 0;
    // QRect's bottom() and right() are the last row and column inside the area, so the strict
    // comparison keeps y + 1 and x + 1 within it. A height of 5 from 0 visits rows 0 and 2 and
    // skips the odd last row. Blocks are counted from the area's corner, so it must line up with
    // the doubled pixels for an upscaled picture to give 0.
    for (int y = area.top(); y < area.bottom(); y += 2) {
        for (int x = area.left(); x < area.right(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            fine += p != picture.pixel(x + 1, y) || p != picture.pixel(x, y + 1) ||
                            p != picture.pixel(x + 1, y + 1)
                        ? 1
                        : 0;
        }
    }
    return fine;
}

}  // namespace gomoku::e2e
