#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <optional>

namespace gomoku::e2e {

// What the program shows: its title, and the board's colour around and between the stones.
inline const QString WindowTitle = QStringLiteral(u"Kestrova高智能单机版五子棋");
inline const QColor BoardColour(200, 200, 0);

// Runs a command-line tool with a bound; its trimmed standard output, or nothing when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments,
                               int timeoutMs = 10'000);
std::optional<QString> XDoTool(const QStringList& arguments);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's place and size on the screen, in device pixels.
std::optional<Rect> WindowGeometry(const QString& window);

// The first visible window of a process; empty while it has none.
QString VisibleWindowOf(qint64 pid);

// A part of the screen, in device pixels.
QImage GrabScreen(const Rect& area);
// A part of a window, in device pixels from its top left corner: under a window manager, which
// puts the window into a frame of its own.
QImage GrabWindow(const QString& window, const Rect& area);

// For a program on this process's display: the X platform, and `scale` device pixels to a
// logical one.
QProcessEnvironment ProgramEnvironment(int scale = 1);

// The cell holding each kind of stone, read at the cells' centres.
struct Stones {
    QList<QPoint> black;
    QList<QPoint> white;
    int other = 0;
};

// A picture of the client area, with `scale` device pixels to a logical one.
Stones ReadStones(const QImage& board, int scale = 1);

// Empty when the picture shows what the first click on `cell` gives: the user's black stone
// there, one white answer, nothing else; otherwise what it shows.
QString FirstMoveFault(const QImage& board, int scale, const QPoint& cell);

// How many of the area's 2 x 2 blocks of device pixels are not of one colour: a picture scaled
// up from half the resolution has none.
int FineBlocks(const QImage& picture, const QRect& area);

class XServer;

// Starts a private Xvfb screen of the given size (WIDTHxHEIGHTxDEPTH) on server and points this
// process, and the programs it starts, at it; before the application object is made. False,
// saying why on standard error, where Xvfb or xdotool is not installed or Xvfb does not start.
bool UsePrivateDisplay(XServer& server, const QString& screen = QStringLiteral("1280x1024x24"));

// Runs the test with this process's Qt on a private Xvfb screen of the given size
// (WIDTHxHEIGHTxDEPTH); fails, saying so, where Xvfb is not installed.
int RunOnPrivateDisplay(int argc, char** argv, const QString& screen,
                        const std::function<int()>& test);

template <typename Test>
int RunOnPrivateDisplay(int argc, char** argv,
                        const QString& screen = QStringLiteral("1280x1024x24")) {
    return RunOnPrivateDisplay(argc, argv, screen, [&] {
        Test test;
        return QTest::qExec(&test, argc, argv);
    });
}

}  // namespace gomoku::e2e
