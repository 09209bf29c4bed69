// The window as a screen reader reaches it: over AT-SPI, on a session bus of the test's own
// (ctest starts it under dbus-run-session) and a private Xvfb. atspi_probe.py finds, reads and
// works it from outside, as a screen reader does. The window lives in this process with a fixed
// seed, which goes on serving its events meanwhile, so that a won game is read out; and the
// installed program itself shows its menu and its error report.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "game/board.h"
#include "game/texts.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"
#include "x_server.h"

using gomoku::ui::Text;

class AccessibilityTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TMainForm> form_;
    QProcess probe_;
    qint64 windowPid_ = 0;  // whose window the probe reads

    void StartProbe(const QStringList& arguments) {
        probe_.start(QStringLiteral(GOMOKU_PYTHON),
                     QStringList{QStringLiteral(GOMOKU_ATSPI_PROBE), QString::number(windowPid_)} +
                         arguments);
    }

    // Waits for the probe, serving the window's events meanwhile; its answer.
    void FinishProbe(QJsonDocument& answer) {
        QVERIFY2(QTest::qWaitFor([this] { return probe_.state() == QProcess::NotRunning; }, 60'000),
                 "the probe did not finish");
        const QByteArray err = probe_.readAllStandardError();
        QVERIFY2(probe_.exitStatus() == QProcess::NormalExit && probe_.exitCode() == 0,
                 err.constData());
        QJsonParseError error;
        answer = QJsonDocument::fromJson(probe_.readAllStandardOutput(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    }

    void Probe(const QStringList& arguments, QJsonDocument& answer) {
        StartProbe(arguments);
        FinishProbe(answer);
    }

    void VerifyBoardSays(const QString& description) {
        QJsonDocument board;
        Probe({QStringLiteral("board")}, board);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(board[u"name"].toString(), Text(gomoku::ui::BoardName));
        QCOMPARE(board[u"description"].toString(), description);
    }

    // Every item by its Chinese name, in its place, with no shortcut key.
    void VerifyMenu() {
        QJsonDocument items;
        Probe({QStringLiteral("menu")}, items);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString init = Text(gomoku::ui::InitMenuText);
        // Name, and the name of the item it hangs under: the menu bar has none.
        const QList<QPair<QString, QString>> expected{{init, QString()},
                                                      {Text(gomoku::ui::UserFirstText), init},
                                                      {Text(gomoku::ui::ComputerFirstText), init},
                                                      {Text(gomoku::ui::AutoPlayText), init},
                                                      {Text(gomoku::ui::HomePageText), QString()}};
        QCOMPARE(items.array().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject item = items.array()[i].toObject();
            QCOMPARE(item[u"name"].toString(), expected[i].first);
            QCOMPARE(item[u"role"].toString(), QStringLiteral("menu item"));
            QCOMPARE(item[u"parent"].toString(), expected[i].second);
            const QJsonArray actions = item[u"actions"].toArray();
            QVERIFY(!actions.isEmpty());
            for (const QJsonValue& action : actions) {
                QCOMPARE(action.toArray()[1].toString(), QString());
            }
        }
    }

  private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "no session bus: run this under dbus-run-session");
    }

    void init() {
        form_ = gomoku::uitest::MakeShownForm(20240611);
        QVERIFY(form_);
        windowPid_ = QCoreApplication::applicationPid();
    }

    void cleanup() { form_.reset(); }

    void menu() {
        VerifyMenu();
        if (QTest::currentTestFailed()) {
            return;
        }
        VerifyBoardSays(Text(gomoku::ui::UserToMoveText));
    }

    // The user's win is read out from its box, and from the board; "用户先", chosen over
    // AT-SPI, opens a new game.
    void announcementAndNewGame() {
        for (int x = 0; x < 4; ++x) {
            form_->State().Board[x][5] = gomoku::UserStone;
        }
        StartProbe({QStringLiteral("box")});
        // Should the probe never press the box's button, the click would not return.
        bool closedByTest = false;
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, [&closedByTest] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                closedByTest = true;
                box->close();
            }
        });
        fallback.start(60'000);
        QTest::mouseClick(form_->BoardArea(), Qt::LeftButton, {}, QPoint(37 + 25 * 4, 37 + 25 * 5));
        fallback.stop();
        QVERIFY(!closedByTest);

        QJsonDocument box;
        FinishProbe(box);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString wins = Text(gomoku::UserWinsText);
        QCOMPARE(box[u"role"].toString(), QStringLiteral("alert"));
        QCOMPARE(box[u"title"].toString(), Text(gomoku::ui::AppTitle));
        QCOMPARE(box[u"description"].toString(), wins);
        QCOMPARE(box[u"texts"].toArray(), QJsonArray{wins});
        const QJsonArray buttons = box[u"buttons"].toArray();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0][u"name"].toString(), Text(gomoku::ui::OkText));
        QCOMPARE(form_->State().GameOver, 1);
        VerifyBoardSays(wins);
        if (QTest::currentTestFailed()) {
            return;
        }

        QJsonDocument pressed;
        Probe({QStringLiteral("press"), Text(gomoku::ui::UserFirstText)}, pressed);
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(form_->State().GameOver, 0, 10'000);
        QCOMPARE(form_->State().Board, gomoku::Board{});
        QVERIFY(!form_->ShanShuoTimer->isActive());
        VerifyBoardSays(Text(gomoku::ui::UserToMoveText));
    }

    // The program as installed: its menu, a command chosen over AT-SPI, and the error report
    // of a real click in the right margin, which no seed decides.
    void theProgram() {
        form_.reset();
        QProcess program;
        program.start(QStringLiteral(GOMOKU_PROGRAM), QStringList{});
        QVERIFY(program.waitForStarted(30'000));
        windowPid_ = program.processId();
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(30'000);
        });
        VerifyMenu();
        if (QTest::currentTestFailed()) {
            return;
        }
        QJsonDocument answer;
        Probe({QStringLiteral("press"), Text(gomoku::ui::UserFirstText)}, answer);
        if (QTest::currentTestFailed()) {
            return;
        }
        Probe({QStringLiteral("extents"), Text(gomoku::ui::BoardName)}, answer);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(answer[u"width"].toInt(), 550);
        QCOMPARE(answer[u"height"].toInt(), 550);
        const int x = answer[u"x"].toInt() + 540;
        const int y = answer[u"y"].toInt() + 100;

        StartProbe({QStringLiteral("box")});
        QProcess click;
        click.start(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                     QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY(click.waitForFinished(30'000));
        QCOMPARE(click.exitCode(), 0);
        FinishProbe(answer);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString error = QStringLiteral("Range check error.");
        QCOMPARE(answer[u"title"].toString(), Text(gomoku::ui::AppTitle));
        QCOMPARE(answer[u"texts"].toArray(), QJsonArray{error});
        QCOMPARE(answer[u"buttons"].toArray().size(), 1);
        QCOMPARE(answer[u"buttons"][0][u"name"].toString(), Text(gomoku::ui::OkText));
        VerifyBoardSays(Text(gomoku::ui::UserToMoveText));
        QCOMPARE(program.state(), QProcess::Running);
    }
};

int main(int argc, char** argv) {
    // Xvfb is one of the test's packages: without it the test fails rather than skips.
    gomoku::e2e::XServer server;
    std::string error;
    const std::string display = server.Start(
        QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toStdString(), 20'000, error);
    if (display.empty()) {
        std::fprintf(stderr, "no private X display: %s\n", error.c_str());
        return 1;
    }
    qputenv("DISPLAY", display.c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    // Without a desktop that asks for it, Qt serves AT-SPI only when told to.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return gomoku::uitest::RunUiTest<AccessibilityTest>(argc, argv);
}

#include "a11y_test.moc"
