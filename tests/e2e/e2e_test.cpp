// The real program on a private X display: a real click on the board, then the screen shows the
// user's black stone and the computer's white answer; and the window closed as a user closes it,
// through the window manager, after which the program ends with status 0.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "helper_process.h"
#include "poll_verify.h"
#include "session_bus.h"
#include "x_tools.h"

using gomoku::e2e::BoardColour;
using gomoku::e2e::HelperProcess;
using gomoku::e2e::ReadStones;
using gomoku::e2e::Rect;
using gomoku::e2e::WindowTitle;
using gomoku::e2e::XDoTool;

namespace {

// Alt+F4 asks the focused window to close (WM_DELETE_WINDOW), as on most desktops.
constexpr char kOpenboxConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
    "  <keyboard><keybind key=\"A-F4\"><action name=\"Close\"/></keybind></keyboard>\n"
    "</openbox_config>\n";

}  // namespace

class EndToEndTest final : public QObject {
    Q_OBJECT

  private:
    gomoku::e2e::SessionBus bus_;
    QTemporaryDir wmHome_;
    HelperProcess windowManager_;
    HelperProcess program_;
    QString window_;

    // Starts the program on the test's own session bus, as a desktop session gives one, so
    // that the window's accessibility and its ending are those of a desktop.
    void StartProgram() {
        QString error;
        QVERIFY2(bus_.Start(10'000, error), qPrintable(error));
        QProcessEnvironment env = gomoku::e2e::ProgramEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
        QVERIFY2(program_.Start(QStringLiteral(GOMOKU_PROGRAM), {}, env, error), qPrintable(error));
        GOMOKU_POLL_VERIFY(
            !(window_ = gomoku::e2e::VisibleWindowOf(program_.ProcessId())).isEmpty(), 20'000);
        QCOMPARE(XDoTool({"getwindowname", window_}), WindowTitle);
    }

    // openbox, which takes over the windows already shown.
    void StartWindowManager() {
        const QString missing = gomoku::e2e::MissingTools({"openbox"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY(wmHome_.isValid());
        QFile config(wmHome_.filePath(QStringLiteral("rc.xml")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(kOpenboxConfig);
        config.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), wmHome_.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), wmHome_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), wmHome_.path());
        QString error;
        // It runs its start-up command once it manages windows; a window mapped before that,
        // while it sets itself up, can be lost.
        QVERIFY2(windowManager_.Start(QStringLiteral("openbox"),
                                      {"--config-file", config.fileName(), "--sm-disable",
                                       "--startup", "echo ready"},
                                      env, error),
                 qPrintable(error));
        QVERIFY2(windowManager_.ReadLine(20'000) == QStringLiteral("ready"),
                 "openbox did not come up within 20 s");
    }

    // Closes the window as a user does, and waits for the program to end by itself.
    void CloseThroughWindowManager() {
        if (!windowManager_.Running()) {
            StartWindowManager();
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY(program_.Running());
        QVERIFY(XDoTool({"windowactivate", "--sync", window_}));
        QVERIFY(XDoTool({"key", "--clearmodifiers", "alt+F4"}));
        const std::optional<int> status = program_.WaitForExit(30'000);
        QVERIFY2(status, "the program did not end by itself when closed, or crashed");
        QCOMPARE(*status, 0);
    }

  private slots:
    void cleanup() {
        program_.Stop();
        windowManager_.Stop();
        bus_.Stop();
    }

    void clickShowsBothStones() {
        StartProgram();
        if (QTest::currentTestFailed()) {
            return;
        }
        // No window manager yet: the window sits where it asked to be.
        const std::optional<Rect> geometry = gomoku::e2e::WindowGeometry(window_);
        QVERIFY(geometry);
        const Rect frame = *geometry;
        QCOMPARE(QPoint(frame.x, frame.y), QPoint(329, 130));
        QCOMPARE(frame.width, 550);
        QVERIFY(frame.height > 550);
        // The board is the client area under the menu bar.
        const Rect board{frame.x, frame.y + frame.height - 550, 550, 550};
        const auto grabBoard = [&] { return gomoku::e2e::GrabScreen(board); };

        GOMOKU_POLL_VERIFY(grabBoard().pixelColor(5, 5) == BoardColour, 10'000);
        const QImage empty = grabBoard();
        QCOMPARE(empty.pixelColor(25, 37), QColor(Qt::black));
        QCOMPARE(ReadStones(empty).black.size(), 0);
        QCOMPARE(ReadStones(empty).white.size(), 0);

        // Cell (10, 10), by a real pointer event.
        QVERIFY(XDoTool({"mousemove", "--sync", QString::number(board.x + 287),
                         QString::number(board.y + 287), "click", "1"}));
        GOMOKU_POLL_VERIFY(ReadStones(grabBoard()).white.size() == 1, 10'000);
        const QImage played = grabBoard();
        played.save(QStringLiteral("e2e_screenshot.png"));
        const QString fault = gomoku::e2e::FirstMoveFault(played, 1, {10, 10});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // In the middle of the game.
        CloseThroughWindowManager();
    }

    // Under a window manager from the start, closed before anything was played.
    void closeRightAfterStart() {
        StartWindowManager();
        if (QTest::currentTestFailed()) {
            return;
        }
        StartProgram();
        if (QTest::currentTestFailed()) {
            return;
        }
        const std::optional<Rect> frame = gomoku::e2e::WindowGeometry(window_);
        QVERIFY(frame);
        GOMOKU_POLL_VERIFY(
            gomoku::e2e::GrabWindow(window_, {5, frame->height - 5, 1, 1}).pixelColor(0, 0) ==
                BoardColour,
            10'000);
        CloseThroughWindowManager();
    }
};

int main(int argc, char** argv) {
    return gomoku::e2e::RunOnPrivateDisplay<EndToEndTest>(argc, argv);
}

#include "e2e_test.moc"
