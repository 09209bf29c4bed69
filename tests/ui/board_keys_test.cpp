// The board from the keyboard, on Qt's offscreen platform (ctest runs it at device pixel ratio 1
// and 2): the cursor cell's keys, a move by key that is a click at the cell's centre with the
// same boards and the same paints, and the picture, which shows the cursor only once a key has
// used it.
#include <QApplication>
#include <QImage>
#include <QList>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPoint>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "game/board.h"
#include "game/cell_pixels.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui_test_support.h"

using gomoku::ui::BoardPicture;
using gomoku::ui::BoardWidget;

namespace {

struct KeyPress {
    int key;
    Qt::KeyboardModifiers modifiers;
};

QList<KeyPress> Repeat(int key, int times) {
    return QList<KeyPress>(times, KeyPress{key, Qt::NoModifier});
}

QPoint CellCentre(QPoint cell) {
    return {gomoku::CellCentre(cell.x()), gomoku::CellCentre(cell.y())};
}

// The boards a widget painted, each paint with the board as it was then.
class PaintLog final : public QObject {
  public:
    explicit PaintLog(BoardWidget* board) : board_(board) { board->installEventFilter(this); }

    QList<gomoku::Board> boards;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == board_ && event->type() == QEvent::Paint) {
            boards.append(board_->ShownBoard());
        }
        return false;
    }

  private:
    BoardWidget* board_;
};

// How often a widget has been shown.
class ShowCount final : public QObject {
  public:
    explicit ShowCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

// The device pixels in which two pictures of one size differ.
QList<QPoint> Differences(const QImage& a, const QImage& b) {
    QList<QPoint> differ;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                differ.append({x, y});
            }
        }
    }
    return differ;
}

}  // namespace

Q_DECLARE_METATYPE(QList<KeyPress>)

class BoardKeysTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TMainForm> form_;

    BoardWidget* Board() const { return form_->BoardArea(); }

    void Press(const QList<KeyPress>& keys) {
        for (const KeyPress& k : keys) {
            QTest::keyClick(Board(), static_cast<Qt::Key>(k.key), k.modifiers);
        }
    }

    // Walks the cursor to a cell with the arrow keys.
    void WalkTo(QPoint cell) {
        while (Board()->CursorCell() != cell) {
            const QPoint at = Board()->CursorCell();
            const Qt::Key key = at.x() < cell.x()   ? Qt::Key_Right
                                : at.x() > cell.x() ? Qt::Key_Left
                                : at.y() < cell.y() ? Qt::Key_Down
                                                    : Qt::Key_Up;
            QTest::keyClick(Board(), key);
        }
    }

    QImage Grab() const { return Board()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The picture of the board as the mouse user sees it: no cursor.
    QImage Plain() const {
        BoardPicture picture;
        return picture.Render(Board()->ShownBoard(), Board()->devicePixelRatioF())
            .convertToFormat(QImage::Format_RGB32);
    }

    // The device pixels of a cell's square, grid lines included.
    QRect DeviceSquare(QPoint cell) const {
        const qreal ratio = Board()->devicePixelRatioF();
        const QRect square = gomoku::ui::CellSquare(cell);
        return {qRound(square.x() * ratio), qRound(square.y() * ratio),
                qRound(square.width() * ratio), qRound(square.height() * ratio)};
    }

  private slots:
    void init() {
        form_ = gomoku::uitest::MakeShownForm(20240611);
        QVERIFY(form_);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void cursorKeys_data() {
        QTest::addColumn<QList<KeyPress>>("keys");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("starts at the centre") << QList<KeyPress>{} << QPoint(10, 10);
        QTest::newRow("right") << Repeat(Qt::Key_Right, 1) << QPoint(11, 10);
        QTest::newRow("down") << Repeat(Qt::Key_Down, 1) << QPoint(10, 11);
        QTest::newRow("stops at the left edge") << Repeat(Qt::Key_Left, 15) << QPoint(0, 10);
        QTest::newRow("stops at the top edge") << Repeat(Qt::Key_Up, 15) << QPoint(10, 0);
        QTest::newRow("stops at the right edge") << Repeat(Qt::Key_Right, 15) << QPoint(19, 10);
        QTest::newRow("stops at the bottom edge") << Repeat(Qt::Key_Down, 15) << QPoint(10, 19);
        QTest::newRow("home: first column of the row")
            << (Repeat(Qt::Key_Down, 2) + Repeat(Qt::Key_Home, 1)) << QPoint(0, 12);
        QTest::newRow("end: last column of the row")
            << (Repeat(Qt::Key_Up, 3) + Repeat(Qt::Key_End, 1)) << QPoint(19, 7);
        QTest::newRow("control+home: top left")
            << QList<KeyPress>{{Qt::Key_Home, Qt::ControlModifier}} << QPoint(0, 0);
        QTest::newRow("control+end: bottom right")
            << QList<KeyPress>{{Qt::Key_End, Qt::ControlModifier}} << QPoint(19, 19);
        QTest::newRow("page up: first row")
            << (Repeat(Qt::Key_Left, 4) + Repeat(Qt::Key_PageUp, 1)) << QPoint(6, 0);
        QTest::newRow("page down: last row") << Repeat(Qt::Key_PageDown, 1) << QPoint(10, 19);
    }

    void cursorKeys() {
        QFETCH(QList<KeyPress>, keys);
        QFETCH(QPoint, cell);
        QCOMPARE(QApplication::focusWidget(), Board());
        Press(keys);
        QCOMPARE(Board()->CursorCell(), cell);
        // Walking plays nothing.
        QCOMPARE(form_->State().Board, gomoku::Board{});
    }

    // The same cells played by clicks on one window and by keys on another, both with the
    // same seed: the same boards, painted the same times, and the same box at the end.
    void keysPlayAsClicks_data() {
        QTest::addColumn<int>("playKey");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    void keysPlayAsClicks() {
        QFETCH(int, playKey);
        std::unique_ptr<TMainForm> clicked = gomoku::uitest::MakeShownForm(20240611);
        QVERIFY(clicked);
        // The second cell is played twice (taken: nothing happens). Before the fourth, four
        // black stones in column 0 that the fourth cell makes five; the board is then locked
        // for the last one.
        const auto setUpFive = [](TMainForm& form) {
            for (int y = 0; y < 4; ++y) {
                QCOMPARE(form.State().Board[0][y], gomoku::Empty);
                form.State().Board[0][y] = gomoku::UserStone;
            }
        };
        const QList<QPoint> cells{{10, 19}, {19, 10}, {19, 10}, {0, 4}, {15, 15}};
        gomoku::uitest::BoxCloser boxes;
        QList<QList<gomoku::Board>> byClick;
        for (const QPoint& cell : cells) {
            if (cell == cells[3]) {
                setUpFive(*clicked);
            }
            PaintLog paints(clicked->BoardArea());
            QSignalSpy pressed(clicked->BoardArea(), &BoardWidget::Pressed);
            QTest::mouseClick(clicked->BoardArea(), Qt::LeftButton, {}, CellCentre(cell));
            QCOMPARE(pressed.size(), 1);
            byClick.append(paints.boards);
        }
        const QList<gomoku::uitest::SeenBox> clickBoxes = boxes.Seen();
        boxes.Clear();

        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i == 3) {
                setUpFive(*form_);
            }
            WalkTo(cells[i]);
            PaintLog paints(Board());
            QSignalSpy pressed(Board(), &BoardWidget::CellPressed);
            QTest::keyClick(Board(), static_cast<Qt::Key>(playKey));
            QCOMPARE(pressed.size(), 1);
            QCOMPARE(pressed[0][0].toPoint(), cells[i]);
            QCOMPARE(paints.boards, byClick[i]);
        }
        QCOMPARE(form_->State().Board, clicked->State().Board);
        QCOMPARE(form_->State().GameOver, 1);
        QCOMPARE(boxes.Seen().size(), 1);
        QCOMPARE(boxes.Seen().size(), clickBoxes.size());
        QCOMPARE(boxes.Seen()[0].text, clickBoxes[0].text);
        // After the box the board is the window's focus again; the offscreen platform does not
        // activate the window again by itself (the desktop tests see the keys reach it).
        QCOMPARE(form_->focusWidget(), Board());
    }

    // The mouse user's picture is the plain board, whatever was clicked; a key draws the
    // cursor on its cell and nowhere else, and the next press of a button hides it again.
    void cursorOnlyAfterKeys() {
        for (const QPoint& cell : {QPoint(10, 10), QPoint(4, 7), QPoint(19, 19)}) {
            QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre(cell));
            QCOMPARE(Grab(), Plain());
        }
        QVERIFY(!Board()->CursorShown());

        QTest::keyClick(Board(), Qt::Key_Up);
        QVERIFY(Board()->CursorShown());
        const QPoint cursor = Board()->CursorCell();
        QCOMPARE(cursor, QPoint(19, 18));
        const QList<QPoint> differ = Differences(Grab(), Plain());
        QVERIFY(!differ.isEmpty());
        for (const QPoint& p : differ) {
            QVERIFY2(DeviceSquare(cursor).contains(p),
                     qPrintable(QStringLiteral("(%1, %2) changed").arg(p.x()).arg(p.y())));
        }

        // A press on a locked board redraws nothing of the game, yet the cursor goes.
        form_->State().GameOver = 1;
        QTest::mouseClick(Board(), Qt::RightButton, {}, QPoint(540, 540));
        QVERIFY(!Board()->CursorShown());
        QCOMPARE(Grab(), Plain());
    }

    // On the board's colour and on either stone the cursor changes many pixels, each to pure
    // black or pure white: sharp edges, no blur, at any whole device pixel ratio.
    void cursorPlainlyVisible_data() {
        QTest::addColumn<int>("value");
        QTest::newRow("empty cell") << int(gomoku::Empty);
        QTest::newRow("black stone") << int(gomoku::UserStone);
        QTest::newRow("white stone") << int(gomoku::ComputerStone);
    }

    void cursorPlainlyVisible() {
        QFETCH(int, value);
        const QPoint cell(11, 10);
        form_->State().Board[cell.x()][cell.y()] = static_cast<std::uint8_t>(value);
        QTest::keyClick(Board(), Qt::Key_Right);
        QCOMPARE(Board()->CursorCell(), cell);
        const QImage shown = Grab();
        const QList<QPoint> differ = Differences(shown, Plain());
        const qreal ratio = Board()->devicePixelRatioF();
        QVERIFY2(differ.size() >= 80 * ratio * ratio,
                 qPrintable(QStringLiteral("%1 pixels changed").arg(differ.size())));
        for (const QPoint& p : differ) {
            const QRgb c = shown.pixel(p) & 0xffffff;
            QVERIFY2(
                c == 0 || c == 0xffffff,
                qPrintable(QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(c, 6, 16)));
        }
    }

    // Each answer of the computer is told, as the board's news, once, its winning one too; the
    // blink of its five is not, whatever is clicked on the locked board.
    void newsOfTheComputersAnswer() {
        ShowCount shown(Board()->NewsArea());
        QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre({0, 19}));
        QVERIFY(form_->News().computerStone);
        const QPoint white(form_->News().computerStone->X, form_->News().computerStone->Y);
        QCOMPARE(form_->State().Board[white.x()][white.y()], gomoku::ComputerStone);
        QCOMPARE(form_->State().Board.CountStones(gomoku::ComputerStone), 1);
        QCOMPARE(shown.count, 1);
        QCOMPARE(Board()->NewsArea()->accessibleName(),
                 QStringLiteral(u"计算机下在第%1行第%2列。").arg(white.y() + 1).arg(white.x() + 1));

        // Four white stones in column 19: the computer's next answer wins, and is told before
        // its box.
        for (int y = 0; y < 4; ++y) {
            QCOMPARE(form_->State().Board[19][y], gomoku::Empty);
            form_->State().Board[19][y] = gomoku::ComputerStone;
        }
        gomoku::uitest::BoxCloser boxes;
        QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre({0, 0}));
        QCOMPARE(boxes.Seen().size(), 1);
        QCOMPARE(form_->State().GameOver, 1);
        QCOMPARE(form_->State().Board[19][4], gomoku::ComputerStone);
        QCOMPARE(shown.count, 2);
        QCOMPARE(Board()->NewsArea()->accessibleName(), QStringLiteral(u"计算机下在第5行第20列。"));
        // The white five hides and shows again; clicks on the locked board between.
        for (int tick = 0; tick < 4; ++tick) {
            form_->ShanShuoTimerTimer();
            QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre({10, 10}));
        }
        QCOMPARE(shown.count, 2);
    }

    // A new game from the menu takes the keys back to the board, with the cursor at the
    // centre; the cursor stays drawn for the one who uses keys.
    void newGameFocusesTheBoard() {
        Press(Repeat(Qt::Key_Left, 3));
        form_->MainMenu->setFocus();
        QCOMPARE(QApplication::focusWidget(), form_->MainMenu);
        form_->N4->trigger();
        QCOMPARE(QApplication::focusWidget(), Board());
        QCOMPARE(Board()->CursorCell(), BoardWidget::CentreCell);
        QVERIFY(Board()->CursorShown());
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<BoardKeysTest>(argc, argv);
}

#include "board_keys_test.moc"
