// The real program on a private X display: a real click on the board, then the screen shows the
// user's black stone and the computer's white answer.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <optional>
#include <string>

#include "x_server.h"
#include "x_tools.h"

using gomoku::e2e::ReadStones;
using gomoku::e2e::Rect;
using gomoku::e2e::Stones;
using gomoku::e2e::XDoTool;

namespace {

constexpr int kSkipped = 77;
const QColor kBoardColour(200, 200, 0);
const QString kTitle = QStringLiteral(u"Kestrova高智能单机版五子棋");

QString g_display;

}  // namespace

class EndToEndTest final : public QObject {
    Q_OBJECT

  private:
    QProcess program_;
    Rect board_;

    QImage GrabBoard() const {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, board_.x, board_.y, 550, 550)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

  private slots:
    void cleanup() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5'000);
        }
    }

    void clickShowsBothStones() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QStringLiteral(GOMOKU_PROGRAM), {});
        QVERIFY2(program_.waitForStarted(10'000), qPrintable(program_.errorString()));

        QString window;
        const QString pid = QString::number(program_.processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = XDoTool({"search", "--onlyvisible", "--pid", pid}).value_or(QString()))
                 .isEmpty(),
            20'000);
        window = window.split(u'\n').first();
        QCOMPARE(XDoTool({"getwindowname", window}), kTitle);

        // No window manager: the window sits where it asked to be.
        const std::optional<Rect> geometry = gomoku::e2e::WindowGeometry(window);
        QVERIFY(geometry);
        const Rect frame = *geometry;
        QCOMPARE(QPoint(frame.x, frame.y), QPoint(329, 130));
        QCOMPARE(frame.width, 550);
        QVERIFY(frame.height > 550);
        // The board is the client area under the menu bar.
        board_ = {frame.x, frame.y + frame.height - 550, 550, 550};

        QTRY_VERIFY_WITH_TIMEOUT(GrabBoard().pixelColor(5, 5) == kBoardColour, 10'000);
        const QImage empty = GrabBoard();
        QCOMPARE(empty.pixelColor(25, 37), QColor(Qt::black));
        QCOMPARE(ReadStones(empty).black.size(), 0);
        QCOMPARE(ReadStones(empty).white.size(), 0);

        // Cell (10, 10), by a real pointer event.
        QVERIFY(XDoTool({"mousemove", "--sync", QString::number(board_.x + 287),
                         QString::number(board_.y + 287), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(ReadStones(GrabBoard()).white.size() == 1, 10'000);
        const QImage played = GrabBoard();
        played.save(QStringLiteral("e2e_screenshot.png"));
        const Stones stones = ReadStones(played);
        QCOMPARE(stones.black, QList<QPoint>{QPoint(10, 10)});
        QCOMPARE(stones.white.size(), 1);
        QCOMPARE(stones.other, 0);
        QVERIFY(program_.state() == QProcess::Running);
    }
};

int main(int argc, char** argv) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::puts("SKIP: Xvfb is not installed (scripts/install-deps installs it)");
        return kSkipped;
    }
    gomoku::e2e::XServer server;
    std::string error;
    const std::string display = server.Start(xvfb.toStdString(), 20'000, error);
    if (display.empty()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", error.c_str());
        return 1;
    }
    g_display = QString::fromStdString(display);
    qputenv("DISPLAY", display.c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    int result = 1;
    {
        QGuiApplication app(argc, argv);
        EndToEndTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.Stop();
    return result;
}

#include "e2e_test.moc"
