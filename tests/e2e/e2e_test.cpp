// The real program on a private X display: a real click on the board, then the screen shows the
// user's black stone and the computer's white answer.
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <optional>

#include "x_tools.h"

using gomoku::e2e::BoardColour;
using gomoku::e2e::ReadStones;
using gomoku::e2e::Rect;
using gomoku::e2e::Stones;
using gomoku::e2e::WindowTitle;
using gomoku::e2e::XDoTool;

class EndToEndTest final : public QObject {
    Q_OBJECT

  private:
    QProcess program_;
    Rect board_;

    QImage GrabBoard() const { return gomoku::e2e::GrabScreen(board_); }

  private slots:
    void cleanup() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5'000);
        }
    }

    void clickShowsBothStones() {
        program_.setProcessEnvironment(gomoku::e2e::ProgramEnvironment());
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QStringLiteral(GOMOKU_PROGRAM), {});
        QVERIFY2(program_.waitForStarted(10'000), qPrintable(program_.errorString()));

        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = gomoku::e2e::VisibleWindowOf(program_.processId())).isEmpty(), 20'000);
        QCOMPARE(XDoTool({"getwindowname", window}), WindowTitle);

        // No window manager: the window sits where it asked to be.
        const std::optional<Rect> geometry = gomoku::e2e::WindowGeometry(window);
        QVERIFY(geometry);
        const Rect frame = *geometry;
        QCOMPARE(QPoint(frame.x, frame.y), QPoint(329, 130));
        QCOMPARE(frame.width, 550);
        QVERIFY(frame.height > 550);
        // The board is the client area under the menu bar.
        board_ = {frame.x, frame.y + frame.height - 550, 550, 550};

        QTRY_VERIFY_WITH_TIMEOUT(GrabBoard().pixelColor(5, 5) == BoardColour, 10'000);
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
    return gomoku::e2e::RunOnPrivateDisplay<EndToEndTest>(argc, argv);
}

#include "e2e_test.moc"
