// The board from the keyboard, on Qt's offscreen platform (ctest runs it at device pixel ratio 1
// and 2): the cursor cell's keys, a move by key that is a click at the cell's centre with the
// same boards and the same paints, and the picture, which shows the cursor only once a key has
// used it. What a screen reader is told: each move's stones, the keys that cannot play, the
// review keys, and the cells' names, which a blink leaves alone.
#include <QAccessible>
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
#include "game/texts.h"
#include "ui/board_accessible.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

using gomoku::ui::BoardPicture;
using gomoku::ui::BoardWidget;
using gomoku::ui::Text;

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

// The name a screen reader reads of a cell.
QString CellName(QWidget* board, QPoint cell) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(board);
    return table->child(cell.y() * gomoku::BoardSize + cell.x())->text(QAccessible::Name);
}

QString Place(QPoint cell) {
    return QStringLiteral(u"第%1行第%2列").arg(cell.y() + 1).arg(cell.x() + 1);
}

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

    // Each move is told, as the board's news, once: the user's stone and the computer's, and
    // with the winning one how the game ended, before its box; the blink of the five is not
    // told, whatever is clicked on the locked board.
    void newsOfEachMove() {
        ShowCount shown(Board()->NewsArea());
        QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre({0, 19}));
        QVERIFY(form_->News().computerStone);
        const QPoint white(form_->News().computerStone->X, form_->News().computerStone->Y);
        QCOMPARE(form_->State().Board[white.x()][white.y()], gomoku::ComputerStone);
        QCOMPARE(form_->State().Board.CountStones(gomoku::ComputerStone), 1);
        QCOMPARE(shown.count, 1);
        QCOMPARE(Board()->News(),
                 QStringLiteral(u"您下在第20行第1列，计算机下在%1。").arg(Place(white)));

        // Four white stones in column 19: the computer's next answer wins, and is told before
        // its box.
        for (int y = 0; y < 4; ++y) {
            QCOMPARE(form_->State().Board[19][y], gomoku::Empty);
            form_->State().Board[19][y] = gomoku::ComputerStone;
        }
        QString toldBeforeBox;
        gomoku::uitest::BoxCloser boxes([&](QMessageBox&) { toldBeforeBox = Board()->News(); });
        WalkTo({0, 0});
        QTest::keyClick(Board(), Qt::Key_Return);
        QCOMPARE(boxes.Seen().size(), 1);
        QCOMPARE(form_->State().GameOver, 1);
        QCOMPARE(form_->State().Board[19][4], gomoku::ComputerStone);
        QCOMPARE(shown.count, 2);
        const QString won =
            QStringLiteral(u"您下在第1行第1列，计算机下在第5行第20列。计算机获胜了。");
        QCOMPARE(toldBeforeBox, won);
        QCOMPARE(Board()->News(), won);
        // The white five hides and shows again; clicks on the locked board between.
        for (int tick = 0; tick < 4; ++tick) {
            form_->ShanShuoTimerTimer();
            QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre({10, 10}));
        }
        QCOMPARE(shown.count, 2);
    }

    // The news is a notification with no name of its own, its text in a label inside, neither
    // ever drawn.
    void newsInALabel() {
        QTest::keyClick(Board(), Qt::Key_Return);
        QWidget* news = Board()->NewsArea();
        QVERIFY(news->isVisible());
        QCOMPARE(news->size(), QSize(0, 0));
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(news);
        QCOMPARE(notification->role(), QAccessible::Notification);
        QCOMPARE(notification->text(QAccessible::Name), QString());
        QCOMPARE(notification->childCount(), 1);
        QAccessibleInterface* label = notification->child(0);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QVERIFY(!label->state().invisible);
        QVERIFY(label->text(QAccessible::Name).startsWith(u"您下在第11行第11列，计算机下在"));
        QCOMPARE(label->text(QAccessible::Name), Board()->News());
        // The picture is the board's alone once a press on a taken cell has hidden the cursor.
        QTest::mouseClick(Board(), Qt::RightButton, {}, CellCentre({10, 10}));
        QCOMPARE(Grab(), Plain());
    }

    // Keypad Enter is a screen reader's "where am I": it plays nothing and tells nothing.
    void keypadEnterPlaysNothing() {
        QSignalSpy played(Board(), &BoardWidget::CellPressed);
        ShowCount shown(Board()->NewsArea());
        QTest::keyClick(Board(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(played.size(), 0);
        QCOMPARE(shown.count, 0);
        QCOMPARE(form_->State().Board, gomoku::Board{});
    }

    // Enter where no stone can go is answered in words, and changes nothing.
    void answersWhereNoStoneGoes_data() {
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("answer");
        const QString over = Text(gomoku::ui::GameOverText);
        QTest::newRow("taken cell") << QStringLiteral("taken") << Text(gomoku::ui::CellTakenText);
        QTest::newRow("locked: the user won")
            << QStringLiteral("user wins") << over.arg(Text(gomoku::UserWinsText));
        QTest::newRow("full board: drawn")
            << QStringLiteral("draw") << over.arg(Text(gomoku::DrawText));
        QTest::newRow("automatic game") << QStringLiteral("N5") << QString();
    }

    void answersWhereNoStoneGoes() {
        QFETCH(QString, play);
        QFETCH(QString, answer);
        gomoku::uitest::BoxCloser boxes;
        if (play == u"taken") {
            QTest::keyClick(Board(), Qt::Key_Return);
        } else if (play == u"user wins") {
            for (int x = 6; x < 10; ++x) {
                form_->State().Board[x][10] = gomoku::UserStone;
            }
            QTest::keyClick(Board(), Qt::Key_Return);
            QCOMPARE(boxes.Seen().size(), 1);
        } else if (play == u"draw") {
            // Pairs along the rows, turns along the columns: no five of either colour; the
            // cursor's cell the last one free.
            for (int x = 0; x < gomoku::BoardSize; ++x) {
                for (int y = 0; y < gomoku::BoardSize; ++y) {
                    form_->State().Board[x][y] =
                        (x / 2 + y) % 2 == 0 ? gomoku::UserStone : gomoku::ComputerStone;
                }
            }
            form_->State().Board[10][10] = gomoku::Empty;
            QTest::keyClick(Board(), Qt::Key_Return);
            QCOMPARE(boxes.Seen().size(), 1);
            QCOMPARE(boxes.Seen()[0].text, Text(gomoku::DrawText));
        } else {
            form_->N5->trigger();
            answer = Text(gomoku::ui::GameOverText)
                         .arg(Text(form_->State().Winner == gomoku::UserStone
                                       ? gomoku::ui::AutoBlackWinsText
                                       : gomoku::ui::AutoWhiteWinsText));
        }
        const gomoku::GameState before = form_->State();
        const qsizetype boxesBefore = boxes.Seen().size();
        ShowCount shown(Board()->NewsArea());
        QSignalSpy played(Board(), &BoardWidget::CellPressed);
        QTest::keyClick(Board(), Qt::Key_Return);
        QCOMPARE(played.size(), 1);
        QCOMPARE(shown.count, 1);
        QCOMPARE(Board()->News(), answer);
        QCOMPARE(form_->State(), before);
        QCOMPARE(boxes.Seen().size(), boxesBefore);
    }

    // L, R and C tell where the stones are; they change nothing, not even the picture, and
    // with Control or Alt they are not theirs.
    void reviewKeys_data() {
        QTest::addColumn<QList<KeyPress>>("walk");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("answer");
        // White at column 9 and black at column 11 of row 10; black at row 3 of column 11.
        const QList<KeyPress> toRow10 = Repeat(Qt::Key_Up, 1);
        const Qt::KeyboardModifiers none;
        QTest::newRow("R: a row by column") << toRow10 << int(Qt::Key_R) << none
                                            << QStringLiteral(u"第10行：第9列白子，第11列黑子。");
        QTest::newRow("C: a column by row") << toRow10 << int(Qt::Key_C) << none
                                            << QStringLiteral(u"第11列：第3行黑子，第10行黑子。");
        QTest::newRow("R: an empty row")
            << QList<KeyPress>{} << int(Qt::Key_R) << none << QStringLiteral(u"第11行：没有棋子。");
        QTest::newRow("C: an empty column") << Repeat(Qt::Key_Left, 10) << int(Qt::Key_C) << none
                                            << QStringLiteral(u"第1列：没有棋子。");
        QTest::newRow("shift+R as R")
            << toRow10 << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << QStringLiteral(u"第10行：第9列白子，第11列黑子。");
        QTest::newRow("L: no stone placed by the game")
            << QList<KeyPress>{} << int(Qt::Key_L) << none << QStringLiteral(u"棋盘上还没有棋子。");
        QTest::newRow("control+R: not a review")
            << toRow10 << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString();
        QTest::newRow("alt+C: not a review")
            << toRow10 << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier) << QString();
    }

    void reviewKeys() {
        QFETCH(QList<KeyPress>, walk);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, answer);
        // Set on the board, not placed by the game: L knows of none of them.
        form_->State().Board[8][9] = gomoku::ComputerStone;
        form_->State().Board[10][9] = gomoku::UserStone;
        form_->State().Board[10][2] = gomoku::UserStone;
        form_->DrawBoard();
        Press(walk);
        const gomoku::GameState before = form_->State();
        const QPoint cursor = Board()->CursorCell();
        const QImage picture = Grab();
        ShowCount shown(Board()->NewsArea());
        QTest::keyClick(Board(), static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(shown.count, answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            QCOMPARE(Board()->News(), answer);
        }
        QCOMPARE(form_->State(), before);
        QCOMPARE(Board()->CursorCell(), cursor);
        QCOMPARE(Grab(), picture);
    }

    // L: the last stone of each colour, as the game placed them; forgotten by a new game.
    void lastStones() {
        QTest::keyClick(Board(), Qt::Key_Return);
        QTest::keyClick(Board(), Qt::Key_Left);
        QTest::keyClick(Board(), Qt::Key_Return);
        QVERIFY(form_->News().computerStone);
        const QPoint white(form_->News().computerStone->X, form_->News().computerStone->Y);
        QTest::keyClick(Board(), Qt::Key_L);
        QCOMPARE(Board()->News(),
                 QStringLiteral(u"黑子最后下在第11行第10列，白子最后下在%1。").arg(Place(white)));
        form_->N4->trigger();
        QVERIFY(form_->News().computerStone);
        const QPoint first(form_->News().computerStone->X, form_->News().computerStone->Y);
        QTest::keyClick(Board(), Qt::Key_L);
        QCOMPARE(Board()->News(), QStringLiteral(u"白子最后下在%1。").arg(Place(first)));
    }

    // What a screen reader is told, as composed from the stones and the ending.
    void sentences_data() {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("expected");
        const QPoint a(10, 9);
        const QPoint b(8, 9);
        QTest::newRow("both stones")
            << gomoku::ui::MoveNews(a, b, {})
            << QStringLiteral(u"您下在第10行第11列，计算机下在第10行第9列。");
        QTest::newRow("the computer's first stone") << gomoku::ui::MoveNews(std::nullopt, b, {})
                                                    << QStringLiteral(u"计算机下在第10行第9列。");
        QTest::newRow("the user's winning stone")
            << gomoku::ui::MoveNews(a, std::nullopt, Text(gomoku::UserWinsText))
            << QStringLiteral(u"您下在第10行第11列。您获胜了。");
        QTest::newRow("the computer's winning stone")
            << gomoku::ui::MoveNews(a, b, Text(gomoku::ComputerWinsText))
            << QStringLiteral(u"您下在第10行第11列，计算机下在第10行第9列。计算机获胜了。");
        QTest::newRow("last stones")
            << gomoku::ui::LastStones(a, b)
            << QStringLiteral(u"黑子最后下在第10行第11列，白子最后下在第10行第9列。");
        QTest::newRow("last stones, black only") << gomoku::ui::LastStones(a, std::nullopt)
                                                 << QStringLiteral(u"黑子最后下在第10行第11列。");
        QTest::newRow("row, first and last columns")
            << gomoku::ui::RowReview(0, {{0, gomoku::UserStone}, {19, gomoku::ComputerStone}})
            << QStringLiteral(u"第1行：第1列黑子，第20列白子。");
        QTest::newRow("column, one stone")
            << gomoku::ui::ColumnReview(19, {{4, gomoku::ComputerStone}})
            << QStringLiteral(u"第20列：第5行白子。");
        QTest::newRow("empty column")
            << gomoku::ui::ColumnReview(3, {}) << QStringLiteral(u"第4列：没有棋子。");
    }

    void sentences() {
        QFETCH(QString, said);
        QFETCH(QString, expected);
        QCOMPARE(said, expected);
    }

    // While a five blinks its cells keep the names of their stones, and no accessibility event
    // goes out: the blink is the picture's alone.
    void blinkKeepsTheNames() {
        for (int x = 6; x < 10; ++x) {
            form_->State().Board[x][10] = gomoku::UserStone;
        }
        gomoku::uitest::BoxCloser boxes;
        QTest::keyClick(Board(), Qt::Key_Return);
        QCOMPARE(boxes.Seen().size(), 1);
        QVERIFY(form_->ShanShuoTimer->isActive());
        form_->ShanShuoTimer->stop();
        // No accessibility event goes out on a blink: Qt's offscreen platform never turns
        // accessibility on, so a11y.window_over_atspi listens for that over AT-SPI.
        for (int tick = 0; tick < 4; ++tick) {
            form_->ShanShuoTimerTimer();
            const bool hidden = tick % 2 == 0;
            for (int x = 6; x < 11; ++x) {
                QCOMPARE(Board()->ShownBoard()[x][10], hidden ? gomoku::Empty : gomoku::UserStone);
                QCOMPARE(CellName(Board(), {x, 10}),
                         QStringLiteral(u"第11行第%1列，黑子").arg(x + 1));
            }
        }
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
