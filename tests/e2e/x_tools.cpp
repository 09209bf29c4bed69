#include "x_tools.h"

#include <QColor>
#include <QProcess>

namespace gomoku::e2e {

std::optional<QString> RunTool(const QString& program, const QStringList& arguments,
                               int timeoutMs) {
    QProcess tool;
    tool.start(program, arguments);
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

Stones ReadStones(const QImage& board, int scale) {
    const QColor boardColour(200, 200, 0);
    Stones stones;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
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
