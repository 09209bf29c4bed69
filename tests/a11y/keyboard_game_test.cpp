// A whole game by keys alone, as xdotool types them on a private Xvfb under a window manager:
// F10 and "用户先" from the menu, the arrow keys and Enter on the board, Enter on the box at
// the end. The same cells clicked with the pointer in a window with the same seed give the same
// boards, painted the same times. The windows live in this process, so that their boards and
// paints can be read.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "game/board.h"
#include "helper_process.h"
#include "ui/board_widget.h"
#include "ui/build_settings.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"
#include "x_server.h"
#include "x_tools.h"

using gomoku::ui::BoardWidget;

namespace {

constexpr std::uint64_t kSeed = 20240611;

QPoint CellCentre(QPoint cell) {
    return {37 + 25 * cell.x(), 37 + 25 * cell.y()};
}

// The boards a widget paints while it handles one press, each with the board as it was then;
// up to the first box, after which the window manager's exposures come as they will.
class PressPaints final : public QObject {
  public:
    explicit PressPaints(BoardWidget* board) : board_(board) {
        board->installEventFilter(this);
        // After game control's own connection: the press has been handled.
        connect(board, &BoardWidget::Pressed, this, [this] { recording_ = false; });
        connect(board, &BoardWidget::CellPressed, this, [this] { recording_ = false; });
    }

    QList<QList<gomoku::Board>> presses;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != board_) {
            return false;
        }
        const bool press = event->type() == QEvent::MouseButtonPress ||
                           (event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return);
        if (press) {
            recording_ = true;
            presses.append(QList<gomoku::Board>());
        } else if (event->type() == QEvent::Paint && recording_ &&
                   QApplication::activeModalWidget() == nullptr) {
            presses.last().append(board_->ShownBoard());
        }
        return false;
    }

  private:
    BoardWidget* board_;
    bool recording_ = false;
};

// Cells the user plays, far apart on the edges so that they never line up; the computer wins.
QList<QPoint> Candidates() {
    QList<QPoint> cells;
    for (int k = 0; k < 20; k += 3) {
        cells.append({k, 0});
        cells.append({19, k});
        cells.append({19 - k, 19});
        cells.append({0, 19 - k});
    }
    return cells;
}

// The keys that take the cursor from one cell to another.
QStringList KeysTo(QPoint from, QPoint to) {
    QStringList keys;
    if (to.x() == 0 && from.x() != 0) {
        keys.append(QStringLiteral("Home"));
        from.rx() = 0;
    } else if (to.x() == 19 && from.x() != 19) {
        keys.append(QStringLiteral("End"));
        from.rx() = 19;
    }
    for (; from.x() < to.x(); from.rx()++)
        keys.append(QStringLiteral("Right"));
    for (; from.x() > to.x(); from.rx()--)
        keys.append(QStringLiteral("Left"));
    for (; from.y() < to.y(); from.ry()++)
        keys.append(QStringLiteral("Down"));
    for (; from.y() > to.y(); from.ry()--)
        keys.append(QStringLiteral("Up"));
    return keys;
}

}  // namespace

class KeyboardGameTest final : public QObject {
    Q_OBJECT

  private:
    gomoku::e2e::HelperProcess windowManager_;

    // Shows a window and makes it the one that takes the keys, through the window manager.
    std::unique_ptr<TMainForm> ActiveForm() {
        std::unique_ptr<TMainForm> form = gomoku::uitest::MakeShownForm(kSeed);
        if (form == nullptr) {
            return nullptr;
        }
        const QString window = QString::number(form->winId());
        if (!gomoku::e2e::XDoTool({"windowactivate", "--sync", window}) ||
            !QTest::qWaitForWindowActive(form.get(), 20'000)) {
            return nullptr;
        }
        return form;
    }

    // Waits, serving the window's events, until the press has been handled; the box it may
    // open is closed with Enter as a user closes it, once the window manager has given it the
    // keys. The box seen, if any.
    std::optional<QString> AwaitPress(QSignalSpy& pressed, qsizetype count) {
        std::optional<QString> seen;
        QElapsedTimer open;
        qint64 lastKey = -1;
        bool closedByTest = false;
        QTimer boxWatch;
        connect(&boxWatch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            if (!seen) {
                seen = box->text();
                open.start();
            }
            // The box runs its own loop inside the press: a box that the key does not close
            // would hold up the whole test.
            if (open.elapsed() > 30'000) {
                closedByTest = true;
                box->close();
            } else if (box->isActiveWindow() && (lastKey < 0 || open.elapsed() - lastKey > 2'000)) {
                lastKey = open.elapsed();
                gomoku::e2e::XDoTool({"key", "Return"});
            }
        });
        boxWatch.start(50);
        const bool done = QTest::qWaitFor([&] { return pressed.size() == count; }, 60'000);
        boxWatch.stop();
        if (!done || closedByTest) {
            QTest::qFail(closedByTest ? "Enter did not close the box" : "the press took 60 s",
                         __FILE__, __LINE__);
        }
        return seen;
    }

  private slots:
    void initTestCase() {
        const QString missing = gomoku::e2e::MissingTools({"openbox"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        QVERIFY2(windowManager_.Start(QStringLiteral("openbox"),
                                      {"--sm-disable", "--startup", "echo ready"},
                                      QProcessEnvironment::systemEnvironment(), error),
                 qPrintable(error));
        // It runs its start-up command once it manages windows; before, it may complain of a
        // missing menu file.
        bool ready = false;
        while (const std::optional<QString> line = windowManager_.ReadLine(20'000)) {
            if (*line == u"ready") {
                ready = true;
                break;
            }
        }
        QVERIFY2(ready, "openbox did not come up within 20 s");
    }

    void cleanupTestCase() { windowManager_.Stop(); }

    void keysPlayTheGameClicksPlay() {
        // By clicks first, each cell the first free one of the list, until the game ends.
        QList<QPoint> played;
        QList<QList<gomoku::Board>> clickPaints;
        gomoku::Board clickEnd;
        std::optional<QString> clickBox;
        {
            std::unique_ptr<TMainForm> form = ActiveForm();
            QVERIFY(form);
            PressPaints paints(form->BoardArea());
            QSignalSpy pressed(form->BoardArea(), &BoardWidget::Pressed);
            const QList<QPoint> candidates = Candidates();
            for (const QPoint& cell : candidates) {
                if (form->State().GameOver != 0) {
                    break;
                }
                if (form->State().Board[cell.x()][cell.y()] != gomoku::Empty) {
                    continue;
                }
                played.append(cell);
                const QPoint at = form->BoardArea()->mapToGlobal(CellCentre(cell));
                QVERIFY(gomoku::e2e::XDoTool({"mousemove", "--sync", QString::number(at.x()),
                                              QString::number(at.y()), "click", "1"}));
                clickBox = AwaitPress(pressed, played.size());
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
            QCOMPARE(form->State().GameOver, 1);
            // The computer's five needs five answers.
            QVERIFY(played.size() >= 5);
            QVERIFY(clickBox);
            qInfo("%d cells, box: %s", int(played.size()), qPrintable(*clickBox));
            QVERIFY(!form->BoardArea()->CursorShown());
            clickPaints = paints.presses;
            clickEnd = form->State().Board;
        }

        // By keys: the board has the keys as the window opens; F10 opens "初始化", Enter
        // chooses "用户先", then the arrows, Home, End and Enter play the same cells.
        std::unique_ptr<TMainForm> form = ActiveForm();
        QVERIFY(form);
        BoardWidget* board = form->BoardArea();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);
        QSignalSpy userFirst(form->N3, &QAction::triggered);
        // Escape closes the menu again, choosing nothing.
        QVERIFY(gomoku::e2e::XDoTool({"key", "F10"}));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), form->N1, 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == nullptr, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);
        // F10 again, with nothing chosen; Down walks to "用户先", then "计算机先", Up back to
        // "用户先", and Enter chooses it.
        QVERIFY(gomoku::e2e::XDoTool({"key", "F10"}));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), form->N1, 10'000);
        QCOMPARE(form->N1->activeAction(), nullptr);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Down"}));
        QTRY_COMPARE_WITH_TIMEOUT(form->N1->activeAction(), form->N3, 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Down"}));
        QTRY_COMPARE_WITH_TIMEOUT(form->N1->activeAction(), form->N4, 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Up"}));
        QTRY_COMPARE_WITH_TIMEOUT(form->N1->activeAction(), form->N3, 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(userFirst.size(), 1, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);

        PressPaints paints(board);
        QSignalSpy pressed(board, &BoardWidget::CellPressed);
        std::optional<QString> keyBox;
        for (qsizetype i = 0; i < played.size(); ++i) {
            const QStringList keys = KeysTo(board->CursorCell(), played[i]);
            if (!keys.isEmpty()) {
                QVERIFY(gomoku::e2e::XDoTool(QStringList{"key"} + keys));
            }
            QTRY_COMPARE_WITH_TIMEOUT(board->CursorCell(), played[i], 10'000);
            QVERIFY(gomoku::e2e::XDoTool({"key", "Return"}));
            keyBox = AwaitPress(pressed, i + 1);
            if (QTest::currentTestFailed()) {
                return;
            }
            QVERIFY(board->CursorShown());
        }
        QCOMPARE(paints.presses, clickPaints);
        QCOMPARE(form->State().Board, clickEnd);
        QCOMPARE(form->State().GameOver, 1);
        QCOMPARE(keyBox, clickBox);
        // The box closed: the keys are the board's again.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);
    }

    // F10, then Right and Left between the menu bar's two entries; Enter on
    // "Kestrova软件主站" opens the home page as its click does and plays no stone; Escape, in
    // the menu or on the menu bar, gives the keys back to the board.
    void menuBarByKeys() {
        std::unique_ptr<TMainForm> form = ActiveForm();
        QVERIFY(form);
        BoardWidget* board = form->BoardArea();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);
        gomoku::uitest::UrlSink browser;
        QSignalSpy played(board, &BoardWidget::CellPressed);
        const auto onHomePage = [&] {
            return QApplication::activePopupWidget() == nullptr &&
                   QApplication::focusWidget() == form->MainMenu &&
                   form->MainMenu->activeAction() == form->N2;
        };
        const auto inMenu = [&] {
            return QApplication::activePopupWidget() == form->N1 &&
                   form->N1->activeAction() == nullptr;
        };
        QVERIFY(gomoku::e2e::XDoTool({"key", "F10"}));
        QTRY_VERIFY_WITH_TIMEOUT(inMenu(), 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Right"}));
        QTRY_VERIFY_WITH_TIMEOUT(onHomePage(), 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Left"}));
        QTRY_VERIFY_WITH_TIMEOUT(inMenu(), 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Left"}));
        QTRY_VERIFY_WITH_TIMEOUT(onHomePage(), 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Escape"}));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);
        QCOMPARE(form->MainMenu->activeAction(), nullptr);

        QVERIFY(gomoku::e2e::XDoTool({"key", "F10"}));
        QTRY_VERIFY_WITH_TIMEOUT(inMenu(), 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Right"}));
        QTRY_VERIFY_WITH_TIMEOUT(onHomePage(), 10'000);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(browser.urls.size(), 1, 10'000);
        QCOMPARE(browser.urls[0].toString(), gomoku::ui::Text(gomoku::ui::HomePage));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), board, 10'000);
        // The next Enter is the board's again, and plays.
        QCOMPARE(form->State().Board, gomoku::Board{});
        QCOMPARE(played.size(), 0);
        QVERIFY(gomoku::e2e::XDoTool({"key", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(played.size(), 1, 10'000);
        QCOMPARE(form->State().Board.CountStones(gomoku::UserStone), 1);
        QCOMPARE(browser.urls.size(), 1);
    }
};

int main(int argc, char** argv) {
    gomoku::e2e::XServer server;
    if (!gomoku::e2e::UsePrivateDisplay(server)) {
        return 1;
    }
    return gomoku::uitest::RunUiTest<KeyboardGameTest>(argc, argv);
}

#include "keyboard_game_test.moc"
