#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

namespace gomoku::e2e {

// Runs a command-line tool with a bound; its trimmed standard output, or nothing when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments,
                               int timeoutMs = 10'000);
std::optional<QString> XDoTool(const QStringList& arguments);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's place and size on the screen, in device pixels.
std::optional<Rect> WindowGeometry(const QString& window);

// The cell holding each kind of stone, read at the cells' centres.
struct Stones {
    QList<QPoint> black;
    QList<QPoint> white;
    int other = 0;
};

// A picture of the client area, with `scale` device pixels to a logical one.
Stones ReadStones(const QImage& board, int scale = 1);

}  // namespace gomoku::e2e
