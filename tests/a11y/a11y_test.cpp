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
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <tuple>

#include "game/board.h"
#include "game/texts.h"
#include "helper_process.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"
#include "x_server.h"
#include "x_tools.h"

using gomoku::ui::Text;

namespace {

// Fails the running test function with a reason, as QVERIFY2 would, from any helper.
bool Check(bool condition, const QString& reason, int line) {
    if (!condition) {
        QTest::qFail(qPrintable(reason), __FILE__, line);
    }
    return condition;
}

}  // namespace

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

    // Waits for the probe, serving the window's events meanwhile. Its answer; nothing, with the
    // test failed, when it gave none.
    std::optional<QJsonDocument> FinishProbe() {
        const bool finished =
            QTest::qWaitFor([this] { return probe_.state() == QProcess::NotRunning; }, 60'000);
        if (!Check(finished, QStringLiteral("the probe did not finish"), __LINE__)) {
            probe_.kill();
            probe_.waitForFinished();
            return std::nullopt;
        }
        const bool ok = probe_.exitStatus() == QProcess::NormalExit && probe_.exitCode() == 0;
        if (!Check(ok, QString::fromUtf8(probe_.readAllStandardError()), __LINE__)) {
            return std::nullopt;
        }
        QJsonParseError error;
        const QJsonDocument answer =
            QJsonDocument::fromJson(probe_.readAllStandardOutput(), &error);
        if (!Check(error.error == QJsonParseError::NoError, error.errorString(), __LINE__)) {
            return std::nullopt;
        }
        return answer;
    }

    std::optional<QJsonDocument> Probe(const QStringList& arguments) {
        StartProbe(arguments);
        return FinishProbe();
    }

    bool BoardSays(const QString& description) {
        const std::optional<QJsonDocument> board = Probe({QStringLiteral("board")});
        return board &&
               Check((*board)[u"name"].toString() == Text(gomoku::ui::BoardName),
                     QStringLiteral("the board area is called '%1'")
                         .arg((*board)[u"name"].toString()),
                     __LINE__) &&
               Check((*board)[u"description"].toString() ==
                         description + Text(gomoku::ui::BoardKeysText),
                     QStringLiteral("the board says '%1', not '%2'")
                         .arg((*board)[u"description"].toString(), description),
                     __LINE__);
    }

    // Every item by its Chinese name, in its place, with no shortcut key.
    void VerifyMenu() {
        const std::optional<QJsonDocument> items = Probe({QStringLiteral("menu")});
        if (!items) {
            return;
        }
        const QString init = Text(gomoku::ui::InitMenuText);
        // Name, and the name of what it hangs under: the menu bar, or the item that opens it.
        const QString bar = QStringLiteral(u"菜单栏");
        const QList<QPair<QString, QString>> expected{{init, bar},
                                                      {Text(gomoku::ui::UserFirstText), init},
                                                      {Text(gomoku::ui::ComputerFirstText), init},
                                                      {Text(gomoku::ui::AutoPlayText), init},
                                                      {Text(gomoku::ui::HomePageText), bar}};
        QCOMPARE(items->array().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject item = items->array()[i].toObject();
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

    // A message box as the probe read it before it pressed "确定".
    static void VerifyBox(const QJsonDocument& box, const QString& text) {
        QCOMPARE(box[u"role"].toString(), QStringLiteral("alert"));
        QCOMPARE(box[u"title"].toString(), Text(gomoku::ui::AppTitle));
        // Its text once, as its label: a description repeating it would be read out twice.
        QCOMPARE(box[u"description"].toString(), QString());
        QVERIFY(box[u"modal"].toBool());
        QCOMPARE(box[u"texts"].toArray(), QJsonArray{text});
        const QJsonArray buttons = box[u"buttons"].toArray();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0][u"name"].toString(), Text(gomoku::ui::OkText));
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
        if (!QTest::currentTestFailed()) {
            QVERIFY(BoardSays(Text(gomoku::ui::UserToMoveText)));
        }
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

        const std::optional<QJsonDocument> box = FinishProbe();
        QVERIFY(box);
        const QString wins = Text(gomoku::UserWinsText);
        VerifyBox(*box, wins);
        QCOMPARE(form_->State().GameOver, 1);
        QVERIFY(BoardSays(wins));

        QVERIFY(Probe({QStringLiteral("press"), Text(gomoku::ui::UserFirstText)}));
        QTRY_COMPARE_WITH_TIMEOUT(form_->State().GameOver, 0, 10'000);
        QCOMPARE(form_->State().Board, gomoku::Board{});
        QVERIFY(!form_->ShanShuoTimer->isActive());
        QVERIFY(BoardSays(Text(gomoku::ui::UserToMoveText)));
    }

    // The board as a table of 20 x 20 cells, row by row, named by row and column, counted from
    // 1, and by what lies on them; a move renames its cell and the computer's. It offers no
    // table interface, which would have a screen reader read a whole row at each change of row.
    void boardAsTable() {
        const QStringList cells{QStringLiteral("table"), QStringLiteral("0,0"),
                                QStringLiteral("3,5"), QStringLiteral("19,0"),
                                QStringLiteral("0,19")};
        const std::optional<QJsonDocument> before = Probe(cells);
        QVERIFY(before);
        QCOMPARE((*before)[u"role"].toString(), QStringLiteral("table"));
        QVERIFY((*before)[u"interfaces"].toArray().contains(QStringLiteral("Component")));
        QVERIFY(!(*before)[u"interfaces"].toArray().contains(QStringLiteral("Table")));
        QCOMPARE((*before)[u"children"].toInt(), 400);
        // Column, row, and the name.
        const QList<std::tuple<int, int, QString>> expected{
            {0, 0, QStringLiteral(u"第1行第1列，空")},
            {3, 5, QStringLiteral(u"第6行第4列，空")},
            {19, 0, QStringLiteral(u"第1行第20列，空")},
            {0, 19, QStringLiteral(u"第20行第1列，空")}};
        for (const auto& [column, row, name] : expected) {
            const QJsonObject cell =
                (*before)[u"cells"][QStringLiteral("%1,%2").arg(column).arg(row)].toObject();
            QCOMPARE(cell[u"name"].toString(), name);
            QCOMPARE(cell[u"role"].toString(), QStringLiteral("table cell"));
            QCOMPARE(cell[u"index"].toInt(), row * 20 + column);
        }

        QTest::mouseClick(form_->BoardArea(), Qt::LeftButton, {}, QPoint(37 + 25 * 3, 37 + 25 * 5));
        QVERIFY(form_->News().computerStone);
        const QPoint white(form_->News().computerStone->X, form_->News().computerStone->Y);
        const QString whiteKey = QStringLiteral("%1,%2").arg(white.x()).arg(white.y());
        const std::optional<QJsonDocument> after =
            Probe({QStringLiteral("table"), QStringLiteral("3,5"), whiteKey});
        QVERIFY(after);
        QCOMPARE((*after)[u"cells"][u"3,5"][u"name"].toString(),
                 QStringLiteral(u"第6行第4列，黑子"));
        QCOMPARE((*after)[u"cells"][whiteKey][u"name"].toString(),
                 QStringLiteral(u"第%1行第%2列，白子").arg(white.y() + 1).arg(white.x() + 1));
    }

    // While a five blinks, its cells read as the stones they are, asked over and over, and the
    // window sends no event: the blink is the picture's alone.
    void blinkOverAtspi() {
        for (int x = 0; x < 4; ++x) {
            form_->State().Board[x][5] = gomoku::UserStone;
        }
        {
            gomoku::uitest::BoxCloser boxes;
            QTest::mouseClick(form_->BoardArea(), Qt::LeftButton, {},
                              QPoint(37 + 25 * 4, 37 + 25 * 5));
            QCOMPARE(boxes.Seen().size(), 1);
        }
        QVERIFY(form_->ShanShuoTimer->isActive());
        QStringList places{QStringLiteral("watch")};
        for (int x = 0; x < 5; ++x) {
            places.append(QStringLiteral("%1,5").arg(x));
        }
        StartProbe(places);
        QVERIFY(QTest::qWaitFor([this] { return probe_.canReadLine(); }, 60'000));
        QCOMPARE(probe_.readLine().trimmed(), QByteArray("ready"));
        // Hidden and shown twice each while the probe reads.
        QSignalSpy ticks(form_->ShanShuoTimer, &QTimer::timeout);
        QVERIFY(QTest::qWaitFor([&] { return ticks.size() >= 4; }, 60'000));
        probe_.closeWriteChannel();
        const std::optional<QJsonDocument> seen = FinishProbe();
        QVERIFY(seen);
        for (int x = 0; x < 5; ++x) {
            QCOMPARE((*seen)[u"names"][QStringLiteral("%1,5").arg(x)].toArray(),
                     QJsonArray{QStringLiteral(u"第6行第%1列，黑子").arg(x + 1)});
        }
        QCOMPARE((*seen)[u"events"].toArray(), QJsonArray{});
    }

    // The cursor cell is the one focused cell, wherever the keys take it.
    void focusFollowsTheCursor() {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->BoardArea());
        // Key, and the one cell focused after it.
        const QList<QPair<int, QString>> walk{{0, QStringLiteral(u"第11行第11列，空")},
                                              {Qt::Key_Right, QStringLiteral(u"第11行第12列，空")},
                                              {Qt::Key_Up, QStringLiteral(u"第10行第12列，空")},
                                              {Qt::Key_End, QStringLiteral(u"第10行第20列，空")}};
        for (const auto& [key, cell] : walk) {
            if (key != 0) {
                QTest::keyClick(form_->BoardArea(), static_cast<Qt::Key>(key));
            }
            const std::optional<QJsonDocument> focused = Probe({QStringLiteral("focused")});
            QVERIFY(focused);
            QCOMPARE(focused->array(), QJsonArray{cell});
        }
    }

    // The program as installed: its menu, a command chosen over AT-SPI, and the error report
    // of a real click in the right margin, which no seed decides.
    void theProgram() {
        form_.reset();
        gomoku::e2e::HelperProcess program;
        QString error;
        QVERIFY2(program.Start(QStringLiteral(GOMOKU_PROGRAM), {},
                               QProcessEnvironment::systemEnvironment(), error),
                 qPrintable(error));
        windowPid_ = program.ProcessId();
        VerifyMenu();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(Probe({QStringLiteral("press"), Text(gomoku::ui::UserFirstText)}));
        const std::optional<QJsonDocument> board =
            Probe({QStringLiteral("extents"), Text(gomoku::ui::BoardName)});
        QVERIFY(board);
        QCOMPARE((*board)[u"width"].toInt(), 550);
        QCOMPARE((*board)[u"height"].toInt(), 550);

        StartProbe({QStringLiteral("box")});
        QVERIFY(gomoku::e2e::XDoTool({QStringLiteral("mousemove"),
                                      QString::number((*board)[u"x"].toInt() + 540),
                                      QString::number((*board)[u"y"].toInt() + 100),
                                      QStringLiteral("click"), QStringLiteral("1")}));
        const std::optional<QJsonDocument> box = FinishProbe();
        QVERIFY(box);
        VerifyBox(*box, QStringLiteral("Range check error."));
        QVERIFY(BoardSays(Text(gomoku::ui::UserToMoveText)));
        QVERIFY(program.Running());
    }
};

int main(int argc, char** argv) {
    gomoku::e2e::XServer server;
    if (!gomoku::e2e::UsePrivateDisplay(server)) {
        return 1;
    }
    // Without a desktop that asks for it, Qt serves AT-SPI only when told to.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return gomoku::uitest::RunUiTest<AccessibilityTest>(argc, argv);
}

#include "a11y_test.moc"
