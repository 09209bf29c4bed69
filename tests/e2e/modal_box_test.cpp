// The win announcement and the error report under a headless sway, which raises the window it
// focuses: a click on the board while the box is open must leave the box above the window, still
// to be answered, and its "确定" closes it. The window lives in this process, as a native Wayland
// client, with a fixed seed and a board one stone short of a five, so that a real click through the
// compositor's seat wins.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "game/board.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "sway_session.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"
#include "x_tools.h"

using gomoku::e2e::JsonRect;
using gomoku::e2e::SwaySession;

namespace {

SwaySession* Sway = nullptr;

constexpr int kWaitMs = 20'000;

// The windows of this process in the compositor's tree, in stacking order among the floating
// ones (the last is on top).
QList<QJsonObject> OwnWindows() {
    QList<QJsonObject> found;
    const std::optional<QByteArray> tree = Sway->Message({"-t", "get_tree", "--raw"});
    if (!tree) {
        return found;
    }
    const qint64 pid = QCoreApplication::applicationPid();
    const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node.value(u"pid").toInteger() == pid && node.value(u"visible").toBool()) {
            found.append(node);
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
                walk(child.toObject());
            }
        }
    };
    walk(QJsonDocument::fromJson(*tree).object());
    return found;
}

std::optional<QJsonObject> WindowSized(int width, bool wanted) {
    for (const QJsonObject& window : OwnWindows()) {
        if ((JsonRect(window.value(u"rect").toObject()).width() == width) == wanted) {
            return window;
        }
    }
    return std::nullopt;
}

bool Click(const QPoint& at) {
    return Sway->Message({"seat", "seat0", "cursor", "set", QString::number(at.x()),
                          QString::number(at.y())}) &&
           Sway->Message({"seat", "seat0", "cursor", "press", "button1"}) &&
           Sway->Message({"seat", "seat0", "cursor", "release", "button1"});
}

// The share of the pixels that two pictures of one size have alike.
double Alike(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 0;
    }
    qsizetype same = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            same += a.pixel(x, y) == b.pixel(x, y);
        }
    }
    return double(same) / (double(a.width()) * a.height());
}

}  // namespace

class ModalBoxTest final : public QObject {
    Q_OBJECT

  private:
    // What happened while the box was open; empty when all went well.
    QString fault_;
    bool answered_ = false;

    void Fail(const QString& why) {
        if (fault_.isEmpty()) {
            fault_ = why;
        }
    }

    // Runs inside the box's own event loop.
    void WhileOpen(QMessageBox& box, const QRect& board, const QString& text) {
        std::optional<QJsonObject> boxWindow;
        if (!QTest::qWaitFor(
                [&] {
                    return (boxWindow = WindowSized(550, false)).has_value() &&
                           boxWindow->value(u"focused").toBool();
                },
                kWaitMs)) {
            return Fail(QStringLiteral("the box did not come up focused"));
        }
        const QRect boxRect = JsonRect(boxWindow->value(u"rect").toObject());
        // The box as it looks on top, once drawn: its own picture.
        const QImage drawn = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!QTest::qWaitFor([&] { return Alike(Sway->Grab(boxRect), drawn) > 0.95; }, kWaitMs)) {
            return Fail(QStringLiteral("the box is not on the screen as it draws itself"));
        }
        const QImage before = Sway->Grab(boxRect);

        // A click on the board, away from the box: the compositor focuses the main window and
        // raises it.
        if (!Click(board.topLeft() + QPoint(37, 37))) {
            return Fail(QStringLiteral("the click on the board failed"));
        }
        // Both windows are in the tree again, the box focused and drawn on top.
        const bool back = QTest::qWaitFor(
            [&] {
                const QList<QJsonObject> windows = OwnWindows();
                return windows.size() == 2 && (boxWindow = WindowSized(550, false)).has_value() &&
                       boxWindow->value(u"focused").toBool();
            },
            kWaitMs);
        if (!back) {
            return Fail(QStringLiteral("after a click on the board the box is no longer focused"));
        }
        const QRect again = JsonRect(boxWindow->value(u"rect").toObject());
        const bool onTop = QTest::qWaitFor(
            [&] {
                return again.size() == boxRect.size() && Alike(Sway->Grab(again), before) > 0.95;
            },
            kWaitMs);
        Sway->Grab(again).save(QStringLiteral("modal_box_after_click.png"));
        if (!onTop) {
            return Fail(QStringLiteral("after a click on the board the window covers the box"));
        }
        if (box.text() != text || !box.isVisible()) {
            return Fail(QStringLiteral("the box changed"));
        }

        // Its button, by a real click.
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        const QPoint okAt = again.topLeft() + ok->mapTo(&box, ok->rect().center());
        if (!Click(okAt)) {
            return Fail(QStringLiteral("the click on the button failed"));
        }
        if (!QTest::qWaitFor([&] { return !box.isVisible(); }, kWaitMs)) {
            return Fail(QStringLiteral("a click on the button did not close the box"));
        }
        answered_ = true;
    }

  private slots:
    void clickOnTheBoardLeavesTheBoxAbove_data() {
        QTest::addColumn<bool>("win");
        QTest::addColumn<QString>("text");
        QTest::newRow("the win announcement") << true << gomoku::ui::Text(gomoku::UserWinsText);
        QTest::newRow("the error report") << false << QStringLiteral("Range check error.");
    }

    void clickOnTheBoardLeavesTheBoxAbove() {
        QFETCH(bool, win);
        QFETCH(QString, text);
        fault_.clear();
        answered_ = false;
        const std::unique_ptr<TMainForm> form = gomoku::uitest::MakeShownForm(7);
        QVERIFY(form);
        std::optional<QJsonObject> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = WindowSized(550, true)).has_value(), kWaitMs);
        const QRect frame = JsonRect(window->value(u"rect").toObject());
        const QRect board(frame.x(), frame.bottom() + 1 - 550, 550, 550);
        QTRY_VERIFY_WITH_TIMEOUT(Sway->Grab(board).pixelColor(5, 5) == gomoku::e2e::BoardColour,
                                 kWaitMs);

        if (win) {
            for (int x = 0; x < 4; ++x) {
                form->State().Board[x][5] = gomoku::UserStone;
            }
            form->DrawBoard();
        }
        const gomoku::GameState before = form->State();
        bool opened = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (opened || box == nullptr || !box->isVisible()) {
                return;
            }
            opened = true;
            WhileOpen(*box, board, text);
            if (box->isVisible()) {
                box->close();  // never leave the test waiting on it
            }
        });
        poll.start(50);
        // The fifth stone, at the centre of cell (4, 5); or a click in the right margin.
        QVERIFY(
            Click(board.topLeft() + (win ? QPoint(37 + 25 * 4, 37 + 25 * 5) : QPoint(545, 300))));
        QTRY_VERIFY_WITH_TIMEOUT(opened && QApplication::activeModalWidget() == nullptr,
                                 3 * kWaitMs);
        poll.stop();
        QVERIFY2(fault_.isEmpty(), qPrintable(fault_));
        QVERIFY(answered_);
        if (win) {
            QCOMPARE(form->State().GameOver, 1);
            QCOMPARE(form->State().Winner, gomoku::UserStone);
            QVERIFY(form->ShanShuoTimer->isActive());
        } else {
            // Nothing was played, by the click in the margin or by the one on the board.
            QVERIFY(form->State() == before);
        }
    }
};

int main(int argc, char** argv) {
    SwaySession sway;
    QString error;
    if (!sway.Start(1, QStringLiteral(GOMOKU_VIRTUAL_POINTER), error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }
    Sway = &sway;
    const QProcessEnvironment env = sway.ClientEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
        qputenv(name, env.value(QLatin1String(name)).toUtf8());
    }
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "wayland");
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_WAYLAND_DISABLE_WINDOWDECORATION"}) {
        qunsetenv(name);
    }
    return gomoku::uitest::RunUiTest<ModalBoxTest>(argc, argv);
}

#include "modal_box_test.moc"
